/*
 * Changes the members of the person set m_nViewId through a PersonSets made for each call on the
 * document's connection. The single-person methods answer 0 or 1, the relatives methods with a
 * code for the sheet; a DbError is shown here and goes no further.
 */
#include "database/ViewInsert.h"

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/PersonSets.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

db::Connection* ConnectionOf(CListDoc* doc) {
    return doc ? doc->GetConnection() : nullptr;
}

}  // namespace

int CViewInsert::AddPersonToView(int unitId) {
    if (m_nViewId < 1)
        return 0;
    if (db::Connection* c = ConnectionOf(m_pDatabase)) {
        try {
            PersonSets(*c).AddMember(m_nViewId, unitId);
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
        PersonSets(*c).RemoveMember(m_nViewId, unitId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return 0;
    }
    return 1;
}

int CViewInsert::AddRelatives(int kind) {
    // Only a negative id means no set here; CViewSetsSheet stores -1 until a set is selected. The
    // answer -1 keeps its sheet open, since it ends only on results from 0 up.
    if (m_nViewId < 0) {
        ui::Message(LoadResourceString(40078), ui::Buttons::Ok);
        return -1;
    }
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (!c)
        return RESULT_ADD_SELECTED;
    try {
        PersonSets sets(*c);
        // Emptying comes first, so it also takes effect when AddRelatives then answers false and
        // the caller is left to add its selected persons.
        if (m_bEmptyFirst)
            sets.Empty(m_nViewId);
        if (!sets.AddRelatives(m_nViewId, kind, m_nPersonId))
            return RESULT_ADD_SELECTED;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return RESULT_ADD_SELECTED;
    }
    return RESULT_RELATIVES_ADDED;
}

int CViewInsert::RemoveRelatives(int kind) {
    db::Connection* c = ConnectionOf(m_pDatabase);
    if (c && m_nViewId >= 0) {
        try {
            PersonSets(*c).RemoveRelatives(m_nViewId, kind, m_nPersonId);
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    return RESULT_REMOVE_SELECTED;
}
