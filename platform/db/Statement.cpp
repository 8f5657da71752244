/*
 * Runs one prepared SQLite statement through repeated rounds of bind, step and read. Two flags
 * carry the state: m_started tells that a round is under way and m_hasRow that a row can be read;
 * Step sets them and Reset clears them. The binds reset a started statement first, and the reads
 * of values refuse to work without a row. A failure in SQLite becomes a DbError that carries the
 * SQL text.
 */
#include "platform/db/Statement.h"

#include <optional>
#include "platform/db/DbInternal.h"

namespace db {

// The member initialisers have already made this object empty, so the assignment finalizes a null
// pointer, which SQLite ignores.
Statement::Statement(Statement&& o) noexcept {
    *this = std::move(o);
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(m_stmt);
        m_stmt = o.m_stmt;
        m_sql = std::move(o.m_sql);
        m_started = o.m_started;
        m_hasRow = o.m_hasRow;
        // Leaves one owner for the handle: the source's destructor now finalizes null, and its
        // binds and steps throw through RequireValid.
        o.m_stmt = nullptr;
        o.m_started = o.m_hasRow = false;
    }
    return *this;
}

// A statement may outlive its Connection object: the connection is closed with sqlite3_close_v2, which
// waits for the last statement to be finalized here.
Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::RequireValid() const {
    if (!m_stmt)
        throw DbError("The statement has not been prepared.", detail::kLayerSource, m_sql);
}

int Statement::ParameterCount() const {
    return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
}

Statement& Statement::Bind(int position, const Value& value) {
    RequireValid();
    // SQLite refuses a bind on a statement that was stepped and not reset, so each bind starts
    // with this check.
    if (m_started)
        Reset();
    detail::BindValue(m_stmt, position, value, m_sql);
    return *this;
}

Statement& Statement::BindAll(const Params& params) {
    RequireValid();
    if (m_started)
        Reset();
    detail::BindParams(m_stmt, params, m_sql);
    return *this;
}

namespace {

void CheckBind(sqlite3_stmt* stmt, int rc, const wxString& sql) {
    if (rc != SQLITE_OK) {
        sqlite3* db = sqlite3_db_handle(stmt);
        detail::DbLock lock(db);
        detail::ThrowSqliteError(db, sql);
    }
}

}  // namespace

Statement& Statement::BindText(int position, const wxString& text) {
    RequireValid();
    if (m_started)
        Reset();
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; utf8 is gone when this
    // method ends.
    CheckBind(
        m_stmt,
        sqlite3_bind_text(m_stmt, position, utf8.data(), static_cast<int>(utf8.length()), SQLITE_TRANSIENT),
        m_sql);
    return *this;
}

Statement& Statement::BindTextUtf8(int position, std::string_view utf8) {
    RequireValid();
    if (m_started)
        Reset();
    CheckBind(
        m_stmt,
        sqlite3_bind_text(m_stmt, position, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT),
        m_sql);
    return *this;
}

Statement& Statement::BindTextUtf8InPlace(int position, std::string_view utf8) {
    RequireValid();
    if (m_started)
        Reset();
    CheckBind(m_stmt,
              sqlite3_bind_text(m_stmt, position, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC),
              m_sql);
    return *this;
}

Statement& Statement::BindInt(int position, long long value) {
    RequireValid();
    if (m_started)
        Reset();
    CheckBind(m_stmt, sqlite3_bind_int64(m_stmt, position, value), m_sql);
    return *this;
}

Statement& Statement::BindNull(int position) {
    RequireValid();
    if (m_started)
        Reset();
    CheckBind(m_stmt, sqlite3_bind_null(m_stmt, position), m_sql);
    return *this;
}

void Statement::ClearBindings() {
    RequireValid();
    if (m_started)
        Reset();
    sqlite3_clear_bindings(m_stmt);
}

// For a query with one row, the first call returns true, the second false with m_started still
// set, and the third resets and returns the first row again.
bool Statement::Step() {
    RequireValid();
    if (m_started && !m_hasRow)
        Reset();  // the last round ran to its end: this step starts a new one
    sqlite3* db = sqlite3_db_handle(m_stmt);
    // The error is copied under the lock, while the connection still holds the message of this
    // step. It is thrown only after Reset, so the statement can be run again at once.
    std::optional<DbError> error;
    {
        detail::DbLock lock(db);
        int rc = detail::Step(m_stmt);
        m_started = true;
        m_hasRow = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            error = detail::SqliteError(db, m_sql);
    }
    if (error) {
        Reset();
        throw *error;
    }
    return m_hasRow;
}

void Statement::Reset() {
    RequireValid();
    // The result is ignored because it repeats the failure of the last step, which Step and
    // Execute have already captured.
    sqlite3_reset(m_stmt);
    m_started = m_hasRow = false;
}

long long Statement::Execute(const Params& params) {
    BindAll(params);
    sqlite3* db = sqlite3_db_handle(m_stmt);
    long long changes = 0;
    std::optional<DbError> error;
    {
        detail::DbLock lock(db);
        // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE, so after an
        // UPDATE of 3 rows a SELECT would still report 3. The total does not move for the SELECT,
        // which gives 0. The total also counts rows changed by triggers, so it only decides
        // whether to ask for the direct count.
        sqlite3_int64 before = sqlite3_total_changes64(db);
        int rc;
        // Rows the statement returns are stepped over and dropped.
        while ((rc = detail::Step(m_stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            error = detail::SqliteError(db, m_sql);
        else if (sqlite3_total_changes64(db) != before)
            changes = sqlite3_changes64(db);
    }
    Reset();
    if (error)
        throw *error;
    return changes;
}

long long Statement::LastInsertId() const {
    RequireValid();
    return sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt));
}

int Statement::FieldCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

wxString Statement::FieldName(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource, m_sql);
    return wxString::FromUTF8(sqlite3_column_name(m_stmt, index));
}

Value Statement::Field(int index) const {
    // FieldCount is 0 without a prepared statement, so this check also stops a read through a null
    // handle.
    if (index < 0 || index >= FieldCount())
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource, m_sql);
    if (!m_hasRow)
        throw DbError("There is no current row: step the statement first.", detail::kLayerSource, m_sql);
    return detail::ReadColumn(m_stmt, index);
}

}  // namespace db

namespace db {

namespace {

// SQLite leaves the result undefined for a column out of range or without a current row, so both
// are checked before a typed read.
void CheckRead(const Statement& s, sqlite3_stmt* stmt, int index, bool hasRow) {
    if (index < 0 || index >= sqlite3_column_count(stmt))
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource, s.Sql());
    if (!hasRow)
        throw DbError("There is no current row: step the statement first.", detail::kLayerSource, s.Sql());
}

}  // namespace

wxString Statement::FieldText(int index) const {
    RequireValid();
    CheckRead(*this, m_stmt, index, m_hasRow);
    // The text is asked for before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. An integer 42 comes back as "42" with
    // length 2.
    const unsigned char* text = sqlite3_column_text(m_stmt, index);
    if (!text)
        return wxString();
    return wxString::FromUTF8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(m_stmt, index));
}

std::string_view Statement::FieldUtf8(int index) const {
    RequireValid();
    CheckRead(*this, m_stmt, index, m_hasRow);
    const unsigned char* text = sqlite3_column_text(m_stmt, index);
    if (!text)
        return {};
    return std::string_view(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(m_stmt, index)));
}

long long Statement::FieldInt(int index) const {
    RequireValid();
    CheckRead(*this, m_stmt, index, m_hasRow);
    int type = sqlite3_column_type(m_stmt, index);
    // SQLite itself would convert a stored text '12' to 12; the test on the type makes it 0.
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, index);
    return 0;  // as Value: a text or a double read as an integer is 0
}

bool Statement::FieldIsNull(int index) const {
    RequireValid();
    CheckRead(*this, m_stmt, index, m_hasRow);
    // SQLite defines the type only until the value is converted, so ask this before reading the
    // same column as text.
    return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

bool Statement::FieldIsBlob(int index) const {
    RequireValid();
    CheckRead(*this, m_stmt, index, m_hasRow);
    return sqlite3_column_type(m_stmt, index) == SQLITE_BLOB;
}

}  // namespace db
