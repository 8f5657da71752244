#pragma once
// One connection to a SQLite database file. All SQL of the program goes through here: parameters are
// bound, statements are prepared once and kept, errors become db::DbError, and each connection registers
// the Unicode like()/upper()/lower(), Now() and the collation PELLORAN.
#include <memory>
#include <vector>
#include <wx/string.h>
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/Value.h"

struct sqlite3;

namespace db {

// A list of (column, value) pairs for a row write; a column given twice keeps its last value.
class ColumnValues {
public:
    void Set(const wxString& column, const Value& value);
    bool Has(const wxString& column) const;  // compared exactly, as written
    const std::vector<std::pair<wxString, Value>>& Items() const { return m_items; }
    bool Empty() const { return m_items.empty(); }

private:
    std::vector<std::pair<wxString, Value>> m_items;
};

// Threads: one Connection may be used by a worker thread while the user-interface thread waits, and the two
// may take turns on it. The connection is opened in SQLite's serialized mode, each step and the result it
// leaves (error text, rowid, change count) are read under the connection's mutex, and the statement cache has
// its own lock. A recordset or Statement must still be used by one thread at a time. A second connection to
// the same file waits for locks up to the busy timeout (5000 ms unless set).
class Connection {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a file path, or a connection text "Provider=...;Data Source=path" (only Data Source is read).
    // A Jet file from the Windows program is refused with a DbError that says so.
    void Open(const wxString& pathOrConnectionText, Mode mode = Mode::ReadWrite);
    void Close();
    bool IsOpen() const;
    wxString GetPath() const;
    // True when the file or its folder cannot be written (no journal can be made).
    bool IsReadOnly() const;

    // Runs one statement (or several separated by ';' when params is empty); returns rows affected.
    long long Execute(const wxString& sql, const Params& params = {});
    // SQL written in the source is UTF-8 already: the const char* forms never make it a wxString, whose
    // conversion through the C library's locale and back cost more than the statement itself on short reads.
    long long Execute(const char* sql, const Params& params = {});
    // Runs a query; the recordset is forward-only and reads lazily.
    Recordset Query(const wxString& sql, const Params& params = {});
    Recordset Query(const char* sql, const Params& params = {});
    // A statement of the caller's own for SQL run many times with new values (bulk imports).
    Statement Prepare(const wxString& sql);
    // The first column of the first row, or a null value.
    Value QueryValue(const wxString& sql, const Params& params = {});
    Value QueryValue(const char* sql, const Params& params = {});

    // Begin while a transaction is open throws DbError: transactions do not nest.
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // ATTACH with the path bound; DETACH. The alias must be letters, digits and '_'.
    void Attach(const wxString& path, const wxString& alias);
    void Detach(const wxString& alias);

    // Row writes from a column list, always bound: insert returns the new key (rowid). Column names are
    // compared without regard to case here, so "Surname" and "SURNAME" are one column and the later value is
    // written. The table may be given as "alias.table".
    long long InsertRow(const wxString& table, const ColumnValues& values);
    // Update by key column (or "rowid"); returns rows affected.
    long long UpdateRow(const wxString& table, const ColumnValues& values, const wxString& keyColumn,
                        const Value& key);
    // Update of the rows where every condition column equals its value (bound, compared by the column's
    // collation; a null value matches nothing); returns rows affected, which tells whether a row matched.
    long long UpdateRow(const wxString& table, const ColumnValues& values, const ColumnValues& conditions);
    long long LastInsertId() const;
    long long Changes() const;

    // The collation PELLORAN follows the report language: Swedish order for "FI" and "SE", root otherwise.
    void SetCollationLanguage(const wxString& languageCode);
    // Two texts compared as ORDER BY ... COLLATE PELLORAN compares them (-1, 0, 1); by character code while
    // the connection is closed. For lists the program sorts itself.
    int CompareText(const wxString& a, const wxString& b) const;
    void SetBusyTimeout(int milliseconds);
    // The longest text or blob, in bytes, that the engine stores or reads in one value; it refuses a longer
    // one with a DbError. 0 while the connection is closed. Set lower, it holds for this connection alone.
    size_t LongestValue() const;
    void SetLongestValue(size_t bytes);
    // Keeps the keys of a table of the main database within least to largest (its INTEGER PRIMARY KEY, the
    // rowid, named keyColumn in the error): a statement that gives a row of it a key outside, the next
    // AUTOINCREMENT key included, fails with a DbError of kind KeyOutsideRange naming the table, and no
    // commit succeeds until the transaction it ran in is rolled back (or the savepoint it ran under), so
    // nothing of it reaches the file. Holds until the connection closes; a table named again takes the new
    // range.
    void LimitKeys(const wxString& table, const wxString& keyColumn, long long least, long long largest);
    // Declared column type and width limit are not known to SQLite; the schema gives the widths.
    bool TableExists(const wxString& table);
    bool ColumnExists(const wxString& table, const wxString& column);

    sqlite3* Handle() const;  // for the layer's own parts only

private:
    Recordset QueryUtf8(std::string sql, const Params& params);

    struct Impl;
    std::unique_ptr<Impl> m;
};

// Begins at construction, rolls back at destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void Commit();

private:
    Connection& m_conn;
    bool m_done = false;
};

// One read transaction over many reads (a report run): SQLite then takes its shared lock and checks the file
// once, where every statement outside a transaction would take and leave the lock and read the file's header
// again, and the reads see one state of the file. Other connections cannot commit a write meanwhile, so hold
// it only over work that reads. Nothing is begun inside a transaction already open. Ends with a commit.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& c);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& m_conn;
    bool m_open = false;
};

// True for a database file of the Windows program (its Jet format), which this library cannot read.
bool IsJetFile(const wxString& path);
// The "-wal" file beside a database in rollback-journal mode (header bytes 18 and 19 both 1), empty when
// there is none. SQLite reads such a file as the database's own log and applies it, whichever database wrote
// it; this program never writes one, so it is another program's and would put its pages into this file. A
// database in WAL mode owns its log and gives an empty answer.
wxString ForeignWalFile(const wxString& path);

// Doubles the apostrophes of a text placed into SQL as a literal.
wxString QuoteSql(const wxString& text);
// Escapes the LIKE wildcards % and _ (and the escape character \) so they match themselves;
// use with "LIKE ? ESCAPE '\'".
wxString EscapeLike(const wxString& text);

}  // namespace db
