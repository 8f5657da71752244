#include "database/ViewInsert.h"

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

db::Connection* ConnectionOf(CListDoc* doc) {
    return doc ? doc->GetConnection() : nullptr;
}

wxString Parents(const wxString& of) {
    return "SELECT UnitIdB FROM Relations WHERE Tag = 'CHIL' AND UnitIdA IN (" + of + ")";
}

// Adopted children carry a Description on their CHIL row; only own children count as kin here.
wxString OwnChildren(const wxString& of, const char* column = "UnitIdA") {
    return wxString::Format(
               "SELECT %s FROM Relations WHERE Tag = 'CHIL' AND Description IS NULL AND UnitIdB IN (",
               column) +
           of + ")";
}

}  // namespace

wxString CViewInsert::RelativesQuery(int kind, int p) {
    const wxString self = wxString::Format("%d", p);
    // Kinds 0 to 5: own descendants, so many generations down, of the ancestors so many generations up.
    static const struct { int down, up; } kin[] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 3}, {1, 3}};
    if (kind >= 0 && kind < 6) {
        wxString q = self;
        for (int i = 0; i < kin[kind].up; ++i)
            q = i == 0
                    ? wxString::Format("SELECT UnitIdB FROM Relations WHERE Tag = 'CHIL' AND UnitIdA = %d", p)
                    : Parents(q);
        for (int i = 0; i < kin[kind].down; ++i)
            q = OwnChildren(q, i + 1 == kin[kind].down ? "UnitIdA AS UnitId" : "UnitIdA");
        return q;
    }
    switch (kind) {
        case 6:
            return "SELECT UnitIdA AS UnitId FROM Relations WHERE Tag = 'CHIL' AND UnitIdB = " + self;
        case 7:
            return "SELECT UnitIdA AS UnitId FROM Relations WHERE Tag = 'CHIL' AND UnitIdB IN (SELECT "
                   "UnitIdA FROM "
                   "Relations WHERE Tag = 'CHIL' AND UnitIdB = " +
                   self + ")";
        case 8:
            return "SELECT UnitIdB AS UnitId FROM Relations WHERE Tag = 'CHIL' AND UnitIdA = " + self;
        case 9:
            return "SELECT UnitIdB AS UnitId FROM Relations WHERE Tag = 'CHIL' AND UnitIdA IN (SELECT "
                   "UnitIdB FROM "
                   "Relations WHERE Tag = 'CHIL' AND UnitIdA = " +
                   self + ")";
        default:
            return wxString();
    }
}

int CViewInsert::AddPersonToView(int unitId) {
    if (m_nViewId < 1)
        return 0;
    if (db::Connection* c = ConnectionOf(m_pDatabase)) {
        try {
            c->Execute("INSERT INTO ViewUnits (UnitId, ViewId) VALUES (?, ?)", {unitId, m_nViewId});
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    return 1;
}

int CViewInsert::RemovePersonFromView(int unitId) {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (m_nViewId < 1 || !c)
        return 0;
    try {
        c->Execute("DELETE FROM ViewUnits WHERE UnitId = ? AND ViewId = ?", {unitId, m_nViewId});
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return 0;
    }
    return 1;
}

int CViewInsert::AddRelatives(int kind) {
    if (m_nViewId < 0) {
        ui::Message(LoadResourceString(40078), ui::Buttons::Ok);
        return -1;
    }
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c)
        return RESULT_ADD_SELECTED;
    try {
        if (m_bEmptyFirst)
            c->Execute("DELETE FROM ViewUnits WHERE ViewId = ?", {m_nViewId});
        const wxString relatives = RelativesQuery(kind, m_nPersonId);
        if (relatives.empty())
            return RESULT_ADD_SELECTED;
        c->Execute("INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitId, ? FROM (" + relatives + ")",
                   {m_nViewId});
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return RESULT_ADD_SELECTED;
    }
    return RESULT_RELATIVES_ADDED;
}

int CViewInsert::RemoveRelatives(int kind) {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (c && m_nViewId >= 0 && kind >= 0 && kind < 6) {
        try {
            c->Execute("DELETE FROM ViewUnits WHERE ViewId = ? AND UnitId IN (" +
                           RelativesQuery(kind, m_nPersonId) + ")",
                       {m_nViewId});
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    return RESULT_REMOVE_SELECTED;
}
