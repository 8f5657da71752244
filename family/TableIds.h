#pragma once
// Two rules about the ids of a table that the stores share: the largest id a table has handed out, and the
// rows whose text equals that of an older row without regard to case. Every call throws db::DbError on a
// database error.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

namespace family {

// The largest key of a table in the connection's main database, or the largest it has handed out before,
// whichever is higher: AUTOINCREMENT never hands out the id of a deleted row again (sqlite_sequence keeps it,
// its table names compared without regard to case). 0 for a table that never had a row.
long long LargestIdGiven(db::Connection& c, const char* table, const char* key);

// The id counters of the tables whose rows a backup carries (sqlite_sequence), so that a restore hands out
// no id the backed-up database had given before: a deleted person's id coming back would put a stranger into
// the person sets, check-outs and other databases that still name it.
struct IdCounter {
    wxString table;  // as the program's schema names it
    long long value = 0;
};
// The counters the database has, of those tables, in the schema's order.
std::vector<IdCounter> ReadIdCounters(db::Connection& c);
// Raises the named table's counter to at least value; false (nothing written) for a table that is not one of
// those tables.
bool RaiseIdCounter(db::Connection& c, const wxString& table, long long value);

// A row paired with an older row of the same text.
struct SameTextIds {
    long long id = 0, olderId = 0;
};
// The rows of the main database's table from id `first` up whose text equals, folded (without regard to
// case), that of a row below `first`, each with the lowest such id. A null text equals nothing.
std::vector<SameTextIds> SameTextBelow(db::Connection& c, const char* table, const char* key,
                                       const char* text, long long first);

}  // namespace family
