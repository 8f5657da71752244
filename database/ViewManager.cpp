/*
 * Carries out the operations behind the sheet's list of sets, through ReadViewList for the list
 * and PersonSets for the rest. The caller puts the selected id into m_nViewId first, and
 * m_bAddMode decides whether AddOrRename adds or renames. A DbError is shown here and goes no
 * further; callers see an ordinary result such as false, 0 or no value.
 */
#include "database/ViewManager.h"

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/PersonSets.h"
#include "family/ViewList.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

// Null for a missing document as well as for one without a connection, so callers test one
// pointer.
db::Connection* ConnectionOf(CListDoc* doc) {
    return doc ? doc->GetConnection() : nullptr;
}

}  // namespace

std::vector<CViewManager::ViewRow> CViewManager::LoadViews() {
    std::vector<ViewRow> rows;
    if (db::Connection* c = ConnectionOf(m_pDatabase)) {
        try {
            for (const ViewListEntry& set : ReadViewList(*c))
                rows.push_back({set.viewId, set.description});
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    return rows;
}

// A result of 0 can mean an empty set, no connection or an error already shown.
int CViewManager::CountPersons() {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c)
        return 0;
    try {
        return PersonSets(*c).CountPersons(m_nViewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return 0;
    }
}

std::optional<PersonSets::NamedSet> CViewManager::ReadView() {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c)
        return std::nullopt;
    try {
        return PersonSets(*c).Set(m_nViewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return std::nullopt;
    }
}

bool CViewManager::AddOrRename(const wxString& name, const wxString& info) {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c || name.empty())
        return false;
    // Renaming needs a set id from 1 up; adding does not look at m_nViewId, so a set still
    // selected does not matter.
    if (!m_bAddMode && m_nViewId < 1)
        return false;
    try {
        PersonSets sets(*c);
        if (sets.NameTaken(name))
            return false;
        if (m_bAddMode)
            sets.Add(name, info);
        else
            sets.Rename(m_nViewId, name, info);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    return true;
}

bool CViewManager::DeleteView() {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c || m_nViewId <= 0)
        return false;
    try {
        // Member rows are counted, not units: rows of deleted units still make the set non-empty.
        PersonSets sets(*c);
        // A set with two member rows whose units are both deleted counts 0 persons in CountPersons
        // but 2 rows here, so it must be emptied before it can go.
        if (sets.MemberRows(m_nViewId) >= 1) {
            ui::Message(LoadResourceString(32817), ui::Buttons::Ok);
            return false;
        }
        sets.Delete(m_nViewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    return true;
}

void CViewManager::EmptyView() {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c || m_nViewId <= 0)
        return;
    try {
        PersonSets(*c).Empty(m_nViewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}
