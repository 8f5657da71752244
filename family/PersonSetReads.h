#pragma once
// The person sets (Views) as the tree reads them: the sets that hold a person, whose names choose a figure
// style, and the names of every set, which the figure-style editor offers. A database error is thrown
// (db::DbError).
#include <wx/arrstr.h>

namespace db {
class Connection;
}

// The descriptions of the sets that hold the unit, in the order the sets were made.
wxArrayString PersonSetsOf(db::Connection& connection, int unitId);
// The descriptions of every set in Swedish order, as the Windows database sorted them.
wxArrayString PersonSetNames(db::Connection& connection);
