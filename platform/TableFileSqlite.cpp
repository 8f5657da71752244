// SQLite files read as plain tables, opened read-only. A column declared BOOLEAN, YESNO or BIT holds yes/no
// values, as Jet's yes/no columns do.
#include <sqlite3.h>

#include "platform/TableFile.h"
#include "platform/db/DbError.h"

namespace pf::table_detail {

namespace {

const char kSource[] = "SQLite";

wxString Quote(const wxString& name) {
    wxString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

bool IsYesNoType(const wxString& declared) {
    const wxString type = declared.Upper();
    return type.Contains("BOOL") || type == "YESNO" || type == "BIT";
}

class SqliteReader : public TableReader {
public:
    SqliteReader(sqlite3_stmt* statement, std::vector<bool> yesNo, wxString where)
        : m_statement(statement), m_yesNo(std::move(yesNo)), m_where(std::move(where)) {}
    ~SqliteReader() override { sqlite3_finalize(m_statement); }

    bool Next(TableRow& row) override {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            throw db::DbError(wxString::FromUTF8(sqlite3_errmsg(sqlite3_db_handle(m_statement))), kSource,
                              m_where, rc);
        row.resize(m_yesNo.size());
        for (size_t k = 0; k < m_yesNo.size(); ++k) {
            const int i = static_cast<int>(k);
            switch (sqlite3_column_type(m_statement, i)) {
                case SQLITE_NULL:
                    row[k] = TableCell();
                    break;
                case SQLITE_INTEGER:
                    row[k] = m_yesNo[k] ? TableCell::YesNo(sqlite3_column_int64(m_statement, i) != 0)
                                        : TableCell::Integer(sqlite3_column_int64(m_statement, i));
                    break;
                case SQLITE_BLOB: {
                    const void* data = sqlite3_column_blob(m_statement, i);
                    const size_t size = static_cast<size_t>(sqlite3_column_bytes(m_statement, i));
                    if (size > kMaxTableValueBytes)
                        throw db::DbError(wxString::Format("A value of %zu bytes is too large.", size),
                                          kSource, m_where);
                    row[k] = TableCell::Bytes(size ? std::string(static_cast<const char*>(data), size)
                                                   : std::string());
                    break;
                }
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                    row[k] = TableCell::Text(std::string(
                        text ? text : "", static_cast<size_t>(sqlite3_column_bytes(m_statement, i))));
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
};

class SqliteFile : public TableFile {
public:
    SqliteFile(sqlite3* db, const wxString& path) : m_db(db), m_path(path) {}
    ~SqliteFile() override { sqlite3_close_v2(m_db); }

    std::vector<wxString> TableNames() override {
        std::vector<wxString> names;
        sqlite3_stmt* statement = Prepare(
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' "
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
        const std::vector<int> chosen = ChooseColumns(names, columns, table, kSource, m_path);
        wxString sql = "SELECT ";
        std::vector<bool> yesNo;
        for (size_t k = 0; k < chosen.size(); ++k) {
            sql += (k ? ", " : "") + Quote(names[chosen[k]]);
            yesNo.push_back(IsYesNoType(types[chosen[k]]));
        }
        if (chosen.empty())
            sql += "NULL";
        sql += " FROM " + Quote(table);
        sqlite3_stmt* statement = Prepare(sql);
        return std::make_unique<SqliteReader>(statement, std::move(yesNo), m_path + ", " + table);
    }

private:
    void Columns(const wxString& table, std::vector<wxString>& names, std::vector<wxString>& types) {
        const std::vector<wxString> tables = TableNames();
        const int index = FindName(tables, table);
        if (index < 0)
            throw db::DbError(wxString::Format("The file has no table %s.", table), kSource, m_path);
        sqlite3_stmt* statement = Prepare("PRAGMA table_info(" + Quote(tables[index]) + ")");
        while (Step(statement)) {
            names.push_back(
                wxString::FromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            types.push_back(wxString::FromUTF8(type ? type : ""));
        }
        sqlite3_finalize(statement);
    }

    sqlite3_stmt* Prepare(const wxString& sql) {
        sqlite3_stmt* statement = nullptr;
        const std::string utf8 = sql.utf8_string();
        const int rc =
            sqlite3_prepare_v2(m_db, utf8.c_str(), static_cast<int>(utf8.size()), &statement, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError(wxString::FromUTF8(sqlite3_errmsg(m_db)), kSource, sql, rc);
        return statement;
    }

    bool Step(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE) {
            const wxString message = wxString::FromUTF8(sqlite3_errmsg(m_db));
            sqlite3_finalize(statement);
            throw db::DbError(message, kSource, m_path, rc);
        }
        return false;
    }

    sqlite3* m_db;
    wxString m_path;
};

}  // namespace

std::unique_ptr<TableFile> OpenSqliteTableFile(const wxString& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.utf8_string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const wxString message = db ? wxString::FromUTF8(sqlite3_errmsg(db)) : wxString("out of memory");
        sqlite3_close_v2(db);
        throw db::DbError(message, kSource, path, rc);
    }
    return std::make_unique<SqliteFile>(db, path);
}

}  // namespace pf::table_detail
