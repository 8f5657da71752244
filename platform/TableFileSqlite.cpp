// SQLite files read as plain tables, opened read-only with the schema distrusted, as family databases are. A
// column declared BOOLEAN, YESNO or BIT holds yes/no values, as Jet's yes/no columns do.
#include <chrono>
#include <sqlite3.h>

#include "platform/TableFile.h"
#include "platform/db/DbError.h"
#include "platform/db/DbInternal.h"

namespace pf::table_detail {

namespace {

// Opens a SQLite database for reading and hands out its table names, column names and rows through
// the TableFile and TableReader interfaces. Opening first refuses a file that holds more than
// plain tables, and only then is the SqliteFile returned. Reading a table looks its columns up in
// the schema, builds a SELECT from them and gives the prepared statement to a SqliteReader, which
// steps it row by row. Both classes restart one shared StepClock before a step, and the progress
// callback consults that clock and the stop request to interrupt a step that runs too long.
const char kSource[] = "SQLite";

// Makes an SQL identifier, doubling quotes inside the name so that it cannot end early: a"b
// becomes "a""b".
wxString Quote(const wxString& name) {
    wxString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

// BOOL may stand anywhere in the declared type, in upper or lower case, but YESNO and BIT must be
// the whole of it: "bit" matches and "BIT(1)" does not.
bool IsYesNoType(const wxString& declared) {
    const wxString type = declared.Upper();
    return type.Contains("BOOL") || type == "YESNO" || type == "BIT";
}

// When the step in hand began: a stop request ends only a step that has run longer than kStuckMs.
class StepClock {
public:
    void Start() { m_start = std::chrono::steady_clock::now(); }
    bool Stuck() const {
        return std::chrono::steady_clock::now() - m_start > std::chrono::milliseconds(kStuckMs);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The reader owns its statement and finalizes it when it goes. The clock is only borrowed from the
// SqliteFile, so a reader must not outlive the file it came from.
class SqliteReader : public TableReader {
public:
    SqliteReader(sqlite3_stmt* statement, std::vector<bool> yesNo, wxString where, StepClock& clock)
        : m_statement(statement), m_yesNo(std::move(yesNo)), m_where(std::move(where)), m_clock(clock) {}
    ~SqliteReader() override { sqlite3_finalize(m_statement); }

    bool Next(TableRow& row) override {
        m_clock.Start();
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE)
            return false;
        if (rc == SQLITE_INTERRUPT)
            ThrowStopped(kSource, m_where);
        // Nothing is finalized before a throw here, unlike in SqliteFile::Step, because the
        // destructor does it.
        if (rc != SQLITE_ROW)
            throw db::DbError(wxString::FromUTF8(sqlite3_errmsg(sqlite3_db_handle(m_statement))), kSource,
                              m_where, rc);
        // Sized by the columns asked for, not by the statement: when none were asked for, the
        // statement still yields one NULL, and the row comes out empty.
        row.resize(m_yesNo.size());
        for (size_t k = 0; k < m_yesNo.size(); ++k) {
            const int i = static_cast<int>(k);
            // SQLite types each value and not the column, so the cell kind is chosen anew for
            // every row.
            switch (sqlite3_column_type(m_statement, i)) {
                case SQLITE_NULL:
                    row[k].SetNull();
                    break;
                case SQLITE_INTEGER:
                    // Only integers become yes/no values: in a BOOLEAN column 0 is no, 1 and -1
                    // are yes, while a text such as 'Y' stays text.
                    if (m_yesNo[k])
                        row[k].SetYesNo(sqlite3_column_int64(m_statement, i) != 0);
                    else
                        row[k].SetInteger(sqlite3_column_int64(m_statement, i));
                    break;
                case SQLITE_BLOB: {
                    const void* data = sqlite3_column_blob(m_statement, i);
                    const size_t size = static_cast<size_t>(sqlite3_column_bytes(m_statement, i));
                    if (size > kMaxTableValueBytes)
                        throw db::DbError(
                            wxString::Format(wxString::FromUTF8("Ett värde på %zu byte är för stort."), size),
                            kSource, m_where);
                    // SQLite gives a null pointer for a blob of no bytes, so an empty string
                    // stands in for it.
                    row[k].SetBytes(size ? static_cast<const char*>(data) : "", size);
                    break;
                }
                // Text, and floating-point numbers too, which SQLite turns into text here. The
                // text is fetched before its length, since the conversion settles how many bytes
                // there are.
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                    row[k].SetText(text ? text : "",
                                   static_cast<size_t>(sqlite3_column_bytes(m_statement, i)));
                    break;
                }
            }
        }
        return true;
    }

private:
    sqlite3_stmt* m_statement;
    std::vector<bool> m_yesNo;
    wxString m_where;
    StepClock& m_clock;
};

class SqliteFile : public TableFile {
public:
    SqliteFile(sqlite3* db, const wxString& path, StopRequest stop)
        : m_db(db), m_path(path), m_stop(std::move(stop)) {
        // The engine keeps this pointer, so the object must stay at its address while the
        // connection lives. Without a stop request no callback is set, which is why OnProgress may
        // call m_stop unchecked.
        if (m_stop)
            sqlite3_progress_handler(m_db, kStepsBetweenStopChecks, &SqliteFile::OnProgress, this);
    }
    // With close_v2 a statement not yet finalized keeps the connection itself alive until it is.
    ~SqliteFile() override { sqlite3_close_v2(m_db); }

    // A view, a trigger, a virtual table or a computed column is code of the file's own, which reading a
    // table would run: a view that recursed without end grew to gigabytes, and a pattern match in a computed
    // column can keep one step of the engine busy beyond any stop. Plain tables have none of them.
    void RefuseOwnQueries() {
        // One row is enough to refuse the file, hence LIMIT 1. The second half finds columns
        // marked as hidden or generated and names them as table.column.
        sqlite3_stmt* statement = Prepare(
            "SELECT type, name FROM sqlite_master WHERE type IN ('view', 'trigger') OR (type = 'table' AND "
            "sql LIKE 'CREATE VIRTUAL%') UNION ALL SELECT 'computed column', m.name || '.' || c.name FROM "
            "sqlite_master AS m, pragma_table_xinfo(m.name) AS c WHERE m.type = 'table' AND c.hidden <> 0 "
            "LIMIT 1");
        const bool found = Step(statement);
        // Copied before the finalize, which frees the text that the statement owns.
        const wxString type = found ? Text(statement, 0) : wxString();
        const wxString name = found ? Text(statement, 1) : wxString();
        sqlite3_finalize(statement);
        if (!found)
            return;
        const wxString kind = type == "view"      ? wxS("vyn")
                              : type == "trigger" ? wxS("utlösaren")
                              : type == "table"   ? wxS("den virtuella tabellen")
                                                  : wxString::FromUTF8("den beräknade kolumnen");
        // SQLite reported no error here; the code is chosen so that the refusal carries the one
        // for a file that is not a database.
        throw db::DbError(wxString::Format(wxString::FromUTF8("Filen innehåller %s \"%s\", som en fil med "
                                                              "enbart tabeller inte har."),
                                           kind, name),
                          kSource, m_path, SQLITE_NOTADB);
    }

    std::vector<wxString> TableNames() override {
        std::vector<wxString> names;
        // Leaves out SQLite's internal tables. The escape makes the underscore literal; unescaped
        // it would match any character and also hide a table named sqlite1data.
        sqlite3_stmt* statement = Prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\' ORDER BY rowid");
        while (Step(statement))
            names.push_back(
                wxString::FromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        return names;
    }

    std::vector<wxString> ColumnNames(const wxString& table) override {
        std::vector<wxString> names, types;
        Columns(table, names, types);
        return names;
    }

    std::unique_ptr<TableReader> Read(const wxString& table, const std::vector<wxString>& columns) override {
        std::vector<wxString> names, types;
        Columns(table, names, types);
        // The indexes point into names and types alike. With columns a BOOLEAN and b TEXT, chosen
        // {1, 0} gives SELECT "b", "a" and yesNo {false, true}, so flags follow the order of the
        // SELECT.
        const std::vector<int> chosen = ChooseColumns(names, columns, table, kSource, m_path);
        wxString sql = "SELECT ";
        std::vector<bool> yesNo;
        for (size_t k = 0; k < chosen.size(); ++k) {
            sql += (k ? ", " : "") + Quote(names[chosen[k]]);
            yesNo.push_back(IsYesNoType(types[chosen[k]]));
        }
        // A SELECT needs at least one expression; NULL keeps one result per table row, so rows can
        // still be counted.
        if (chosen.empty())
            sql += "NULL";
        sql += " FROM " + Quote(table);
        sqlite3_stmt* statement = Prepare(sql);
        return std::make_unique<SqliteReader>(statement, std::move(yesNo), m_path + ", " + table, m_clock);
    }

private:
    void Columns(const wxString& table, std::vector<wxString>& names, std::vector<wxString>& types) {
        const std::vector<wxString> tables = TableNames();
        const int index = FindName(tables, table);
        if (index < 0)
            throw db::DbError(wxString::Format("Filen har ingen tabell %s.", table), kSource, m_path);
        sqlite3_stmt* statement = Prepare("PRAGMA table_info(" + Quote(tables[index]) + ")");
        while (Step(statement)) {
            names.push_back(
                wxString::FromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            types.push_back(wxString::FromUTF8(type ? type : ""));
        }
        sqlite3_finalize(statement);
    }

    // The caller owns the statement returned. A failure leaves none to finalize, and the error
    // carries the SQL text as its detail instead of the path.
    sqlite3_stmt* Prepare(const wxString& sql) {
        sqlite3_stmt* statement = nullptr;
        const std::string utf8 = sql.utf8_string();
        const int rc =
            sqlite3_prepare_v2(m_db, utf8.c_str(), static_cast<int>(utf8.size()), &statement, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError(wxString::FromUTF8(sqlite3_errmsg(m_db)), kSource, sql, rc);
        return statement;
    }

    static wxString Text(sqlite3_stmt* statement, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return wxString::FromUTF8(text ? text : "");
    }

    // Every few thousand instructions of the engine: a statement that runs long is ended on a stop request.
    static constexpr int kStepsBetweenStopChecks = 10000;
    // A nonzero result makes the running sqlite3_step return SQLITE_INTERRUPT. The clock is asked
    // first, so the stop request is not called during short steps.
    static int OnProgress(void* file) {
        const SqliteFile& self = *static_cast<SqliteFile*>(file);
        return self.m_clock.Stuck() && self.m_stop() ? 1 : 0;
    }

    // True for a row, false at the end. Before throwing it finalizes the statement itself, so
    // callers finalize only after a normal return and must not do so again on an exception.
    bool Step(sqlite3_stmt* statement) {
        m_clock.Start();
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_INTERRUPT) {
            sqlite3_finalize(statement);
            ThrowStopped(kSource, m_path);
        }
        if (rc != SQLITE_DONE) {
            // Taken before the finalize, as later calls on the connection may replace the message.
            const wxString message = wxString::FromUTF8(sqlite3_errmsg(m_db));
            sqlite3_finalize(statement);
            throw db::DbError(message, kSource, m_path, rc);
        }
        return false;
    }

    sqlite3* m_db;
    wxString m_path;
    StopRequest m_stop;
    StepClock m_clock;
};

}  // namespace

std::unique_ptr<TableFile> OpenSqliteTableFile(const wxString& path, StopRequest stop) {
    // A file is read by one thread at a time, so the connection takes no lock of its own around every value
    // read (a row of notices cost thirty).
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.utf8_string().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK || !db::detail::DistrustSchema(db)) {
        // SQLite usually gives a handle even when opening fails, and it must be closed; it is null
        // only when memory ran out. The message is copied before the close.
        const wxString message = db ? wxString::FromUTF8(sqlite3_errmsg(db)) : wxString("out of memory");
        sqlite3_close_v2(db);
        // When the open succeeded but DistrustSchema failed, rc is still SQLITE_OK, so another
        // code is put in to keep the error from carrying success.
        throw db::DbError(message, kSource, path, rc == SQLITE_OK ? SQLITE_MISUSE : rc);
    }
    // No value the reader takes is larger, so nothing the file computes may grow beyond it either.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(kMaxTableValueBytes + 1024));
    // From here the object owns the connection, so a refusal thrown by the next call closes it.
    auto file = std::make_unique<SqliteFile>(db, path, std::move(stop));
    file->RefuseOwnQueries();
    return file;
}

}  // namespace pf::table_detail
