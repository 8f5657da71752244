/*
 * Runs one SQL statement of the console under limits that SQLite's authorizer callback applies.
 * The constructor prepares the text with the callback installed; the callback notes the first
 * refusal and the tables of the main database that the statement deletes from, and a failed
 * prepare throws. The caller may then look at the statement before running it, step through it row
 * by row, read each row while it is current, and ask for the change count once stepping has
 * returned false. SQLite holds the address of the shared Impl during all this, so the callbacks
 * must be removed before the Impl is freed.
 */
#include "platform/db/ConsoleStatement.h"

#include <charconv>
#include <cstring>
#include <optional>
#include "platform/db/Connection.h"
#include "platform/db/DbInternal.h"
#include "platform/text/Utf.h"

namespace db {

using detail::DbLock;

namespace {

// PRAGMAs whose argument only names what they read (a table, an index, a row limit).
bool PragmaReadsOnly(const char* name) {
    static const char* const kReading[] = {"table_info",        "table_xinfo",     "index_info",
                                           "index_xinfo",       "index_list",      "foreign_key_list",
                                           "foreign_key_check", "integrity_check", "quick_check"};
    if (!name)
        return false;
    for (const char* reading : kReading)
        if (sqlite3_stricmp(name, reading) == 0)
            return true;
    return false;
}

// Functions that change or load the engine's own code.
bool ReachesIntoEngine(const char* function) {
    return function && (sqlite3_stricmp(function, "fts3_tokenizer") == 0 ||
                        sqlite3_stricmp(function, "load_extension") == 0);
}

bool IsMain(const char* database) {
    return database && sqlite3_stricmp(database, "main") == 0;
}

// The first word of the statement, past blanks and comments.
std::string FirstKeyword(const char* sql) {
    // Blanks and comments may alternate, so the loop goes round until neither is found. An
    // unclosed block comment runs to the end of the text and leaves an empty word.
    const char* p = sql;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    std::string word;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
        word += static_cast<char>(*p++ | 0x20);
    return word;
}

}  // namespace

// Kept on the heap so that its address, which SQLite passes back to Authorize and Progress, stays
// the same.
struct ConsoleStatement::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    wxString sql;
    // True only during sqlite3_prepare_v2; Authorize reads it to tell the console's own text from
    // what runs while stepping.
    bool preparing = false;
    bool more = false;
    bool started = false;
    ConsoleRefusal refusal;
    std::vector<wxString> deleted;
    // The connection's running total of changed rows, taken before the first step.
    sqlite3_int64 totalBefore = 0;
    long long changes = 0;
    std::function<bool()> stopRequested;

    // While the statement is prepared every limit holds; while it steps only ATTACH and DETACH are refused,
    // which is what VACUUM runs inside (the program's own statements of the meantime, such as the console's
    // transaction, pass).
    static int Authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char*) {
        Impl& impl = *static_cast<Impl*>(self);
        switch (action) {
            case SQLITE_ATTACH:
            case SQLITE_DETACH:
                return impl.Deny(ConsoleRefusal::Kind::Limits, nullptr);
            case SQLITE_CREATE_TRIGGER:
            case SQLITE_CREATE_TEMP_TRIGGER:
            case SQLITE_CREATE_VIEW:
            case SQLITE_CREATE_TEMP_VIEW:
            case SQLITE_TRANSACTION:
            case SQLITE_SAVEPOINT:
                return impl.preparing ? impl.Deny(ConsoleRefusal::Kind::Limits, nullptr) : SQLITE_OK;
            case SQLITE_PRAGMA:
                return impl.preparing && second && !PragmaReadsOnly(first)
                           ? impl.Deny(ConsoleRefusal::Kind::Limits, nullptr)
                           : SQLITE_OK;
            // Only objects of the main database are kept from change; the same statement on a
            // temporary table passes. CREATE INDEX i ON t is reported under the name t.
            case SQLITE_CREATE_TABLE:
            case SQLITE_DROP_TABLE:
            case SQLITE_CREATE_INDEX:
            case SQLITE_DROP_INDEX:
            case SQLITE_DROP_VIEW:
            case SQLITE_DROP_TRIGGER:
                // The first argument names the object; an index names its table second.
                return impl.preparing && IsMain(database)
                           ? impl.Deny(ConsoleRefusal::Kind::Schema, second ? second : first)
                           : SQLITE_OK;
            // Here the arguments come in another order: the database is first and the table
            // second.
            case SQLITE_ALTER_TABLE:
                return impl.preparing && IsMain(first) ? impl.Deny(ConsoleRefusal::Kind::Schema, second)
                                                       : SQLITE_OK;
            // SQLite leaves the first argument null for a function and gives its name in the
            // second.
            case SQLITE_FUNCTION:
                return impl.preparing && ReachesIntoEngine(second)
                           ? impl.Deny(ConsoleRefusal::Kind::EngineFunction, second)
                           : SQLITE_OK;
            case SQLITE_DELETE:
                if (impl.preparing && IsMain(database) && first) {
                    // Table names are compared without regard to case, so a table reported several
                    // times is listed once.
                    const wxString table = wxString::FromUTF8(first);
                    bool known = false;
                    for (const wxString& name : impl.deleted)
                        known = known || name.IsSameAs(table, false);
                    if (!known)
                        impl.deleted.push_back(table);
                }
                return SQLITE_OK;
            default:
                return SQLITE_OK;
        }
    }

    // The first refusal is the one the person is told of.
    int Deny(ConsoleRefusal::Kind kind, const char* name) {
        if (refusal.kind == ConsoleRefusal::Kind::None) {
            refusal.kind = kind;
            refusal.name = name ? wxString::FromUTF8(name) : wxString();
        }
        return SQLITE_DENY;
    }

    // A result other than zero makes SQLite break off the running step, which then fails with an
    // interrupt error. It is called from inside that step, so the stop check must not use the
    // connection.
    static int Progress(void* self) {
        const Impl& impl = *static_cast<Impl*>(self);
        return impl.stopRequested && impl.stopRequested() ? 1 : 0;
    }
};

ConsoleStatement::ConsoleStatement(Connection& connection, const wxString& sql, ConsoleRefusal* why)
    : m(std::make_unique<Impl>()) {
    m->db = connection.Handle();
    m->sql = sql;
    if (!m->db)
        throw DbError("The database is not open.", detail::kLayerSource, sql, SQLITE_MISUSE);
    // Must outlive the prepare: tail points into this buffer and is read again below.
    const std::string text = sql.utf8_string();
    // Held to the end of the constructor, so the error text read after a failed prepare belongs to
    // that prepare and not to another thread's call.
    DbLock lock(m->db);
    sqlite3_set_authorizer(m->db, &Impl::Authorize, m.get());
    m->preparing = true;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(m->db, text.c_str(), static_cast<int>(text.size()) + 1, &m->stmt, &tail);
    m->preparing = false;
    if (rc != SQLITE_OK) {
        DbError error = detail::SqliteError(m->db, sql);
        // The destructor does not run when a constructor throws, so the callback is removed here;
        // otherwise SQLite would keep a pointer to the freed Impl.
        sqlite3_set_authorizer(m->db, nullptr, nullptr);
        // A function refused is an ordinary error to SQLite; every refusal is one of kind Refused here.
        if (m->refusal.kind != ConsoleRefusal::Kind::None)
            error = DbError(error.Message(), error.Source(), error.Description(), SQLITE_AUTH);
        // A refusal that Authorize did not note itself is reported as one of the general limits.
        if (why && error.Kind() == ErrorKind::Refused)
            *why = m->refusal.kind == ConsoleRefusal::Kind::None
                       ? ConsoleRefusal{ConsoleRefusal::Kind::Limits, {}}
                       : m->refusal;
        throw error;
    }
    // For "SELECT 1; SELECT 2" the tail is " SELECT 2", so this becomes true and Step will throw
    // instead of running the first part alone.
    m->more = m->stmt && tail && !detail::IsBlankSql(tail);
    // VACUUM has no action of the authorizer's own; it is known by its word.
    if (m->stmt && FirstKeyword(text.c_str()) == "vacuum") {
        // Finalized by hand for the same reason: no destructor follows the throw.
        sqlite3_finalize(m->stmt);
        m->stmt = nullptr;
        sqlite3_set_authorizer(m->db, nullptr, nullptr);
        if (why)
            *why = {ConsoleRefusal::Kind::Vacuum, {}};
        throw DbError("VACUUM is not run from the console.", detail::kLayerSource, sql, SQLITE_AUTH);
    }
}

// A connection has room for one authorizer and one progress handler, and this clears them, so
// console statements on the same connection must not overlap in time.
ConsoleStatement::~ConsoleStatement() {
    DbLock lock(m->db);
    sqlite3_finalize(m->stmt);
    sqlite3_set_authorizer(m->db, nullptr, nullptr);
    if (m->stopRequested)
        sqlite3_progress_handler(m->db, 0, nullptr, nullptr);
}

bool ConsoleStatement::IsEmpty() const {
    return m->stmt == nullptr;
}

bool ConsoleStatement::HasMoreStatements() const {
    return m->more;
}

// An empty statement counts as read-only, since stepping it does nothing.
bool ConsoleStatement::IsReadOnly() const {
    return !m->stmt || sqlite3_stmt_readonly(m->stmt) != 0;
}

const std::vector<wxString>& ConsoleStatement::DeletedTables() const {
    return m->deleted;
}

int ConsoleStatement::ColumnCount() const {
    return m->stmt ? sqlite3_column_count(m->stmt) : 0;
}

wxString ConsoleStatement::ColumnName(int index) const {
    const char* name = m->stmt ? sqlite3_column_name(m->stmt, index) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

// SQLite asks about every 1000 instructions of its virtual machine, so a long query can be stopped
// between rows too. An empty function removes the check.
void ConsoleStatement::SetStopCheck(std::function<bool()> stopRequested) {
    DbLock lock(m->db);
    m->stopRequested = std::move(stopRequested);
    if (m->stopRequested)
        sqlite3_progress_handler(m->db, 1000, &Impl::Progress, m.get());
    else
        sqlite3_progress_handler(m->db, 0, nullptr, nullptr);
}

// Returns true while a row is ready to read and false at the end; an empty statement ends at once.
bool ConsoleStatement::Step() {
    if (!m->stmt)
        return false;
    if (m->more)
        throw DbError("The text holds more than one statement.", detail::kLayerSource, m->sql, SQLITE_MISUSE);
    DbLock lock(m->db);
    // Taken on the first step only, because a statement that returns rows may already have made
    // its changes by the second.
    if (!m->started) {
        m->started = true;
        m->totalBefore = sqlite3_total_changes64(m->db);
    }
    const int rc = detail::Step(m->stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        detail::ThrowSqliteError(m->db, m->sql);
    // sqlite3_changes64 keeps the count of the last write, even after a SELECT. If an earlier
    // UPDATE changed 7 rows, a SELECT leaves the total unmoved and so reports 0, not 7.
    m->changes = sqlite3_total_changes64(m->db) != m->totalBefore ? sqlite3_changes64(m->db) : 0;
    return false;
}

Value ConsoleStatement::Field(int index) const {
    return detail::ReadColumn(m->stmt, index);
}

// Appends the current row with tabs between cells. With out empty, the row 12, NULL, "ab" becomes
// "12", tab, tab, "ab", with cell starts 0, 3 and 4. Tabs inside a text are not escaped, so only
// the starts tell cells apart for certain. On false, out keeps the part already appended, which
// the caller must cut off.
bool ConsoleStatement::AppendRowUtf8(std::string& out, std::vector<size_t>* cellStarts) const {
    if (cellStarts)
        cellStarts->clear();
    if (!m->stmt)
        return true;
    // Holding the mutex over the row makes each column call below a cheap re-entry.
    DbLock lock(m->db);
    const int columns = sqlite3_column_count(m->stmt);
    for (int index = 0; index < columns; ++index) {
        if (index > 0)
            out.push_back('\t');
        if (cellStarts)
            cellStarts->push_back(out.size());
        // Ample for both number forms: a 64-bit integer takes at most 20 characters and the
        // shortest exact form of a double 24, so the to_chars result is not tested.
        char number[64];
        switch (sqlite3_column_type(m->stmt, index)) {
            case SQLITE_INTEGER: {
                const auto res = std::to_chars(number, number + sizeof number,
                                               static_cast<long long>(sqlite3_column_int64(m->stmt, index)));
                out.append(number, res.ptr);
                break;
            }
            case SQLITE_FLOAT: {
                // Writes the shortest digits that read back as the same double, with a point
                // whatever the locale; 1.0 comes out as "1".
                const auto res =
                    std::to_chars(number, number + sizeof number, sqlite3_column_double(m->stmt, index));
                out.append(number, res.ptr);
                break;
            }
            case SQLITE_TEXT: {
                // The bytes' count is asked after the text, as SQLite wants.
                const char* data = reinterpret_cast<const char*>(sqlite3_column_text(m->stmt, index));
                const int length = sqlite3_column_bytes(m->stmt, index);
                const std::string_view text(data ? data : "", data ? static_cast<size_t>(length) : 0);
                if (!pf::text::IsWellFormedUtf8(text))
                    return false;
                out.append(text);
                break;
            }
            case SQLITE_BLOB: {
                const char* data = static_cast<const char*>(sqlite3_column_blob(m->stmt, index));
                const int length = sqlite3_column_bytes(m->stmt, index);
                // SQLite returns a null pointer for a blob of length zero, which becomes an empty
                // cell here.
                const std::string_view bytes(data ? data : "", data ? static_cast<size_t>(length) : 0);
                if (!pf::text::IsWellFormedUtf8(bytes))
                    return false;
                out.append(bytes);
                break;
            }
            // NULL adds nothing, so in the output it looks the same as an empty text.
            default:
                break;
        }
    }
    return true;
}

long long ConsoleStatement::Changes() const {
    return m->changes;
}

}  // namespace db
