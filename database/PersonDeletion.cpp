#include "database/PersonDeletion.h"

#include <algorithm>
#include <unordered_set>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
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

int PersonDeletion::FindLending(int unitId) const {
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
        ShowComError(e, wxString(), wxString());
        return 1;
    }
}

bool PersonDeletion::DeleteUnit(int unitId) {
    db::Connection* connection = m_doc.GetConnection();
    if (!connection)
        return false;
    try {
        db::Transaction transaction(*connection);
        long long records = 0;
        // The family work tables are rebuilt before their next use once this mark is gone.
        if (m_nDeletedRecords == 0)
            connection->Execute("UPDATE VemoVariables SET WorkFamilyDate = NULL");
        records +=
            connection->Execute("DELETE FROM Relations WHERE UnitIdA = ? OR UnitIdB = ?", {unitId, unitId});
        records += connection->Execute("DELETE FROM Notices WHERE UnitId = ?", {unitId});
        records += connection->Execute("DELETE FROM Units WHERE UnitId = ?", {unitId});
        transaction.Commit();
        m_nDeletedRecords += records;
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
}

int PersonDeletion::Run() {
    if (HasApp())
        GetApp().m_pOpeningListDoc = &m_doc;
    std::vector<long> deletedItems;
    std::vector<int> deletedUnits;
    // Every item before the one asked about has been deselected or deleted, so the next selected one is
    // always after it.
    for (long item = m_selection.NextSelected(-1); item != -1; item = m_selection.NextSelected(item)) {
        CListPerson* row = m_selection.RowAt(item);
        if (!row) {
            m_selection.Deselect(item);
            continue;
        }
        const int unitId = row->UnitId;
        if (m_isEditorOpen && m_isEditorOpen(unitId)) {
            ui::Message(MessageFor(kStrEditorOpen, *row), ui::Buttons::Ok, ui::Icon::Warning);
            break;
        }
        if (FindLending(unitId) != 0) {
            ui::Message(MessageFor(kStrLent, *row), ui::Buttons::Ok, ui::Icon::Warning);
            m_selection.Deselect(item);
            continue;
        }
        const ui::Answer answer =
            m_bDeleteWithoutAsking
                ? ui::Answer::Yes
                : ui::Message(MessageFor(kStrAskDelete, *row), ui::Buttons::YesNoCancel, ui::Icon::Question);
        if (answer == ui::Answer::Cancel)
            break;
        if (answer == ui::Answer::No) {
            m_selection.Deselect(item);
            continue;
        }
        // A failed deletion leaves the person whole in the database and selected in the list.
        if (!DeleteUnit(unitId))
            break;
        m_selection.Deselect(item);
        deletedItems.push_back(item);
        deletedUnits.push_back(unitId);
    }
    if (!deletedItems.empty()) {
        m_selection.RemoveItems(deletedItems);
        m_doc.RemovePersons(deletedUnits);
    }
    return static_cast<int>(deletedUnits.size());
}
