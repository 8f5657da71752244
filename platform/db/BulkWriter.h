#pragma once
// Writes rows into one table several to an INSERT statement: each run of a statement has a fixed cost (for
// an AUTOINCREMENT key the engine reads and writes sqlite_sequence) near that of writing a row, so the bulk
// jobs (imports, the restore of a backup) write their rows in runs of many. The writer knows a table and a
// list of its columns; a statement names a set of them (a shape: a bit per column of the list), and a column
// of the shape a row gives no value is null in that row. Statements are prepared once per shape and number
// of rows and kept.
//
// Values are bound by position, where they lie: a text must stay unchanged until the Write that binds it has
// returned. A statement keeps its bindings from run to run and most columns of most rows are null, so only a
// position that held a value in the run before is bound to null again: each row of a statement keeps the set
// of its columns that hold a value, and a row that gives the same columns as the one before it in that place
// costs nothing beyond its values. A long text is bound to null again after its run, so that no statement
// keeps hold of it.
//
// A writer is used by one thread at a time (the thread that writes a bulk job's rows).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>
#include <wx/string.h>

#include "platform/db/ConnectionLock.h"
#include "platform/db/Statement.h"

namespace db {

class Connection;

class BulkWriter {
    static constexpr size_t kLongText = size_t{1} << 16;
    struct Prepared {
        std::uint64_t shape;
        size_t rows;
        size_t columns;  // in the shape
        // Per column of the shape, its place in a row of the statement: the columns of the shape before
        // it come first. A table, since counting them for each value cost as much as binding it.
        std::array<std::uint8_t, 64> offset;
        Statement statement;
        // Per row of the statement, the columns of the shape bound to a value rather than null.
        std::vector<std::uint64_t> valued;
        struct LongText {
            size_t row;
            size_t column;
        };
        std::vector<LongText> longTexts;  // bound in this run
    };

public:
    // A bit per column of the writer's list: the columns a statement names.
    using Shape = std::uint64_t;
    static constexpr size_t kMaxColumns = 64;

    struct Options {
        // Rows to a statement, largest first. Rows written together go in runs of the largest size they
        // fill, the rows left over in runs of the next size, and the last few one by one.
        std::vector<size_t> rowsPerStatement{16};
        // A column every row of a run takes one value of, bound once per run after the rows' own columns
        // (SetShared); none when empty.
        wxString sharedColumn;
    };

    BulkWriter(Connection& connection, const wxString& table, std::vector<wxString> columns, Options options);
    BulkWriter(Connection& connection, const wxString& table, std::vector<wxString> columns)
        : BulkWriter(connection, table, std::move(columns), Options()) {}
    BulkWriter(const BulkWriter&) = delete;
    BulkWriter& operator=(const BulkWriter&) = delete;

    size_t ColumnCount() const { return m_columns.size(); }
    Shape AllColumns() const {
        return m_columns.size() == 64 ? ~Shape{0} : (Shape{1} << m_columns.size()) - 1;
    }

    // The value of the shared column for the runs of the next Writes: bound where it lies.
    void SetShared(std::string_view utf8) { m_shared = utf8; }

    // Takes the values of one row in a run; a column of the shape it is given none of is null.
    class Row {
    public:
        void Int(size_t column, long long value) {
            m_prepared.statement.BindInt(Position(column) + 1, value);
            m_given |= Shape{1} << column;
        }
        void Text(size_t column, std::string_view utf8) {
            m_prepared.statement.BindTextUtf8InPlace(Position(column) + 1, utf8);
            m_given |= Shape{1} << column;
            if (utf8.size() >= kLongText)
                m_prepared.longTexts.push_back({m_row, column});
        }

    private:
        friend class BulkWriter;
        explicit Row(Prepared& prepared) : m_prepared(prepared) {}
        int Position(size_t column) const { return static_cast<int>(m_first + m_prepared.offset[column]); }
        void Start(size_t row) {
            m_row = row;
            m_first = row * m_prepared.columns;
            m_given = 0;
        }
        // Nulls the columns given no value that held one in the run before, and keeps the row's columns.
        void Finish() {
            Shape& valued = m_prepared.valued[m_row];
            if (const Shape stale = valued & ~m_given)
                Null(stale);
            valued = m_given;
        }
        void Null(Shape columns);

        Prepared& m_prepared;
        size_t m_row = 0;
        size_t m_first = 0;
        Shape m_given = 0;
    };

    // Writes `count` rows naming the columns of `shape`, in order: bindRow(i, row) gives row i's values
    // (i from 0). A failure of the engine is thrown as DbError; the rows of the failing run and those after
    // it are not written.
    template <class BindRow>
    void Write(Shape shape, size_t count, BindRow&& bindRow) {
        size_t done = 0;
        // A row that names no column has the table's defaults, one row to a statement.
        if (shape != 0)
            for (const size_t size : m_options.rowsPerStatement)
                for (; size > 1 && count - done >= size; done += size)
                    Run(shape, size, done, bindRow);
        for (; done < count; ++done)
            Run(shape, 1, done, bindRow);
    }

private:
    template <class BindRow>
    void Run(Shape shape, size_t rows, size_t first, BindRow& bindRow) {
        Prepared& prepared = StatementFor(shape, rows);
        // The binds and the step under one hold of the connection: in serialized mode each call would take
        // its mutex anew.
        const ConnectionLock lock(m_connection);
        Row row(prepared);
        try {
            for (size_t i = 0; i < rows; ++i) {
                row.Start(i);
                bindRow(first + i, row);
                row.Finish();
            }
        } catch (...) {
            // The values bound in the row that failed are not in its set: any column may hold one.
            Forget(prepared);
            throw;
        }
        Step(prepared, rows);
    }

    Prepared& StatementFor(Shape shape, size_t rows);
    static void Forget(Prepared& prepared);
    void Step(Prepared& prepared, size_t rows);

    Connection& m_connection;
    wxString m_table;
    std::vector<wxString> m_columns;
    Options m_options;
    std::string_view m_shared;
    std::deque<Prepared> m_prepared;  // a deque keeps them in place as it grows
    Prepared* m_last = nullptr;
};

}  // namespace db
