#pragma once
// The person record as trees, lists and reports load it for display: a database error is shown to the person
// and leaves the record as far as it got, and a null connection (a tree without its database) reads nothing.
#include "core/DataPerson.h"

namespace db {
class Connection;
}

// Sets person.UnitId to unitId and reads the unit row (family/UnitReads.h); with allColumns also the private
// text, REFN, source and creation date. False on a null connection or a database error; true also when the
// row does not exist, which leaves the other fields as they were.
bool LoadPerson(db::Connection* connection, int unitId, CDataPerson& person, bool allColumns);
// Takes the unit fields from unitRow (CDataPerson::TakeUnitRow), then the first and last events,
// occupation, education and picture from its notices.
void LoadPersonWithNotices(db::Connection* connection, const CDataPerson& unitRow, CDataPerson& person);
// Marks the person as a child of some CHIL relation (CDataPerson::HasParents); never clears the mark.
void LoadHasParents(db::Connection* connection, CDataPerson& person);
