#pragma once
// A prepared statement owned by its user, for the same SQL run many times with new values (bulk imports):
// bind, step, bind again. Made by Connection::Prepare.
#include <string_view>
#include <wx/string.h>
#include "platform/db/Value.h"

struct sqlite3_stmt;

namespace db {

class Statement {
public:
    Statement() = default;
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsValid() const { return m_stmt != nullptr; }
    const wxString& Sql() const { return m_sql; }
    int ParameterCount() const;

    // Binds by position, counted from 1 as in SQL. Binding after a step starts the statement over first;
    // values bound earlier stay until rebound or cleared.
    Statement& Bind(int position, const Value& value);
    // Binds all parameters at once; the count must match the statement's.
    Statement& BindAll(const Params& params);
    // Typed binds for hot loops: no Value is made. An empty text is bound as an empty text (BindNull binds
    // NULL).
    Statement& BindText(int position, const wxString& text);
    Statement& BindInt(int position, long long value);
    Statement& BindNull(int position);
    // Text given as UTF-8 bytes (as SQLite keeps it), bound without a conversion.
    Statement& BindTextUtf8(int position, std::string_view utf8);
    // The same without SQLite's copy, for a text of hundreds of megabytes: the bytes must stay where they
    // are, unchanged, until the position is bound again.
    Statement& BindTextUtf8InPlace(int position, std::string_view utf8);
    void ClearBindings();

    // One step: true when a row is ready to be read with Field, false when the statement is done.
    bool Step();
    // Starts the statement over; the bound values stay.
    void Reset();
    // Binds the values, runs to the end and returns the rows affected; ready for the next round.
    long long Execute(const Params& params);
    // The rowid of the last insert on this statement's connection.
    long long LastInsertId() const;

    int FieldCount() const;
    wxString FieldName(int index) const;
    Value Field(int index) const;
    // Typed reads of the current row without a Value: NULL gives "" and 0.
    wxString FieldText(int index) const;
    long long FieldInt(int index) const;
    bool FieldIsNull(int index) const;
    bool FieldIsBlob(int index) const;
    // The text of a column as SQLite's UTF-8 bytes, valid until the next step, reset or read of the same
    // column as another type; empty for NULL.
    std::string_view FieldUtf8(int index) const;

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, const wxString& sql) : m_stmt(stmt), m_sql(sql) {}
    void RequireValid() const;

    sqlite3_stmt* m_stmt = nullptr;
    wxString m_sql;
    bool m_started = false;  // stepped since the last reset
    bool m_hasRow = false;
};

}  // namespace db
