#pragma once
// Parts shared by the files of the database layer, and by the platform's other reader of SQLite files
// (TableFileSqlite); nothing above the platform layer includes this.
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <sqlite3.h>
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

namespace db::detail {

// Source of the errors the layer raises itself (SQLite's own errors carry "SQLite").
inline const char* const kLayerSource = "Pellorania database";

// Holds the connection's own mutex. In serialized mode SQLite locks each call separately, so a step, the
// message of its failure and the rowid or change count it left must be read under one hold, or a worker
// thread using the same connection may slip a call in between.
class DbLock {
public:
    explicit DbLock(sqlite3* db) : m_mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m_mutex); }
    ~DbLock() { sqlite3_mutex_leave(m_mutex); }
    DbLock(const DbLock&) = delete;
    DbLock& operator=(const DbLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

// A database file may come from anywhere, and its schema is code: triggers and views run when the program
// writes or reads. Defensive mode keeps ordinary SQL from corrupting the file (writable schema, journal off,
// page writes); with the schema untrusted, what it holds may call only functions that have no side effects.
// No feature needs the two doors into the engine's own code either: the two-argument fts3_tokenizer(), which
// takes a raw pointer from SQL, and loading extensions; both are shut. False when the library cannot be made
// to do so.
bool DistrustSchema(sqlite3* db);

// The SQL of a call as an error description shows it. Literal SQL reaches the layer as UTF-8 and is never
// made a wxString unless an error needs its text.
class SqlText {
public:
    SqlText(const wxString& text) : m_wide(&text) {}
    SqlText(const std::string& utf8) : m_utf8(&utf8) {}
    operator wxString() const { return m_wide ? *m_wide : wxString::FromUTF8(*m_utf8); }

private:
    const wxString* m_wide = nullptr;
    const std::string* m_utf8 = nullptr;
};

// The key limits of a connection (Connection::LimitKeys, KeyLimits.cpp). Every step of the layer goes through
// Step, which fails a step that gave a row a key outside its table's limits (SQLITE_CONSTRAINT, described by
// SqliteError); until the transaction is rolled back, its commit fails too. Call them under DbLock.
void LimitKeys(sqlite3* db, const std::string& table, const wxString& keyColumn, long long least,
               long long largest);
void ForgetKeyLimits(sqlite3* db);
int Step(sqlite3_stmt* stmt);
// The key that failed the last step or commit (code: SQLite's extended result code), told once.
std::optional<OutsideKey> TakeKeyRefusal(sqlite3* db, int code);
// After a ROLLBACK TO: a table whose rows are all within their limits again no longer stops the commit.
void RecheckKeys(sqlite3* db);

// The DbError for the connection's last failure; call it under DbLock.
DbError SqliteError(sqlite3* db, const wxString& description);
[[noreturn]] void ThrowSqliteError(sqlite3* db, const wxString& description);

// True when nothing but blanks, ';' and comments is left, i.e. the text held a single statement.
bool IsBlankSql(const char* p);

void BindParams(sqlite3_stmt* stmt, const Params& params, const SqlText& sql);
void BindValue(sqlite3_stmt* stmt, int position, const Value& value, const SqlText& sql);
Value ReadColumn(sqlite3_stmt* stmt, int index);

// Prepared statements of one connection, kept by SQL text so that a loop running the same statement does not
// prepare it again. A statement in use (by an open recordset or a running Execute) is out of the cache, so
// two users never share one; it goes back on release. The lock is needed because a worker thread and the
// user-interface thread may use the connection in turn.
class StatementCache {
public:
    static constexpr size_t kCapacity = 64;

    explicit StatementCache(sqlite3* db) : m_db(db) {}
    ~StatementCache() { CloseAll(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3* Db() const { return m_db; }

    // A statement for the text, or nullptr when the text holds no statement; *multiple is set (and
    // nullptr returned) when it holds more than one, which the cache does not keep.
    sqlite3_stmt* Acquire(const std::string& sql, bool* multiple);
    // Resets the statement and keeps it for the next use (or finalizes it once the connection is closed).
    void Release(const std::string& sql, sqlite3_stmt* stmt);
    // Finalizes every kept statement; statements still out are finalized on their release.
    void CloseAll();

private:
    using Entry = std::pair<std::string, sqlite3_stmt*>;
    sqlite3* m_db;
    std::mutex m_mutex;
    bool m_closed = false;
    std::list<Entry> m_lru;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

// A statement taken from the cache, given back when the lease ends.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(std::shared_ptr<StatementCache> cache, std::string sql, sqlite3_stmt* stmt)
        : m_cache(std::move(cache)), m_sql(std::move(sql)), m_stmt(stmt) {}
    StatementLease(StatementLease&& o) noexcept { *this = std::move(o); }
    StatementLease& operator=(StatementLease&& o) noexcept;
    ~StatementLease() { Release(); }

    sqlite3_stmt* Get() const { return m_stmt; }
    const std::string& Sql() const { return m_sql; }
    void Release();

private:
    std::shared_ptr<StatementCache> m_cache;
    std::string m_sql;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace db::detail

namespace db {

struct Recordset::Impl {
    detail::StatementLease lease;  // its SQL text is the error descriptions' (kept after the release)
    // UTF-8, read after the first step: a cached statement re-prepared for a changed schema may have other
    // columns than before. Made wxStrings only when asked for: most reads take their fields by place.
    std::vector<std::string> names;
    bool namesRead = false;
    bool eof = true;

    // Steps to the next row; at the end the statement goes back to the cache at once, so that the same SQL
    // can run again inside the loop and no read lock is held longer than needed.
    void Step();
};

}  // namespace db
