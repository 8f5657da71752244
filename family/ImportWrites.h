#pragma once
// The writes the imports share while they fill a new family database: sources and groups found again or
// added, the secondary indexes set aside while tables are filled in bulk, the columns a row may leave out,
// and the relations that name no unit removed at the end.
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace db {
class Connection;
}

// The SourceId of a Sources row holding the note: a short one-line note is looked up first (case
// ignored), any other note always gets a new row. 0 after a failure, which has been shown.
long FindOrAddSource(db::Connection& connection, const wxString& note);

// The GroupId of the Groups row with that name, found or added; 0 after a failure, which has been shown.
long FindOrAddGroup(db::Connection& connection, const wxString& name);

// Drops the secondary indexes of the tables (Units, Notices, ...) and returns the statements that make them
// again, in their order. Filling a table without them and making each once at the end is far faster than
// keeping them up to date row by row; both belong inside the filling transaction, so that a crash never
// leaves the file without its indexes. The indexes named in `keep` stay: an index whose keys come in
// ascending order gets each entry at its end, which costs less than making it again.
std::vector<wxString> DropSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& tables,
                                           const std::vector<wxString>& keep = {});
void RestoreSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& statements);
// The same for tables of hundreds of thousands of rows written in the transaction at hand: each index's keys
// are sorted in runs of a few megabytes, which is faster than one run of them all and lets the engine's
// helper threads sort runs side by side, while the pages the transaction wrote stay in the cache instead
// of going to the file early. The connection's settings are put back afterwards.
void RestoreLargeSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& statements);

// The columns of a table, its key aside, whose default is null: a row that leaves one out gets the same
// value as a row that writes null there.
std::vector<wxString> ColumnsWithoutDefault(db::Connection& connection, const wxString& table);
// Whether the table has a row whose keyColumn holds key.
bool HasRowWithKey(db::Connection& connection, const wxString& table, const wxString& keyColumn,
                   long long key);

// Deletes the relations whose first or second unit has no row; their number.
int RemoveOrphanRelations(db::Connection& connection);
