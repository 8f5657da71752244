#pragma once
// What a file must be before the program works on it as a family database. A database file may come from
// anywhere: a file that is no family database would fail at every query with the engine's own words, a
// damaged one somewhere in the middle of the work, and triggers or views of its own would run the file's code
// whenever the program writes or reads. So the file is checked once, when it opens, and refused with one
// message that says why.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
class DbError;
}  // namespace db

// The tables every family database has; the program reads them all without asking.
const std::vector<wxString>& FamilyDatabaseTables();
// The views and triggers a family database may hold: what the template database defines ("view" or
// "trigger" and the name, compared without regard to case).
struct SchemaObject {
    wxString type;
    wxString name;
};
const std::vector<SchemaObject>& KnownSchemaObjects();

// Empty when the open connection holds a family database; otherwise the message, in Swedish, that says why
// it is refused (no family database, an object of its own named, or a failed integrity check).
wxString CheckFamilyDatabase(db::Connection& connection, const wxString& path);

// The message for a file the database library would not open at all: a Jet file of the Windows program, a
// file that is no database, a damaged one; empty for other errors (a locked or missing file), which the
// caller shows as database errors.
wxString RefusalOfUnopenableFile(const db::DbError& error, const wxString& path);
