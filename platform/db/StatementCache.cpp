/*
 * Keeps prepared statements for reuse, keyed by their SQL text, and holds the helpers that bind
 * values, read columns and build errors. Acquire takes a statement out of the cache or prepares a
 * new one; a StatementLease hands it back through Release, which puts it at the front of the list.
 * The list and the index over it change together under m_mutex. After CloseAll, a statement handed
 * back is finalized instead of kept.
 */
#include "platform/db/DbInternal.h"

#include <cctype>

namespace db::detail {

DbError SqliteError(sqlite3* db, const wxString& description) {
    // A key refusal recorded for this connection takes precedence over SQLite's own message.
    if (std::optional<OutsideKey> key = TakeKeyRefusal(db, sqlite3_extended_errcode(db)))
        return DbError(*key, description);
    return DbError(wxString::FromUTF8(sqlite3_errmsg(db)), "SQLite", description,
                   sqlite3_extended_errcode(db));
}

void ThrowSqliteError(sqlite3* db, const wxString& description) {
    throw SqliteError(db, description);
}

// Tells whether the rest of an SQL text holds only spaces, semicolons and comments: "; -- done" is
// blank, "; SELECT 2" is not.
bool IsBlankSql(const char* p) {
    while (*p) {
        if (std::isspace(static_cast<unsigned char>(*p)) || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            // In an unclosed comment p already stands on the terminator, and two more steps would
            // run past it. Such a comment counts as blank.
            if (*p)
                p += 2;
        } else {
            return false;
        }
    }
    return true;
}

void BindValue(sqlite3_stmt* stmt, int position, const Value& value, const SqlText& sql) {
    int rc;
    switch (value.GetType()) {
        case Value::Type::Null:
            rc = sqlite3_bind_null(stmt, position);
            break;
        case Value::Type::Int:
            rc = sqlite3_bind_int(stmt, position, value.AsInt());
            break;
        case Value::Type::Int64:
            rc = sqlite3_bind_int64(stmt, position, value.AsInt64());
            break;
        case Value::Type::Double:
            rc = sqlite3_bind_double(stmt, position, value.AsDouble());
            break;
        default: {  // text, and dates as their text
            std::string utf8 = value.AsString().utf8_string();
            // The length is passed, so a zero character inside the text does not cut it short. The
            // copy is needed because utf8 ends with this block.
            rc = sqlite3_bind_text(stmt, position, utf8.data(), static_cast<int>(utf8.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3* db = sqlite3_db_handle(stmt);
        DbLock lock(db);
        ThrowSqliteError(db, sql);
    }
}

void BindParams(sqlite3_stmt* stmt, const Params& params, const SqlText& sql) {
    // A value too many or too few is a fault of the caller; SQLite would quietly bind NULL instead.
    int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<int>(params.size()) != expected)
        throw DbError(wxString::Format("The statement has %d parameters but %zu values were given.", expected,
                                       params.size()),
                      kLayerSource, sql, SQLITE_RANGE);
    for (size_t i = 0; i < params.size(); ++i)
        BindValue(stmt, static_cast<int>(i) + 1, params[i], sql);
}

Value ReadColumn(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(stmt, index)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(stmt, index));
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            int bytes = sqlite3_column_bytes(stmt, index);
            return Value(wxString::FromUTF8(text, bytes));
        }
        case SQLITE_BLOB: {
            const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, index));
            int bytes = sqlite3_column_bytes(stmt, index);
            // SQLite gives a null pointer for a blob of no bytes; it becomes an empty text,
            // distinct from the null Value of the default case.
            if (!data || bytes == 0)
                return Value(wxString());
            // Bytes that are not UTF-8 would give an empty wxString; read them one byte per character
            // instead.
            wxString s = wxString::FromUTF8(data, bytes);
            if (s.empty())
                s = wxString::From8BitData(data, bytes);
            return Value(s);
        }
        default:
            return Value();
    }
}

sqlite3_stmt* StatementCache::Acquire(const std::string& sql, bool* multiple) {
    *multiple = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_index.find(sql);
        if (it != m_index.end()) {
            sqlite3_stmt* stmt = it->second->second;
            // A statement in use is not in the cache, so two users cannot step the same one. A
            // second Acquire of the same SQL meanwhile prepares a twin.
            m_lru.erase(it->second);
            m_index.erase(it);
            return stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    {
        DbLock lock(m_db);
        // The length includes the terminating zero, which spares SQLite a copy of the text. The
        // persistent flag tells it that the statement will be kept for long.
        if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                               &stmt, &tail) != SQLITE_OK)
            ThrowSqliteError(m_db, wxString::FromUTF8(sql));
    }
    // "SELECT 1;" passes, while "SELECT 1; SELECT 2" is finalized unrun and reported through
    // multiple. Blank SQL also returns null, but with multiple false, so the caller must look at
    // both.
    if (stmt && tail && !IsBlankSql(tail)) {
        sqlite3_finalize(stmt);
        *multiple = true;
        return nullptr;
    }
    return stmt;
}

void StatementCache::Release(const std::string& sql, sqlite3_stmt* stmt) {
    if (!stmt)
        return;
    // A query left unreset could hold its read transaction open, and values left bound would reach
    // the next user of the same SQL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_stmt* surplus = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || m_index.count(sql)) {
            surplus = stmt;  // the connection is gone, or a twin was prepared while this one was out
        } else {
            m_lru.emplace_front(sql, stmt);
            m_index[sql] = m_lru.begin();
            // Each release adds one entry, so removing one restores the limit. The back is the
            // entry handed back longest ago; its key lives in the list node, so the index entry
            // goes first.
            if (m_lru.size() > kCapacity) {
                surplus = m_lru.back().second;
                m_index.erase(m_lru.back().first);
                m_lru.pop_back();
            }
        }
    }
    // Finalized outside the cache lock: finalize takes the connection's mutex, and the cache lock is never
    // taken while that one is held, so the two cannot deadlock.
    if (surplus)
        sqlite3_finalize(surplus);
}

void StatementCache::CloseAll() {
    std::list<Entry> kept;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the same lock as the swap, so a statement still out on lease cannot slip into
        // the emptied cache later.
        m_closed = true;
        kept.swap(m_lru);
        m_index.clear();
    }
    for (auto& entry : kept)
        sqlite3_finalize(entry.second);
}

StatementLease& StatementLease::operator=(StatementLease&& o) noexcept {
    if (this != &o) {
        // The statement held so far goes back to its own cache before m_cache and m_sql are
        // overwritten, since both are needed to return it.
        Release();
        m_cache = std::move(o.m_cache);
        m_sql = std::move(o.m_sql);
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

void StatementLease::Release() {
    if (m_stmt && m_cache)
        m_cache->Release(m_sql, m_stmt);
    // With the pointer cleared, a second call returns nothing to the cache twice.
    m_stmt = nullptr;
    m_cache.reset();
}

}  // namespace db::detail
