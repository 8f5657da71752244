/*
 * Adds sources and groups to the database an import fills, sets indexes aside and makes them
 * again, and deletes relations that lack a unit. The statements DropSecondaryIndexes returns are
 * the only record of the dropped indexes here, so the caller holds them until one of the two
 * restore functions has run them. The find-or-add functions show a database error and return 0,
 * while the others let it reach the caller. No function here opens a transaction, so grouping the
 * steps is up to the caller.
 */
#include "family/ImportWrites.h"

#include <algorithm>

#include "core/Utilities.h"
#include "platform/db/Connection.h"

long FindOrAddSource(db::Connection& connection, const wxString& note) {
    try {
        wxString key = GetFirstLine(note);
        // Only a short one-line note is worth looking up; longer ones are always stored anew.
        if (key == note && key.Find('\'') == wxNOT_FOUND) {
            db::Recordset rs = connection.Query(
                "SELECT SourceId, SourceNote FROM Sources WHERE SourceNote LIKE ? ESCAPE '\\'",
                {db::EscapeLike(key) + "%"});
            while (!rs.IsEOF()) {
                // LIKE with the trailing % also finds longer notes: a search for "Parish book"
                // brings back "Parish book 1850" too. Only a row equal in full, ignoring case, is
                // reused.
                if (rs.Field("SourceNote").AsString().IsSameAs(note, false))
                    return rs.Field("SourceId").AsInt();
                rs.MoveNext();
            }
        }
        db::ColumnValues values;
        values.Set("SourceNote", db::Value::TextOrNull(note));
        return static_cast<long>(connection.InsertRow("Sources", values));
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }
}

long FindOrAddGroup(db::Connection& connection, const wxString& name) {
    try {
        db::Value id = connection.QueryValue("SELECT GroupId FROM Groups WHERE Name = ?", {name});
        if (id.AsInt() > 0)
            return id.AsInt();
        db::ColumnValues values;
        values.Set("Name", name);
        return static_cast<long>(connection.InsertRow("Groups", values));
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }
}

std::vector<wxString> DropSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& tables,
                                           const std::vector<wxString>& keep) {
    wxString list;
    db::Params params;
    for (const wxString& table : tables) {
        // One placeholder per table, so three tables give "?, ?, ?", in step with params.
        list += list.empty() ? "?" : ", ?";
        params.push_back(table);
    }
    std::vector<wxString> names, statements;
    // SQLite keeps no sql text for the indexes it makes itself for UNIQUE and PRIMARY KEY
    // constraints, and they cannot be dropped, so they are passed over. The names are gathered
    // first, so that no index is dropped while sqlite_master is still being read.
    for (db::Recordset rs =
             connection.Query("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                              "NOT NULL AND tbl_name IN (" +
                                  list + ") ORDER BY rowid",
                              params);
         !rs.IsEOF(); rs.MoveNext()) {
        if (std::find(keep.begin(), keep.end(), rs.Field(0).AsString()) != keep.end())
            continue;
        names.push_back(rs.Field(0).AsString());
        statements.push_back(rs.Field(1).AsString());
    }
    for (wxString name : names) {
        // A quote inside a quoted name is written twice: a"b becomes "a""b".
        name.Replace("\"", "\"\"");
        connection.Execute("DROP INDEX \"" + name + "\"");
    }
    return statements;
}

void RestoreSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& statements) {
    for (const wxString& sql : statements)
        connection.Execute(sql);
}

void RestoreLargeSecondaryIndexes(db::Connection& connection, const std::vector<wxString>& statements) {
    // A sorter run is as large as the page cache, which may outgrow its size while it holds pages not yet
    // written (cache_spill off), so the small size costs no early writes; the runs are kept in memory.
    struct Setting {
        const char* name;
        const char* during;
        wxString before;
    };
    Setting settings[] = {
        {"cache_spill", "0", {}}, {"cache_size", "-2048", {}}, {"temp_store", "2", {}}, {"threads", "4", {}}};
    // Every old value is read before the first setting changes, so a failure at any later point
    // has all four to put back.
    for (Setting& s : settings)
        s.before = connection.QueryValue(wxString("PRAGMA ") + s.name).AsString();
    auto set = [&connection](const Setting& s, const wxString& value) {
        connection.Execute(wxString("PRAGMA ") + s.name + " = " + value);
    };
    try {
        for (const Setting& s : settings)
            set(s, s.during);
        RestoreSecondaryIndexes(connection, statements);
    } catch (const db::DbError&) {
        for (const Setting& s : settings)
            set(s, s.before);
        throw;
    }
    for (const Setting& s : settings)
        set(s, s.before);
}

namespace {

// Names come from the program's own lists, never from a file; the quotes keep any of them a plain name.
wxString Quoted(const wxString& name) {
    return "\"" + name + "\"";
}

}  // namespace

std::vector<wxString> ColumnsWithoutDefault(db::Connection& connection, const wxString& table) {
    std::vector<wxString> columns;
    // A column declared DEFAULT NULL has the text NULL as its dflt_value, not a null, and is
    // therefore not listed.
    for (db::Recordset info = connection.Query(
             "SELECT name FROM pragma_table_info(?) WHERE dflt_value IS NULL AND pk = 0", {table});
         !info.IsEOF(); info.MoveNext())
        columns.push_back(info.Field(0).AsString());
    return columns;
}

bool HasRowWithKey(db::Connection& connection, const wxString& table, const wxString& keyColumn,
                   long long key) {
    // SELECT 1 gives a non-null value for any row found, so null means no row.
    return !connection
                .QueryValue("SELECT 1 FROM " + Quoted(table) + " WHERE " + Quoted(keyColumn) + " = ?", {key})
                .IsNull();
}

int RemoveOrphanRelations(db::Connection& connection) {
    long long removed = connection.Execute(
        "DELETE FROM Relations WHERE NOT EXISTS (SELECT 1 FROM Units WHERE Units.UnitId = "
        "Relations.UnitIdA)");
    // A relation with both units missing went with the first statement, so it is counted once.
    removed += connection.Execute(
        "DELETE FROM Relations WHERE NOT EXISTS (SELECT 1 FROM Units WHERE Units.UnitId = "
        "Relations.UnitIdB)");
    return static_cast<int>(removed);
}
