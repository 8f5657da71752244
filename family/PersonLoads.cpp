/*
 * Each function makes a reader for one call and turns its db::DbError into a message, so callers
 * need no try block; only LoadPerson reports failure to its caller.
 */
#include "family/PersonLoads.h"

#include "core/Utilities.h"
#include "family/RelationReads.h"
#include "family/NoticeReads.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"

bool LoadPerson(db::Connection* connection, int unitId, CDataPerson& person, bool allColumns) {
    // Reset even without a connection, when the dates and UnitId keep their old values.
    person.AncestorNumber = 0;
    if (!connection)
        return false;
    person.FirstDate.clear();
    person.LastDate.clear();
    person.UnitId = unitId;
    try {
        UnitReads(*connection).Read(unitId, person, allColumns);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

void LoadPersonWithNotices(db::Connection* connection, const CDataPerson& unitRow, CDataPerson& person) {
    // Done before the connection test, so the unit fields arrive without a database too.
    person.TakeUnitRow(unitRow);
    if (!connection)
        return;
    try {
        NoticeReads(*connection).ReadSummary(person);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void LoadHasParents(db::Connection* connection, CDataPerson& person) {
    if (!connection)
        return;
    try {
        // The lookup goes by person.UnitId, which must be set beforehand.
        if (RelationReads(*connection).HasParents(person.UnitId))
            person.m_nHasParents = 1;
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}
