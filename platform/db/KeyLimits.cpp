// The key limits of a connection (Connection::LimitKeys). SQLite tells of every row it writes through the
// update hook, inside the step that writes it: a key outside its table's range is noted there, the step then
// fails (Step), and while the note stands the commit hook turns every commit into a rollback. So a row the
// program's own reads would take for another one never reaches the file, whichever writer made it and
// whatever that writer does with the error.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include "platform/db/DbInternal.h"

namespace db::detail {

namespace {

struct KeyLimit {
    std::string table;  // UTF-8, as named
    wxString column;
    long long least = 0, largest = 0;
    bool outside = false;  // a row of the open transaction has a key outside
    long long key = 0;     // the first such key
};

struct KeyGuard {
    std::vector<KeyLimit> limits;
    // A key within these is within every limit: most rows are told of with two comparisons.
    long long innerLeast = LLONG_MIN, innerLargest = LLONG_MAX;
    // The first key noted that no failure has told of yet.
    std::optional<OutsideKey> untold;
    // The key that made the last commit fail.
    std::optional<OutsideKey> refusedCommit;

    static OutsideKey Describe(const KeyLimit& limit) {
        return {wxString::FromUTF8(limit.table), limit.column, limit.key, limit.least, limit.largest};
    }
};

std::mutex g_mutex;
std::unordered_map<sqlite3*, std::unique_ptr<KeyGuard>> g_guards;
// Guards holding an untold key: a step looks its guard up only while there is one anywhere.
std::atomic<int> g_untold{0};

// The connection's guard; null when it keeps no limits.
KeyGuard* GuardOf(sqlite3* db) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_guards.find(db);
    return found == g_guards.end() ? nullptr : found->second.get();
}

void ClearNotes(KeyGuard& guard) {
    for (KeyLimit& limit : guard.limits)
        limit.outside = false;
    if (guard.untold) {
        guard.untold.reset();
        --g_untold;
    }
}

void OnRowWritten(void* arg, int operation, const char* database, const char* table, sqlite3_int64 rowid) {
    KeyGuard& guard = *static_cast<KeyGuard*>(arg);
    if (operation == SQLITE_DELETE || (rowid >= guard.innerLeast && rowid <= guard.innerLargest) ||
        std::strcmp(database, "main") != 0)
        return;
    for (KeyLimit& limit : guard.limits) {
        if (sqlite3_stricmp(limit.table.c_str(), table) != 0)
            continue;
        if (rowid >= limit.least && rowid <= limit.largest)
            return;
        if (!limit.outside) {
            limit.outside = true;
            limit.key = rowid;
        }
        if (!guard.untold) {
            guard.untold = KeyGuard::Describe(limit);
            ++g_untold;
        }
        return;
    }
}

int OnCommit(void* arg) {
    KeyGuard& guard = *static_cast<KeyGuard*>(arg);
    for (const KeyLimit& limit : guard.limits)
        if (limit.outside) {
            guard.refusedCommit = KeyGuard::Describe(limit);
            return 1;
        }
    return 0;
}

void OnRollback(void* arg) {
    ClearNotes(*static_cast<KeyGuard*>(arg));
}

}  // namespace

void LimitKeys(sqlite3* db, const std::string& table, const wxString& keyColumn, long long least,
               long long largest) {
    DbLock hold(db);
    std::lock_guard<std::mutex> lock(g_mutex);
    std::unique_ptr<KeyGuard>& guard = g_guards[db];
    if (!guard) {
        guard = std::make_unique<KeyGuard>();
        sqlite3_update_hook(db, &OnRowWritten, guard.get());
        sqlite3_commit_hook(db, &OnCommit, guard.get());
        sqlite3_rollback_hook(db, &OnRollback, guard.get());
    }
    auto same = std::find_if(guard->limits.begin(), guard->limits.end(), [&](const KeyLimit& limit) {
        return sqlite3_stricmp(limit.table.c_str(), table.c_str()) == 0;
    });
    if (same == guard->limits.end())
        same = guard->limits.insert(guard->limits.end(), KeyLimit{table});
    same->column = keyColumn;
    same->least = least;
    same->largest = largest;
    guard->innerLeast = LLONG_MIN;
    guard->innerLargest = LLONG_MAX;
    for (const KeyLimit& limit : guard->limits) {
        guard->innerLeast = std::max(guard->innerLeast, limit.least);
        guard->innerLargest = std::min(guard->innerLargest, limit.largest);
    }
}

void ForgetKeyLimits(sqlite3* db) {
    DbLock hold(db);
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_guards.find(db);
    if (found == g_guards.end())
        return;
    sqlite3_update_hook(db, nullptr, nullptr);
    sqlite3_commit_hook(db, nullptr, nullptr);
    sqlite3_rollback_hook(db, nullptr, nullptr);
    if (found->second->untold)
        --g_untold;
    g_guards.erase(found);
}

int Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if ((rc != SQLITE_DONE && rc != SQLITE_ROW) || g_untold.load(std::memory_order_relaxed) == 0 ||
        sqlite3_stmt_readonly(stmt))
        return rc;
    const KeyGuard* guard = GuardOf(sqlite3_db_handle(stmt));
    return guard && guard->untold ? SQLITE_CONSTRAINT : rc;
}

std::optional<OutsideKey> TakeKeyRefusal(sqlite3* db, int code) {
    std::optional<OutsideKey> refusal;
    if (g_untold.load(std::memory_order_relaxed) == 0 && code != SQLITE_CONSTRAINT_COMMITHOOK)
        return refusal;
    KeyGuard* guard = GuardOf(db);
    if (!guard)
        return refusal;
    if (guard->untold) {
        refusal = std::move(guard->untold);
        guard->untold.reset();
        --g_untold;
    } else if (code == SQLITE_CONSTRAINT_COMMITHOOK && guard->refusedCommit) {
        refusal = std::move(guard->refusedCommit);
        guard->refusedCommit.reset();
    }
    return refusal;
}

void RecheckKeys(sqlite3* db) {
    DbLock hold(db);
    KeyGuard* guard = GuardOf(db);
    if (!guard)
        return;
    bool anyOutside = false;
    for (KeyLimit& limit : guard->limits) {
        if (!limit.outside)
            continue;
        std::string quoted;
        for (const char c : limit.table)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        const std::string sql = "SELECT min(rowid), max(rowid) FROM main.\"" + quoted + "\"";
        sqlite3_stmt* stmt = nullptr;
        bool within = false;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            within = sqlite3_column_type(stmt, 0) == SQLITE_NULL ||
                     (sqlite3_column_int64(stmt, 0) >= limit.least &&
                      sqlite3_column_int64(stmt, 1) <= limit.largest);
        sqlite3_finalize(stmt);
        limit.outside = !within;
        anyOutside = anyOutside || limit.outside;
    }
    if (!anyOutside && guard->untold) {
        guard->untold.reset();
        --g_untold;
    }
}

}  // namespace db::detail
