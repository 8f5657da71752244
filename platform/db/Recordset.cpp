/*
 * Walks the rows of a prepared statement and hands out their fields by position or by name. Each
 * move steps the leased statement; the first step also records the column names, which later
 * lookups search. Reaching the end, failing or closing gives the statement back, while the names
 * and the SQL text stay for field counts and error messages.
 */
#include "platform/db/Recordset.h"

#include <optional>
#include "platform/db/DbInternal.h"

namespace db {

void Recordset::Impl::Step() {
    sqlite3_stmt* stmt = lease.Get();
    if (!stmt) {
        eof = true;
        return;
    }
    sqlite3* db = sqlite3_db_handle(stmt);
    // Filled under the lock, while the connection still holds the message of this step, but thrown
    // only after the lock is left and the lease released.
    std::optional<DbError> error;
    int rc;
    {
        detail::DbLock lock(db);
        rc = detail::Step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            error = detail::SqliteError(db, wxString::FromUTF8(lease.Sql()));
        } else if (!namesRead) {
            // Also reached when the first step finds no row, so an empty result still knows its
            // columns.
            int columns = sqlite3_column_count(stmt);
            names.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                names.emplace_back(sqlite3_column_name(stmt, i));
            namesRead = true;
        }
    }
    if (error) {
        eof = true;
        lease.Release();  // only after the lock is left (see StatementCache::Release)
        throw *error;
    }
    eof = rc != SQLITE_ROW;
    if (eof)
        lease.Release();
}

Recordset::Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

// A recordset without an Impl, such as a default-constructed one, counts as being at its end.
bool Recordset::IsEOF() const {
    return !m || m->eof;
}

// Moving past the end is harmless: the recordset stays at EOF.
void Recordset::MoveNext() {
    if (m && !m->eof)
        m->Step();
}

int Recordset::FieldCount() const {
    return m ? static_cast<int>(m->names.size()) : 0;
}

wxString Recordset::FieldName(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource,
                      m ? wxString::FromUTF8(m->lease.Sql()) : wxString());
    return wxString::FromUTF8(m->names[static_cast<size_t>(index)]);
}

// The index is checked first: with no Impl FieldCount is 0, so every index throws there and m is
// not dereferenced below. At the end the names are still known but the statement is gone, hence
// the second check.
Value Recordset::Field(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource,
                      m ? wxString::FromUTF8(m->lease.Sql()) : wxString());
    if (m->eof)
        throw DbError("There is no current record: the recordset is at its end.", detail::kLayerSource,
                      wxString::FromUTF8(m->lease.Sql()));
    return detail::ReadColumn(m->lease.Get(), index);
}

wxString Recordset::FieldText(int index) const {
    if (m && !m->eof && index >= 0 && index < FieldCount()) {
        sqlite3_stmt* stmt = m->lease.Get();
        // Text goes straight from SQLite's buffer to a wxString without a Value in between. The
        // byte count is passed along, so text holding a zero byte is not cut short there.
        if (sqlite3_column_type(stmt, index) == SQLITE_TEXT)
            return wxString::FromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                      static_cast<size_t>(sqlite3_column_bytes(stmt, index)));
    }
    return Field(index).AsString();  // the other types, and the errors
}

// Searches the names at every call; a loop over many rows can look the index up once with
// FieldIndex and read by position.
Value Recordset::Field(const wxString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        ThrowNoField(name);
    return Field(index);
}

Value Recordset::Field(const char* name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        ThrowNoField(wxString::FromUTF8(name));
    return Field(index);
}

void Recordset::ThrowNoField(const wxString& name) const {
    throw DbError(wxString::Format("The recordset has no field \"%s\".", name), detail::kLayerSource,
                  m ? wxString::FromUTF8(m->lease.Sql()) : wxString());
}

namespace {

// Column names as SQLite gives them against a name in the source: ASCII letters match either case, every
// other byte only itself.
bool SameAsciiName(const std::string& column, const char* name) {
    // The lengths must agree too: "Name" matches "name", but "Nam" fails inside the loop at i = 3,
    // and "Names" fails at the end, where i is 4 and the size 5.
    size_t i = 0;
    for (; name[i]; ++i) {
        if (i >= column.size())
            return false;
        unsigned char a = static_cast<unsigned char>(column[i]), b = static_cast<unsigned char>(name[i]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return i == column.size();
}

}  // namespace

// An ASCII name takes the narrow overload, which compares bytes and converts no column name. Other
// names need wxString's comparison, which ignores case beyond ASCII letters.
int Recordset::FieldIndex(const wxString& name) const {
    if (name.IsAscii())
        return FieldIndex(name.ToAscii().data());
    for (int i = 0; i < FieldCount(); ++i)
        if (wxString::FromUTF8(m->names[static_cast<size_t>(i)]).CmpNoCase(name) == 0)
            return i;
    return -1;
}

// Gives the first match when several columns share a name, and -1 when none fits or there is no
// Impl.
int Recordset::FieldIndex(const char* name) const {
    for (int i = 0; i < FieldCount(); ++i)
        if (SameAsciiName(m->names[static_cast<size_t>(i)], name))
            return i;
    return -1;
}

void Recordset::Close() {
    if (m) {
        // Ends the hold on the statement before the last row is reached. With eof set, MoveNext
        // then does nothing and Field throws instead of reading a released statement; closing
        // twice does no harm.
        m->lease.Release();
        m->eof = true;
    }
}

}  // namespace db
