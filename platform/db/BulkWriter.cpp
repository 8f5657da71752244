/*
 * Builds, keeps and runs the INSERT statements that the header's Write and Run templates fill. For
 * each run a statement is found or prepared by shape and row count, the row callback binds values
 * into it, and Step adds the shared value, executes it and lets go of long texts. The valued sets
 * link one run to the next: they must never leave out a parameter that still holds a value, or an
 * old value would be written into a new row.
 */
#include "platform/db/BulkWriter.h"

#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace db {

namespace {

// Names come from the program's own lists, never from a file; the quotes keep any of them a plain name.
wxString Quoted(const wxString& name) {
    return "\"" + name + "\"";
}

}  // namespace

BulkWriter::BulkWriter(Connection& connection, const wxString& table, std::vector<wxString> columns,
                       Options options)
    : m_connection(connection), m_table(table), m_columns(std::move(columns)), m_options(std::move(options)) {
    // A Shape has one bit per column and the offset table 64 places, so a 65th column could not be
    // named.
    if (m_columns.size() > kMaxColumns)
        throw std::invalid_argument("a bulk writer takes at most 64 columns");
}

// Visits the set bits from the lowest up, since left & (left - 1) clears the lowest one: 0b1010
// nulls column 1, then column 3. Positions count from 0 and SQL parameters from 1, hence the + 1.
void BulkWriter::Row::Null(Shape columns) {
    for (Shape left = columns; left; left &= left - 1)
        m_prepared.statement.BindNull(Position(static_cast<size_t>(std::countr_zero(left))) + 1);
}

// Marks every column of the shape as holding a value in every row, so the next run nulls whatever
// its rows do not give. Marking too many costs only a few extra binds.
void BulkWriter::Forget(Prepared& prepared) {
    prepared.valued.assign(prepared.rows, prepared.shape);
}

BulkWriter::Prepared& BulkWriter::StatementFor(Shape shape, size_t rows) {
    if (m_last && m_last->shape == shape && m_last->rows == rows)
        return *m_last;
    for (Prepared& p : m_prepared)
        if (p.shape == shape && p.rows == rows)
            return *(m_last = &p);

    std::vector<wxString> names;
    for (size_t column = 0; column < m_columns.size(); ++column)
        if ((shape >> column) & 1u)
            names.push_back(Quoted(m_columns[column]));
    wxString sql = "INSERT INTO " + Quoted(m_table);
    if (names.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        wxString list;
        for (size_t k = 0; k < names.size(); ++k)
            list += (k ? ", " : "") + names[k];
        const bool shared = !m_options.sharedColumn.empty();
        if (shared)
            list += ", " + Quoted(m_options.sharedColumn);
        sql += " (" + list + ") VALUES ";
        // Numbered when a shared value's one parameter follows the rows' in every row; plain marks otherwise,
        // which the engine reads faster in a statement of hundreds.
        const size_t sharedPosition = rows * names.size() + 1;
        // Two columns, two rows and a shared column give (?1, ?2, ?5), (?3, ?4, ?5).
        for (size_t row = 0; row < rows; ++row) {
            sql += row ? ", (" : "(";
            for (size_t k = 0; k < names.size(); ++k) {
                if (shared)
                    sql += wxString::Format(k ? ", ?%zu" : "?%zu", row * names.size() + k + 1);
                else
                    sql += k ? ", ?" : "?";
            }
            if (shared)
                sql += wxString::Format(", ?%zu", sharedPosition);
            sql += ")";
        }
    }
    Prepared& prepared = m_prepared.emplace_back();
    prepared.shape = shape;
    prepared.rows = rows;
    prepared.columns = names.size();
    prepared.offset.fill(0);
    // Shape 0b1101 gives columns 0, 2 and 3 the places 0, 1 and 2.
    for (size_t column = 0, place = 0; column < m_columns.size(); ++column)
        if ((shape >> column) & 1u)
            prepared.offset[column] = static_cast<std::uint8_t>(place++);
    prepared.statement = m_connection.Prepare(sql);
    // A new statement has every parameter null.
    prepared.valued.assign(rows, 0);
    return *(m_last = &prepared);
}

void BulkWriter::Step(Prepared& prepared, size_t rows) {
    if (!m_options.sharedColumn.empty() && prepared.columns > 0)
        prepared.statement.BindTextUtf8InPlace(static_cast<int>(rows * prepared.columns) + 1, m_shared);
    // A destructor does this so that the long texts are unbound when the step throws, too.
    struct UnbindLongTexts {
        Prepared& prepared;
        ~UnbindLongTexts() {
            for (const Prepared::LongText& text : prepared.longTexts) {
                try {
                    prepared.statement.BindNull(
                        static_cast<int>(text.row * prepared.columns + prepared.offset[text.column]) + 1);
                    prepared.valued[text.row] &= ~(Shape{1} << text.column);
                } catch (const DbError&) {
                    // Only a position the statement does not have fails, and this one was bound.
                }
            }
            prepared.longTexts.clear();
        }
    } unbind{prepared};
    prepared.statement.Step();
}

}  // namespace db
