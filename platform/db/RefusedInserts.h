#pragma once
// A failure on purpose, for tests of work that must leave nothing behind when one of its statements fails
// half way: while the object lives, the connection refuses every INSERT into the named table with a DbError
// (SQLite's "not authorized"). The refusal is decided when a statement is prepared; setting it makes SQLite
// prepare its kept statements again, so a statement run before is refused too.
#include <memory>
#include <wx/string.h>

namespace db {

class Connection;

class RefusedInserts {
public:
    RefusedInserts(Connection& connection, const wxString& table);
    ~RefusedInserts();
    RefusedInserts(const RefusedInserts&) = delete;
    RefusedInserts& operator=(const RefusedInserts&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace db
