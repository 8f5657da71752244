#pragma once
// Records read whole from a store's connection. The rows of one read taken one record at a time, for a bulk
// reader that walks a whole table and must not hold it in memory: a store prepares the statement over the
// record's kColumns, the caller steps through it and never sees a column. The cursor holds a statement of the
// store's connection, so it must not outlive the connection; a database error on a step throws db::DbError.
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

template <class Record>
class RecordCursor {
public:
    // Each record as Record::FromRow reads the current row, or as `read` does (a store that knows more of
    // the columns than the statement tells).
    using Reader = std::function<Record(const db::Statement&)>;
    explicit RecordCursor(db::Statement statement)
        : RecordCursor(std::move(statement), [](const db::Statement& row) { return Record::FromRow(row); }) {}
    RecordCursor(db::Statement statement, Reader read)
        : m_statement(std::move(statement)), m_read(std::move(read)) {}

    // The next record; none after the last, and from then on (a statement stepped again after its end
    // would start over).
    std::optional<Record> Next() {
        if (m_done || !m_statement.Step()) {
            m_done = true;
            return std::nullopt;
        }
        return m_read(m_statement);
    }
    // Starts the read over with these values bound to its parameters from 1 up: one read of the store run
    // again for each range of keys.
    void Restart(std::initializer_list<long long> values) {
        m_statement.Reset();
        int position = 1;
        for (long long value : values)
            m_statement.BindInt(position++, value);
        m_done = false;
    }
    // Done with the rows before the last: the read holds the file no longer, and Next gives none until
    // Restart.
    void Release() {
        m_statement.Reset();
        m_done = true;
    }

private:
    db::Statement m_statement;
    Reader m_read;
    bool m_done = false;
};

// The one row of a table whose key column holds id, as a record; none when no row has it.
template <class Record>
std::optional<Record> RecordById(db::Connection& connection, const char* table, const char* keyColumn,
                                 long long id) {
    db::Recordset rs = connection.Query(
        wxString("SELECT ") + Record::kColumns + " FROM " + table + " WHERE " + keyColumn + " = ?", {id});
    if (rs.IsEOF())
        return std::nullopt;
    return Record::FromRow(rs);
}
