/*
 * Opens SQLite files with fixed settings and runs SQL on them, from single statements and scripts
 * to row inserts and updates built from column lists. Open works on a local handle and stores it
 * only when every step has succeeded, so a null handle is the one sign of a closed connection.
 * Execute and Query borrow compiled statements from a shared cache through leases, while Prepare
 * hands its caller a statement of its own. Column values and the attached path travel as bound
 * parameters; names go into the SQL text and are quoted or checked first. The transaction classes
 * at the end tie BEGIN and its end to a scope.
 */
#include "platform/db/Connection.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include "platform/RegularFile.h"
#include "platform/db/DbInternal.h"
#include "platform/db/UnicodeFunctions.h"

namespace db {

using detail::DbLock;
using detail::kLayerSource;

namespace {

// How long a statement waits for another process's lock before it fails, until SetBusyTimeout says
// otherwise.
constexpr int kDefaultBusyTimeoutMs = 5000;

// Takes off one pair of matching quotes after trimming, so "my file.db" in quotes loses them. A
// lone quote mark stays, as the length test keeps it from being taken for a pair.
wxString Unquoted(wxString s) {
    s.Trim(true).Trim(false);
    if (s.length() >= 2 && (s[0] == '"' || s[0] == '\'') && s.Last() == s[0])
        s = s.Mid(1, s.length() - 2);
    return s;
}

// "Provider=...;Data Source=path;..." gives the path; any other text is a path itself. A path may hold ';'
// or '=', so a text is read as a connection text only when one of its items is a key the program writes.
wxString PathFromConnectionText(const wxString& text) {
    wxString dataSource;
    bool isConnectionText = false;
    // The '\0' turns off wxSplit's escape character, which would otherwise be the backslash and
    // would be lost from a path.
    for (const wxString& item : wxSplit(text, ';', '\0')) {
        int eq = item.Find('=');
        if (eq == wxNOT_FOUND)
            continue;
        wxString key = item.Left(static_cast<size_t>(eq)).Trim(true).Trim(false);
        if (key.CmpNoCase("Data Source") == 0) {
            dataSource = Unquoted(item.Mid(static_cast<size_t>(eq) + 1));
            isConnectionText = true;
        } else if (key.CmpNoCase("Provider") == 0) {
            // A text with a Provider but no Data Source is still a connection text: the path comes
            // out empty and Open refuses it, rather than creating a file named after the whole
            // text.
            isConnectionText = true;
        }
    }
    return isConnectionText ? dataSource : text;
}

// Asked before SQLite sees the file, whose own message would only say that it is no database. A
// file that cannot be read passes here and is left to SQLite to report.
void RefuseJetFile(const wxString& path) {
    if (IsJetFile(path))
        throw DbError(
            "The file is a database of the Windows program in its Jet format and cannot be opened here. "
            "Convert it to this program's format first.",
            kLayerSource, path, SQLITE_NOTADB);
}

void RefuseForeignWal(const wxString& path) {
    const wxString wal = ForeignWalFile(path);
    if (!wal.empty())
        throw DbError(
            wxString::Format("The database is in rollback-journal mode, and the WAL file %s beside it "
                             "belongs to another database. Move it away before the database is "
                             "opened.",
                             wal),
            kLayerSource, path, SQLITE_CANTOPEN);
}

bool IsPlainIdentifier(const wxString& name) {
    if (name.empty())
        return false;
    for (wxUniChar c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Attach and Detach paste the alias into the SQL text, so nothing that could end the quoted name
// is let through; an empty alias is refused as well.
void RequireAlias(const wxString& alias) {
    if (!IsPlainIdentifier(alias))
        throw DbError(
            wxString::Format("\"%s\" is not a valid database alias: use letters, digits and _.", alias),
            kLayerSource, alias, SQLITE_MISUSE);
}

// Quotes one name with "", accepting a name already in "" or in the [] of older SQL texts.
wxString QuoteIdentifier(wxString name) {
    name.Trim(true).Trim(false);
    if (name.length() >= 2 && name[0] == '[' && name.Last() == ']')
        name = name.Mid(1, name.length() - 2);
    else if (name.length() >= 2 && name[0] == '"' && name.Last() == '"')
        return name;
    // A quote mark inside the name is doubled, as SQL asks: a"b becomes "a""b".
    name.Replace("\"", "\"\"");
    return "\"" + name + "\"";
}

// "alias.table" names a table of an attached database.
wxString QuoteTableName(const wxString& table) {
    wxString t = table;
    t.Trim(true).Trim(false);
    if (t.empty())
        throw DbError("No table was named.", kLayerSource, table, SQLITE_MISUSE);
    // Only the first dot separates: main.Items becomes "main"."Items". A text that begins with a
    // quote or bracket is taken as one name, dots included.
    int dot = t.Find('.');
    if (dot != wxNOT_FOUND && t[0] != '"' && t[0] != '[')
        return QuoteIdentifier(t.Left(static_cast<size_t>(dot))) + "." +
               QuoteIdentifier(t.Mid(static_cast<size_t>(dot) + 1));
    return QuoteIdentifier(t);
}

// The names SQLite itself gives a table's row key. UpdateRow leaves them unquoted in its
// conditions.
bool IsRowidName(const wxString& name) {
    return name.CmpNoCase("rowid") == 0 || name.CmpNoCase("oid") == 0 || name.CmpNoCase("_rowid_") == 0;
}

// SQLite compares column names without case, so a column written twice in different case is one column:
// it keeps its first place and its last value.
std::vector<std::pair<wxString, Value>> MergedColumns(const ColumnValues& values) {
    // Name=1, City=2, NAME=3 comes out as Name=3, City=2. The search is linear, which suits the
    // short column list of one row.
    std::vector<std::pair<wxString, Value>> merged;
    for (const auto& item : values.Items()) {
        const wxString& column = item.first;
        const Value& value = item.second;
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&column](const auto& m) { return m.first.CmpNoCase(column) == 0; });
        if (it != merged.end())
            it->second = value;
        else
            merged.emplace_back(column, value);
    }
    return merged;
}

}  // namespace

namespace detail {

// Each setting is made and then read back through its last argument. The variables start at the
// opposite of the wanted value, so a library that accepts the call without acting on it counts as
// a failure, and Open then refuses to go on.
bool DistrustSchema(sqlite3* db) {
    int defensive = 0, trusted = 1, tokenizer = 1, extensions = 1;
    return sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) == SQLITE_OK && defensive == 1 &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK && trusted == 0 &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &tokenizer) == SQLITE_OK &&
           tokenizer == 0 &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &extensions) == SQLITE_OK &&
           extensions == 0;
}

}  // namespace detail

// Returns the path of a WAL file lying beside a database whose header says rollback journal, and
// an empty string otherwise. A database in WAL mode has 2 in both version bytes, so its own WAL
// file is not reported. A file that cannot be opened or is shorter than 20 bytes gives an empty
// string too.
wxString ForeignWalFile(const wxString& path) {
    // The header: "SQLite format 3" and a NUL, then at 18 and 19 the write and read versions.
    unsigned char head[20] = {};
    const int fd = pf::OpenRegularFile(path);
    if (fd < 0)
        return {};
    const bool read = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    // The 16 bytes compared are the 15 characters and the NUL that ends the literal.
    if (!read || std::memcmp(head, "SQLite format 3", 16) != 0 || head[18] != 1 || head[19] != 1)
        return {};
    const wxString wal = path + "-wal";
    struct stat info {};
    // lstat does not follow links, so a symbolic link under that name counts even when its target
    // is gone.
    return ::lstat(wal.utf8_str(), &info) == 0 ? wal : wxString();
}

// A database file of the Windows program starts with 00 01 00 00 and the engine's name.
bool IsJetFile(const wxString& path) {
    // Four bytes of magic and 15 of name; the name is compared without a closing NUL.
    char head[19] = {};
    const int fd = pf::OpenRegularFile(path);
    if (fd < 0)
        return false;
    const bool read = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    if (!read)
        return false;
    static const char kMagic[4] = {0, 1, 0, 0};
    return std::memcmp(head, kMagic, 4) == 0 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 ||
                                                 std::memcmp(head + 4, "Standard ACE DB", 15) == 0);
}

// Replaces the value in place when the column is already there, so the order of first setting is
// kept. The comparison heeds case: Name and NAME are two items here and become one only in
// MergedColumns.
void ColumnValues::Set(const wxString& column, const Value& value) {
    for (auto& item : m_items)
        if (item.first == column) {
            item.second = value;
            return;
        }
    m_items.emplace_back(column, value);
}

bool ColumnValues::Has(const wxString& column) const {
    for (const auto& item : m_items)
        if (item.first == column)
            return true;
    return false;
}

// The state behind a Connection. The language and the timeout outlive Close and are applied again
// by the next Open. The cache is shared because the lease in a Recordset refers to it as well and
// may last longer than the open connection.
struct Connection::Impl {
    sqlite3* db = nullptr;
    wxString path;
    Mode mode = Mode::ReadWrite;
    std::shared_ptr<detail::StatementCache> cache;
    detail::PelloranCollation* collation = nullptr;  // owned by SQLite
    wxString collationLanguage = "SE";
    int busyTimeoutMs = kDefaultBusyTimeoutMs;

    void RequireOpen(const wxString& what) const {
        if (!db)
            throw DbError("The database is not open.", kLayerSource, what, SQLITE_MISUSE);
    }

    // Compiles and runs one statement at a time, so a later one can use a table that an earlier
    // one made. When one fails, those before it keep their effect unless a transaction around the
    // script is rolled back.
    long long ExecuteScript(const std::string& text, long long* rowid) {
        const detail::SqlText sql(text);
        DbLock lock(db);
        long long changes = 0;
        const char* p = text.c_str();
        while (*p) {
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(db, p, -1, &stmt, &tail) != SQLITE_OK)
                detail::ThrowSqliteError(db, sql);
            // SQLite gives no statement for a stretch of blanks or comments. The loop moves past
            // it, and stops if the position did not advance, which would otherwise repeat for
            // ever. The count of the last real statement is kept.
            if (!stmt) {
                if (!tail || tail == p)
                    break;
                p = tail;
                continue;
            }
            p = tail;
            sqlite3_int64 before = sqlite3_total_changes64(db);
            int rc;
            // Rows are thrown away, but stepping goes on to the end, as a statement that returns
            // rows may not have done all its work before that.
            while ((rc = detail::Step(stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                // Taken before the finalize, which can change the connection's error state.
                DbError error = detail::SqliteError(db, sql);
                sqlite3_finalize(stmt);
                throw error;
            }
            sqlite3_finalize(stmt);
            // The total tells whether this statement changed anything: an UPDATE of three rows
            // followed by a COMMIT gives 0, not 3.
            changes = sqlite3_total_changes64(db) != before ? sqlite3_changes64(db) : 0;
        }
        if (rowid)
            *rowid = sqlite3_last_insert_rowid(db);
        return changes;
    }

    // Runs one statement (or a script when there are no parameters). Rows affected are those of the last
    // statement, and 0 for a statement that changes no rows (SQLite would repeat an earlier statement's
    // count).
    long long Run(std::string text, const Params& params, long long* rowid) {
        const detail::SqlText sql(text);
        if (!db)
            RequireOpen(sql);
        bool multiple = false;
        sqlite3_stmt* stmt = cache->Acquire(text, &multiple);
        if (multiple) {
            // With several statements there is no telling which one the values belong to, so
            // scripts take none.
            if (!params.empty())
                throw DbError("Only a single statement can be run with parameters.", kLayerSource, sql,
                              SQLITE_MISUSE);
            return ExecuteScript(text, rowid);
        }
        // Text with only blanks or comments is no error here, unlike in QueryUtf8, and the
        // caller's rowid is left as it was.
        if (!stmt) {
            if (!params.empty())
                throw DbError("The SQL text holds no statement.", kLayerSource, sql, SQLITE_MISUSE);
            return 0;
        }
        // The text moves into the lease, so from here on messages take the SQL from the lease and
        // not from the emptied string.
        detail::StatementLease lease(cache, std::move(text), stmt);
        const detail::SqlText leased(lease.Sql());
        detail::BindParams(stmt, params, leased);
        // The error is built under the lock, while the connection still holds its message, and
        // thrown once the lock is released.
        std::optional<DbError> error;
        long long changes = 0;
        {
            DbLock lock(db);
            sqlite3_int64 before = sqlite3_total_changes64(db);
            int rc;
            while ((rc = detail::Step(stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                error = detail::SqliteError(db, leased);
            } else {
                changes = sqlite3_total_changes64(db) != before ? sqlite3_changes64(db) : 0;
                if (rowid)
                    *rowid = sqlite3_last_insert_rowid(db);
            }
        }
        if (error)
            throw *error;
        return changes;
    }
};

Connection::Connection() : m(std::make_unique<Impl>()) {}

Connection::~Connection() {
    Close();
}

// Closes the present database first, so after a failed Open the connection is closed, not back on
// the old file.
void Connection::Open(const wxString& pathOrConnectionText, Mode mode) {
    Close();
    wxString path = PathFromConnectionText(pathOrConnectionText);
    if (path.empty())
        throw DbError("No database file was named.", kLayerSource, pathOrConnectionText, SQLITE_CANTOPEN);
    RefuseJetFile(path);
    RefuseForeignWal(path);

    // Serialized mode: SQLite guards the handle with a mutex, so calls from several threads do not
    // overlap inside it.
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.utf8_string().c_str(), &db, flags, nullptr);
    // A failed open usually still yields a handle, which carries the message and has to be closed.
    // It is null only when there was no memory for it.
    if (rc != SQLITE_OK) {
        DbError error = db ? detail::SqliteError(db, path)
                           : DbError(wxString::FromUTF8(sqlite3_errstr(rc)), "SQLite", path, rc);
        sqlite3_close_v2(db);
        throw error;
    }
    try {
        // Errors then carry their detailed code, for instance 2067 for a broken UNIQUE constraint
        // instead of the general 19. Code that wants the general one takes the low byte: 2067 &
        // 255 = 19.
        sqlite3_extended_result_codes(db, 1);
        // Comes before the first query, so that the schema is already read under these settings.
        if (!detail::DistrustSchema(db))
            throw DbError("The database library cannot be made to distrust the file's schema.", kLayerSource,
                          path, SQLITE_MISUSE);
        sqlite3_busy_timeout(db, m->busyTimeoutMs);
        detail::RegisterUnicodeFunctions(db);
        detail::PelloranCollation* collation = detail::PelloranCollation::Register(db);
        collation->SetLanguage(m->collationLanguage);
        // SQLite opens lazily: read the schema now so that a file that is no database fails here, with its
        // name, and not at the first query.
        auto exec = [&](const char* sql, bool mustSucceed) {
            // An optional setting that fails is passed over; a required one ends the Open with the
            // file's path in the error.
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK && mustSucceed)
                detail::ThrowSqliteError(db, path);
        };
        exec("SELECT count(*) FROM sqlite_master", true);
        // Neither the checks nor the cascades of foreign keys run, whatever default the library
        // was built with.
        exec("PRAGMA foreign_keys = OFF", true);
        // A damaged page is then refused when it is read, not followed past its end.
        exec("PRAGMA cell_size_check = ON", true);
        // Rollback journal, so that a transaction across an attached file stays atomic. A file another tool
        // left in WAL mode is turned back when it can be; while another process holds it, it stays as it is.
        if (mode != Mode::ReadOnly)
            exec("PRAGMA journal_mode = DELETE", false);
        // Set last, so that a failure above cannot leave a pointer to a collation that went away
        // with its handle.
        m->collation = collation;
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    m->db = db;
    m->path = path;
    m->mode = mode;
    m->cache = std::make_shared<detail::StatementCache>(db);
}

// Does nothing on a closed connection, so Open and the destructor can call it freely. The key
// limits and cached statements are dropped while the handle is still valid, and the handle goes
// last.
void Connection::Close() {
    if (!m->db)
        return;
    detail::ForgetKeyLimits(m->db);
    m->cache->CloseAll();
    m->cache.reset();
    // close_v2 waits for statements still held by recordsets or Statement objects before it really closes.
    sqlite3_close_v2(m->db);
    m->db = nullptr;
    m->collation = nullptr;
    m->path.clear();
}

bool Connection::IsOpen() const {
    return m->db != nullptr;
}

wxString Connection::GetPath() const {
    return m->path;
}

// Tells whether writing would fail, not just how the file was opened. The folder counts as well as
// the file, because SQLite creates the rollback journal beside the database. A closed connection
// reports true.
bool Connection::IsReadOnly() const {
    if (!m->db)
        return true;
    if (sqlite3_db_readonly(m->db, "main") == 1)
        return true;
    const char* file = sqlite3_db_filename(m->db, "main");
    if (!file || !*file)
        return false;  // a memory or temporary database
    if (access(file, W_OK) != 0)
        return true;
    wxString folder = wxFileName(wxString::FromUTF8(file)).GetPath();
    if (folder.empty())
        folder = ".";
    return access(folder.utf8_string().c_str(), W_OK) != 0;
}

long long Connection::Execute(const wxString& sql, const Params& params) {
    return m->Run(sql.utf8_string(), params, nullptr);
}

long long Connection::Execute(const char* sql, const Params& params) {
    return m->Run(sql, params, nullptr);
}

Recordset Connection::Query(const wxString& sql, const Params& params) {
    return QueryUtf8(sql.utf8_string(), params);
}

Recordset Connection::Query(const char* sql, const Params& params) {
    return QueryUtf8(sql, params);
}

// Runs the query as far as its first row, so errors in the SQL or its values show up here and the
// recordset can be read at once.
Recordset Connection::QueryUtf8(std::string text, const Params& params) {
    const detail::SqlText sql(text);
    if (!m->db)
        m->RequireOpen(sql);
    bool multiple = false;
    sqlite3_stmt* stmt = m->cache->Acquire(text, &multiple);
    if (multiple)
        throw DbError("A query must be a single statement.", kLayerSource, sql, SQLITE_MISUSE);
    if (!stmt)
        throw DbError("The query holds no statement.", kLayerSource, sql, SQLITE_MISUSE);
    Recordset rs;
    rs.m = std::make_unique<Recordset::Impl>();
    // The lease is taken before the values are bound, so a bind that throws still gives the
    // statement up through the recordset.
    rs.m->lease = detail::StatementLease(m->cache, std::move(text), stmt);
    detail::BindParams(stmt, params, detail::SqlText(rs.m->lease.Sql()));
    rs.m->eof = false;
    rs.m->Step();
    return rs;
}

namespace {

// A query without rows and one whose first value is null give the same null Value; a caller that
// must tell them apart needs Query.
Value FirstValue(const Recordset& rs) {
    if (rs.IsEOF() || rs.FieldCount() == 0)
        return Value();
    return rs.Field(0);
}

}  // namespace

Value Connection::QueryValue(const wxString& sql, const Params& params) {
    return FirstValue(Query(sql, params));
}

Value Connection::QueryValue(const char* sql, const Params& params) {
    return FirstValue(Query(sql, params));
}

// Goes past the cache: the Statement belongs to the caller and is compiled anew on each call, so
// it pays to keep it for repeated runs.
Statement Connection::Prepare(const wxString& sql) {
    m->RequireOpen(sql);
    std::string text = sql.utf8_string();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    {
        DbLock lock(m->db);
        // The length includes the closing NUL, which spares SQLite a copy of the text. The flag
        // tells it that the statement will be kept for long.
        if (sqlite3_prepare_v3(m->db, text.c_str(), static_cast<int>(text.size()) + 1,
                               SQLITE_PREPARE_PERSISTENT, &stmt, &tail) != SQLITE_OK)
            detail::ThrowSqliteError(m->db, sql);
    }
    Statement statement(stmt, sql);  // owns it from here, also on the errors below
    if (!stmt)
        throw DbError("The SQL text holds no statement.", kLayerSource, sql, SQLITE_MISUSE);
    if (tail && !detail::IsBlankSql(tail))
        throw DbError("A prepared statement must be a single statement.", kLayerSource, sql, SQLITE_MISUSE);
    return statement;
}

void Connection::Begin() {
    m->RequireOpen("BEGIN");
    if (InTransaction())
        throw DbError("A transaction is already open; transactions cannot be nested.", kLayerSource, "BEGIN",
                      SQLITE_MISUSE);
    // IMMEDIATE takes the write lock at once: a deferred transaction that meets another writer when it
    // first writes fails at once instead of waiting out the busy timeout.
    Execute(m->mode == Mode::ReadOnly ? "BEGIN" : "BEGIN IMMEDIATE");
}

void Connection::Commit() {
    Execute("COMMIT");
}

void Connection::Rollback() {
    Execute("ROLLBACK");
}

// Asks the engine instead of keeping a flag, since SQLite ends a transaction by itself after some
// errors, such as a full disk.
bool Connection::InTransaction() const {
    return m->db && sqlite3_get_autocommit(m->db) == 0;
}

// The path is bound as a parameter, so it may hold quotes or any other character; only the alias
// becomes part of the SQL.
void Connection::Attach(const wxString& path, const wxString& alias) {
    RequireAlias(alias);
    RefuseJetFile(path);
    RefuseForeignWal(path);
    Execute("ATTACH DATABASE ? AS \"" + alias + "\"", {Value(path)});
}

void Connection::Detach(const wxString& alias) {
    RequireAlias(alias);
    Execute("DETACH DATABASE \"" + alias + "\"");
}

// Two columns give INSERT INTO "Items" ("Name", "Price") VALUES (?, ?), with the values bound in
// the same order. Without columns the row gets the table's defaults.
long long Connection::InsertRow(const wxString& table, const ColumnValues& values) {
    wxString sql = "INSERT INTO " + QuoteTableName(table);
    Params params;
    auto merged = MergedColumns(values);
    if (merged.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        wxString columns, marks;
        for (const auto& [column, value] : merged) {
            if (!params.empty()) {
                columns += ", ";
                marks += ", ";
            }
            columns += QuoteIdentifier(column);
            marks += "?";
            params.push_back(value);
        }
        sql += " (" + columns + ") VALUES (" + marks + ")";
    }
    long long rowid = 0;
    // Run reads the row id under the same lock as the insert, so another thread's insert on this
    // connection cannot come between, as it could before a separate call of LastInsertId.
    m->Run(sql.utf8_string(), params, &rowid);
    return rowid;
}

long long Connection::UpdateRow(const wxString& table, const ColumnValues& values, const wxString& keyColumn,
                                const Value& key) {
    ColumnValues conditions;
    conditions.Set(keyColumn, key);
    return UpdateRow(table, values, conditions);
}

// Without values there is nothing to set and the result is 0. Without conditions it throws, as the
// UPDATE would change every row of the table. A null condition value matches no row, because = is
// not true for null in SQL.
long long Connection::UpdateRow(const wxString& table, const ColumnValues& values,
                                const ColumnValues& conditions) {
    auto merged = MergedColumns(values);
    if (merged.empty())
        return 0;
    if (conditions.Empty())
        throw DbError("No key column was named.", kLayerSource, table, SQLITE_MISUSE);
    wxString sql = "UPDATE " + QuoteTableName(table) + " SET ";
    Params params;
    for (const auto& [column, value] : merged) {
        if (!params.empty())
            sql += ", ";
        sql += QuoteIdentifier(column) + " = ?";
        params.push_back(value);
    }
    // The first condition follows WHERE and the others AND: UPDATE "Items" SET "Name" = ? WHERE
    // rowid = ? AND "Kind" = ?. The values of SET are bound first, in the order of the marks.
    const char* joint = " WHERE ";
    for (const auto& [column, value] : conditions.Items()) {
        // The overload with a single key adds its condition even when the name is empty, so that
        // case is caught here.
        if (column.IsEmpty())
            throw DbError("No key column was named.", kLayerSource, table, SQLITE_MISUSE);
        sql += joint + (IsRowidName(column) ? column : QuoteIdentifier(column)) + " = ?";
        params.push_back(value);
        joint = " AND ";
    }
    return m->Run(sql.utf8_string(), params, nullptr);
}

long long Connection::LastInsertId() const {
    return m->db ? sqlite3_last_insert_rowid(m->db) : 0;
}

// SQLite's own count, which stays that of an earlier INSERT, UPDATE or DELETE after other
// statements; the result of Execute is 0 for those.
long long Connection::Changes() const {
    return m->db ? sqlite3_changes64(m->db) : 0;
}

// May be called before Open: the language is kept and given to the collation when a database is
// opened.
void Connection::SetCollationLanguage(const wxString& languageCode) {
    m->collationLanguage = languageCode;
    if (m->collation)
        m->collation->SetLanguage(languageCode);
}

// Without an open database the texts are compared byte by byte, so "Z" comes before "a". The
// result is brought to -1, 0 or 1, since compare may return any number of the right sign.
int Connection::CompareText(const wxString& a, const wxString& b) const {
    const wxScopedCharBuffer first = a.utf8_str(), second = b.utf8_str();
    const std::string_view x(first.data(), first.length()), y(second.data(), second.length());
    if (m->collation)
        return m->collation->Compare(x, y);
    const int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void Connection::SetBusyTimeout(int milliseconds) {
    m->busyTimeoutMs = milliseconds;
    if (m->db)
        sqlite3_busy_timeout(m->db, milliseconds);
}

// A limit of -1 asks for the present value and changes nothing.
size_t Connection::LongestValue() const {
    return m->db ? static_cast<size_t>(sqlite3_limit(m->db, SQLITE_LIMIT_LENGTH, -1)) : 0;
}

void Connection::SetLongestValue(size_t bytes) {
    m->RequireOpen("SQLITE_LIMIT_LENGTH");
    // Cut to INT_MAX because a larger size could turn negative as an int, and SQLite takes a
    // negative limit as a question, not a setting.
    sqlite3_limit(m->db, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<size_t>(bytes, INT_MAX)));
}

void Connection::LimitKeys(const wxString& table, const wxString& keyColumn, long long least,
                           long long largest) {
    m->RequireOpen(table);
    detail::LimitKeys(m->db, table.utf8_string(), keyColumn, least, largest);
}

// Looks in main unless the name has a schema before its first dot. Views count as tables, and case
// is ignored for ASCII letters, as SQLite does with names.
bool Connection::TableExists(const wxString& table) {
    wxString schema = "main", name = table;
    int dot = table.Find('.');
    if (dot != wxNOT_FOUND) {
        schema = table.Left(static_cast<size_t>(dot));
        name = table.Mid(static_cast<size_t>(dot) + 1);
    }
    Value found = QueryValue("SELECT 1 FROM " + QuoteIdentifier(schema) +
                                 ".sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE",
                             {Value(name)});
    return !found.IsNull();
}

bool Connection::ColumnExists(const wxString& table, const wxString& column) {
    wxString schema = "main", name = table;
    int dot = table.Find('.');
    if (dot != wxNOT_FOUND) {
        schema = table.Left(static_cast<size_t>(dot));
        name = table.Mid(static_cast<size_t>(dot) + 1);
    }
    Value found = QueryValue("SELECT 1 FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE",
                             {Value(name), Value(schema), Value(column)});
    return !found.IsNull();
}

sqlite3* Connection::Handle() const {
    return m->db;
}

// If Begin throws, because a transaction is already open for instance, no object exists and no
// destructor runs, so the outer transaction is left alone.
Transaction::Transaction(Connection& c) : m_conn(c) {
    m_conn.Begin();
}

Transaction::~Transaction() {
    if (!m_done && m_conn.InTransaction()) {
        try {
            m_conn.Rollback();
        } catch (...) {
            // A destructor must not throw; SQLite rolls back itself when the connection closes.
        }
    }
}

void Transaction::Commit() {
    // The mark is set only after the commit has succeeded; when it throws, the destructor still
    // rolls back what is open.
    m_conn.Commit();
    m_done = true;
}

// Holds several reads to one state of the database. Inside an open transaction it does nothing and
// leaves the ending to its owner. DEFERRED takes no lock until the first read.
ReadTransaction::ReadTransaction(Connection& c) : m_conn(c) {
    if (!c.IsOpen() || c.InTransaction())
        return;
    c.Execute("BEGIN DEFERRED");
    m_open = true;
}

ReadTransaction::~ReadTransaction() {
    if (!m_open || !m_conn.InTransaction())
        return;
    // Committed, not rolled back: a write made inside stays, as it would have without the transaction.
    try {
        m_conn.Commit();
    } catch (...) {
        // A commit can fail while the transaction stays open, for instance when another process
        // holds a lock; rolling back keeps the connection from being stuck in it.
        try {
            m_conn.Rollback();
        } catch (...) {
            // A destructor must not throw; SQLite rolls back itself when the connection closes.
        }
    }
}

// Doubles single quotes for use inside a literal: O'Neil becomes O''Neil. The enclosing quotes are
// the caller's to add.
wxString QuoteSql(const wxString& text) {
    wxString quoted = text;
    quoted.Replace("'", "''");
    return quoted;
}

// Makes a text match itself in a LIKE pattern: 50%_a becomes 50\%\_a. SQLite has no escape
// character by default, so the LIKE must be followed by ESCAPE '\'.
wxString EscapeLike(const wxString& text) {
    wxString escaped;
    escaped.reserve(text.length());
    for (wxUniChar c : text) {
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace db
