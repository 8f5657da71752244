#include "database/PersonDeletion.h"

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "database/FamilyTables.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrEditorOpen = 32904, kStrLent = 32905, kStrAskDelete = 32906;

wxString MessageFor(unsigned id, const CListPerson& row) {
    return wxString::Format(LoadResourceString(id), row.FormatName(2));
}

}  // namespace

PersonDeletion::PersonDeletion(CListDoc& doc, PersonListSelection& selection)
    : m_doc(doc), m_selection(selection) {
    if (HasApp())
        m_bDeleteWithoutAsking = GetApp().m_bDeleteWithoutAsking != 0;
    m_isEditorOpen = [&doc](int unitId) {
        for (wxDocument* editor : doc.GetPersonEditors())
            if (dynamic_cast<PersonEditorDocument*>(editor)->GetEditorUnitId() == unitId)
                return true;
        return false;
    };
}

PersonDeletion::~PersonDeletion() {
    db::Connection* connection = m_doc.GetConnection();
    if (connection && connection->InTransaction()) {
        try {
            connection->Rollback();
        } catch (const db::DbError&) {
            // A destructor must not throw; SQLite rolls back itself when the connection closes.
        }
    }
}

int PersonDeletion::FindLending(int unitId) {
    db::Connection* connection = m_doc.GetConnection();
    if (!connection)
        return 1;
    try {
        db::Recordset unit = connection->Query("SELECT CheckOutId FROM Units WHERE UnitId = ?", {unitId});
        if (unit.IsEOF())
            return -1;
        if (const int lent = VariantToInt(unit[0]))
            return lent;
        // The relatives on either side of the unit's relations: a lent spouse, parent or child keeps its
        // relations, so the unit's cannot go.
        static const char* const kRelatives[] = {
            "SELECT u.CheckOutId FROM Units AS u INNER JOIN Relations AS r ON u.UnitId = r.UnitIdB "
            "WHERE u.CheckOutId IS NOT NULL AND u.CheckOutId <> 0 AND r.UnitIdA = ? LIMIT 1",
            "SELECT u.CheckOutId FROM Units AS u INNER JOIN Relations AS r ON u.UnitId = r.UnitIdA "
            "WHERE u.CheckOutId IS NOT NULL AND u.CheckOutId <> 0 AND r.UnitIdB = ? LIMIT 1"};
        for (const char* sql : kRelatives) {
            db::Recordset relative = connection->Query(sql, {unitId});
            if (!relative.IsEOF())
                return VariantToInt(relative[0]);
        }
        return 0;
    } catch (const db::DbError& e) {
        // Not knowing is no permission: a person whose lending cannot be read stays.
        m_error = e;
        return 1;
    }
}

bool PersonDeletion::DeleteUnit(int unitId) {
    db::Connection& connection = *m_doc.GetConnection();
    try {
        if (!connection.InTransaction())
            connection.Begin();
        connection.Execute("SAVEPOINT delete_person");
        try {
            // The family work tables are rebuilt before their next use once this mark is gone.
            if (!m_bMarkedStale && !m_bStaleUncommitted)
                MarkFamilyTablesStale(connection);
            connection.Execute("DELETE FROM Relations WHERE UnitIdA = ? OR UnitIdB = ?", {unitId, unitId});
            connection.Execute("DELETE FROM Notices WHERE UnitId = ?", {unitId});
            connection.Execute("DELETE FROM Units WHERE UnitId = ?", {unitId});
            connection.Execute("RELEASE delete_person");
        } catch (const db::DbError& e) {
            m_error = e;
            // An error that ended the whole transaction leaves no savepoint: Settle finds out.
            if (connection.InTransaction()) {
                connection.Execute("ROLLBACK TO delete_person");
                connection.Execute("RELEASE delete_person");
            }
            return false;
        }
        m_bStaleUncommitted = !m_bMarkedStale;
        return true;
    } catch (const db::DbError& e) {
        if (!m_error)
            m_error = e;
        return false;
    }
}

bool PersonDeletion::Settle() {
    db::Connection* connection = m_doc.GetConnection();
    if (!connection)
        return false;
    if (!connection->InTransaction()) {
        // The engine rolled back what was not committed yet: those persons are still there.
        const bool lost = !m_uncommitted.empty();
        m_uncommitted.clear();
        m_bStaleUncommitted = false;
        return !lost;
    }
    try {
        connection->Commit();
    } catch (const db::DbError& e) {
        m_error = e;
        try {
            connection->Rollback();
        } catch (const db::DbError&) {
            // The failed commit may have ended the transaction already.
        }
        m_uncommitted.clear();
        m_bStaleUncommitted = false;
        return false;
    }
    for (const Deleted& deleted : m_uncommitted) {
        m_selection.Deselect(deleted.item);
        m_deleted.push_back(deleted);
    }
    m_uncommitted.clear();
    m_bMarkedStale = m_bMarkedStale || m_bStaleUncommitted;
    m_bStaleUncommitted = false;
    return true;
}

void PersonDeletion::ShowError() {
    if (m_error)
        ShowComError(*m_error, wxString(), wxString());
    m_error.reset();
}

int PersonDeletion::Run() {
    if (!m_doc.GetConnection())
        return 0;
    if (HasApp())
        GetApp().m_pOpeningListDoc = &m_doc;
    // Items before the one at hand are deselected, or deleted and soon deselected, so the next selected one
    // is always after it.
    for (long item = m_selection.NextSelected(-1); item != -1; item = m_selection.NextSelected(item)) {
        CListPerson* row = m_selection.RowAt(item);
        if (!row) {
            m_selection.Deselect(item);
            continue;
        }
        const int unitId = row->UnitId;
        if (m_isEditorOpen && m_isEditorOpen(unitId)) {
            if (Settle())
                ui::Message(MessageFor(kStrEditorOpen, *row), ui::Buttons::Ok, ui::Icon::Warning);
            break;
        }
        const bool lent = FindLending(unitId) != 0;
        if (lent || !m_bDeleteWithoutAsking) {
            if (!Settle())
                break;
            ShowError();
        }
        if (lent) {
            ui::Message(MessageFor(kStrLent, *row), ui::Buttons::Ok, ui::Icon::Warning);
            m_selection.Deselect(item);
            continue;
        }
        if (!m_bDeleteWithoutAsking) {
            const ui::Answer answer =
                ui::Message(MessageFor(kStrAskDelete, *row), ui::Buttons::YesNoCancel, ui::Icon::Question);
            if (answer == ui::Answer::Cancel)
                break;
            if (answer == ui::Answer::No) {
                m_selection.Deselect(item);
                continue;
            }
        }
        // A person whose deletion failed stays whole in the database and selected in the list.
        if (!DeleteUnit(unitId))
            break;
        m_uncommitted.push_back({item, unitId});
    }
    Settle();
    ShowError();

    std::vector<long> items;
    std::vector<int> unitIds;
    for (const Deleted& deleted : m_deleted) {
        items.push_back(deleted.item);
        unitIds.push_back(deleted.unitId);
    }
    if (!items.empty()) {
        m_selection.RemoveItems(items);
        m_doc.RemovePersons(unitIds);
    }
    return static_cast<int>(m_deleted.size());
}
