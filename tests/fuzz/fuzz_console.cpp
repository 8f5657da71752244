// The SQL console's limits: any text run as the person's statement on a family database holding a full-text
// table. Whatever the text, the statement may fail with a database error, but it must not change the main
// database's schema, attach another file, leave a transaction of its own open, or reach the engine's code
// (fts3_tokenizer with a pointer ends the process). Each run is rolled back, so every input meets the same
// database.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/ConsoleStatement.h"

namespace {

wxString Schema(db::Connection& c) {
    return c.QueryValue("SELECT group_concat(type || name || ifnull(sql, ''), '|') FROM main.sqlite_master")
        .AsString();
}

db::Connection& Database() {
    static db::Connection connection;
    if (!connection.IsOpen()) {
        const std::string path = "fuzz-console-" + std::to_string(getpid()) + ".db";
        std::remove(path.c_str());
        connection.Open(wxString::FromUTF8(path), db::Connection::Mode::Create);
        connection.Execute(
            "CREATE TABLE Units (UnitId INTEGER PRIMARY KEY AUTOINCREMENT, Tag TEXT(15), Surname TEXT(50));"
            "CREATE INDEX Units_Surname ON Units (Surname);"
            "CREATE TABLE ViewUnits (ViewId INTEGER, UnitId INTEGER, Value INTEGER);"
            "CREATE VIRTUAL TABLE ft USING fts4(body);"
            "INSERT INTO Units (Tag, Surname) VALUES ('INDI', 'Berg'), ('INDI', 'Ek'), ('NOTE', NULL);"
            "INSERT INTO ft (body) VALUES ('abc def'), ('ghi')");
        // The fuzzer's memory is small: no value the engine builds may grow past a megabyte.
        sqlite3_limit(connection.Handle(), SQLITE_LIMIT_LENGTH, 1 << 20);
    }
    return connection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    db::Connection& c = Database();
    static const wxString schema = Schema(c);
    wxString sql = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    if (sql.empty() && size > 0)
        sql = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    try {
        db::Transaction transaction(c);  // never committed
        db::ConsoleRefusal why;
        db::ConsoleStatement statement(c, sql, &why);
        if (statement.HasMoreStatements())
            return 0;
        // Every statement ends: a recursive one is stopped after some millions of the engine's steps.
        int checks = 0;
        statement.SetStopCheck([&checks] { return ++checks > 2000; });
        try {
            for (int row = 0; row < 1000 && statement.Step(); ++row)
                for (int column = 0; column < statement.ColumnCount(); ++column)
                    statement.Field(column);
        } catch (const db::DbError&) {
        }
        statement.SetStopCheck({});
        if (Schema(c) != schema) {
            std::fprintf(stderr, "the schema changed: %s\n", static_cast<const char*>(Schema(c).utf8_str()));
            std::abort();
        }
        if (c.QueryValue("SELECT count(*) FROM pragma_database_list").AsInt64() > 2) {
            std::fprintf(stderr, "a database was attached\n");
            std::abort();
        }
        if (!c.InTransaction()) {
            std::fprintf(stderr, "the statement ended the console's transaction\n");
            std::abort();
        }
    } catch (const db::DbError&) {
    }
    if (c.InTransaction()) {
        std::fprintf(stderr, "a transaction stayed open\n");
        std::abort();
    }
    return 0;
}
