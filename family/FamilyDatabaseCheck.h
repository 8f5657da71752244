#pragma once
// What a file must be before the program works on it as a family database. A database file may come from
// anywhere: a file that is no family database would fail at every query with the engine's own words, a
// damaged one somewhere in the middle of the work, and triggers or views of its own would run the file's code
// whenever the program writes or reads. So the file is checked once, when it opens, and refused with one
// message that says why. Every way into a family database file (Öppna, compaction, the tools) opens it
// through OpenFamilyDatabase, so that none of them skips the check or the connection's defensive settings.
#include <optional>
#include <vector>
#include <wx/string.h>

#include "platform/db/Connection.h"

// The tables every family database has; the program reads them all without asking.
const std::vector<wxString>& FamilyDatabaseTables();
// The columns of those tables that the program reads. A file that lacks one would fail in the middle of the
// work with the engine's words; a column the file has beyond these is left alone.
struct FamilyTableColumns {
    wxString table;
    std::vector<wxString> columns;
};
const std::vector<FamilyTableColumns>& RequiredFamilyColumns();
// The views and triggers a family database may hold: what the template database defines ("view" or
// "trigger" and the name, compared without regard to case).
struct SchemaObject {
    wxString type;
    wxString name;
};
const std::vector<SchemaObject>& KnownSchemaObjects();

// The largest id the program reads as itself: ids are read as 32-bit numbers.
inline constexpr long long kLargestId = 2147483647;

// An id the program would not read as itself. Every id is read as a 32-bit number (lists, deletes, the
// editor, exports), so a larger one is read as another row's id (2147483648 as 2147483647) and whatever is
// done to the one is done to the other; a person, notice or relation with a key below 1 is none the program
// can name (0 and below mean "none" or "new" where their ids are compared).
struct IdOutsideRange {
    wxString table, column;
    wxString value;                    // as the database holds it
    long long least = 0, largest = 0;  // the range the column's ids must keep to
};
// The first id of the main database outside its range: the keys of units, notices and relations from 1 to
// 2147483647, every other id within -2147483648 to 2147483647 (sources and groups of id 0 are kept data, the
// person sets' working sets have negative ids, and 0 or null names no row). Tables and columns the file lacks
// are passed over. Throws db::DbError.
std::optional<IdOutsideRange> FindIdOutsideRange(db::Connection& connection);

// Makes the connection refuse every row whose key FindIdOutsideRange would find outside its range
// (db::Connection::LimitKeys): a new person, notice or relation whose AUTOINCREMENT key would pass
// kLargestId fails with a DbError of kind KeyOutsideRange naming the table, and nothing of its transaction
// is written. Otherwise the program would write a file its own next opening refuses. Every connection that
// writes a family database is set so: OpenFamilyDatabase does it, and the builders of a new file call it.
void LimitIdsToReadable(db::Connection& connection);

// Empty when the open connection holds a family database; otherwise the message, in Swedish, that says why
// it is refused (no family database, a table without the columns the program reads, an object of its own
// named, a failed integrity check, or an id outside its range).
wxString CheckFamilyDatabase(db::Connection& connection, const wxString& path);

// The message for a file the database library would not open at all: a Jet file of the Windows program, a
// file that is no database, a damaged one, one with another database's WAL file beside it; empty for other
// errors (a locked or missing file), which the caller shows as database errors.
wxString RefusalOfUnopenableFile(const db::DbError& error, const wxString& path);

// The message for a name that exists but is no regular file (a folder, a named pipe, a device): the
// database library would block on a pipe or fail with its own words. Empty for a regular file and for a
// name that does not exist.
wxString RefusalOfIrregularFile(const wxString& path);

// Opens the file as a family database and checks it: empty when the connection is open on a file fit to be
// read, its ids limited (LimitIdsToReadable); otherwise the refusal (RefusalOfIrregularFile,
// RefusalOfUnopenableFile, CheckFamilyDatabase) with the connection closed. Other database errors (a locked
// or missing file) are thrown as they are.
wxString OpenFamilyDatabase(db::Connection& connection, const wxString& path,
                            db::Connection::Mode mode = db::Connection::Mode::ReadWrite);
