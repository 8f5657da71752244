#include "database/ViewManager.h"

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

db::Connection* ConnectionOf(CListDoc* doc) {
    return doc ? doc->GetConnection() : nullptr;
}

}  // namespace

std::vector<CViewManager::ViewRow> CViewManager::LoadViews() {
    std::vector<ViewRow> rows;
    if (db::Connection* c = ConnectionOf(m_pDatabase)) {
        try {
            for (db::Recordset rs =
                     c->Query("SELECT ViewId, Description FROM Views ORDER BY Description COLLATE PELLORAN");
                 !rs.IsEOF(); rs.MoveNext())
                rows.push_back({VariantToInt(rs[0]), VariantToString(rs[1])});
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    return rows;
}

int CViewManager::CountPersons() {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c)
        return 0;
    try {
        return VariantToInt(c->QueryValue(
            "SELECT count(UnitId) FROM Units WHERE UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)",
            {m_nViewId}));
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return 0;
    }
}

bool CViewManager::AddOrRename(const wxString& name, const wxString& info) {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c || name.empty())
        return false;
    if (!m_bAddMode && m_nViewId < 1)
        return false;
    const db::Value author = info.empty() ? db::Value() : db::Value(info);
    try {
        if (VariantToInt(c->QueryValue("SELECT count(*) FROM Views WHERE Description = ?", {name})) > 0)
            return false;
        if (m_bAddMode)
            c->Execute("INSERT INTO Views (Description, Author) VALUES (?, ?)", {name, author});
        else
            c->Execute("UPDATE Views SET Description = ?, Author = ? WHERE ViewId = ?",
                       {name, author, m_nViewId});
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
        if (VariantToInt(c->QueryValue("SELECT count(*) FROM ViewUnits WHERE ViewId = ?", {m_nViewId})) >=
            1) {
            ui::Message(LoadResourceString(32817), ui::Buttons::Ok);
            return false;
        }
        c->Execute("DELETE FROM Views WHERE ViewId = ?", {m_nViewId});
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
        c->Execute("DELETE FROM ViewUnits WHERE ViewId = ?", {m_nViewId});
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}
