#pragma once
// The person sets (Views) that hold a person, whose names choose the figure style of the person's box or
// family table. A database error is thrown (db::DbError).
#include <wx/arrstr.h>

namespace db {
class Connection;
}

// The descriptions of the sets that hold the unit, in the order the sets were made.
wxArrayString PersonSetsOf(db::Connection& connection, int unitId);
