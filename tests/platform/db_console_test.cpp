// The console statement: the person's SQL runs one statement at a time, and what would reach past the
// database or break the program's own use of the connection is refused before anything runs.
#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "platform/db/ConsoleStatement.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

class DbConsole : public ::testing::Test {
protected:
    void SetUp() override {
        conn.Open(home.File("family.plb"), db::Connection::Mode::Create);
        conn.Execute("CREATE TABLE Units (UnitId INTEGER PRIMARY KEY, Surname TEXT)");
        conn.Execute("INSERT INTO Units VALUES (1, 'Berg'), (2, 'Ek')");
    }
    long long Units() { return conn.QueryValue("SELECT count(*) FROM Units").AsInt64(); }

    // Declared before conn, so conn is destroyed first and lets go of its file while the temporary
    // home still exists.
    testing_support::TempHome home;
    db::Connection conn;
};

TEST_F(DbConsole, RefusesWhatReachesPastTheDatabase) {
    // %s and %c in the patterns below become these two paths. Neither file exists beforehand, so
    // the copy turning up would show that VACUUM INTO ran.
    const wxString other = home.File("x.plb");
    const wxString copy = home.File("y.plb");
    const char* const refused[] = {
        "attach '%s' as x",
        "detach database main",
        "vacuum",
        "vacuum into '%c'",
        "create trigger t after insert on Units begin delete from Units; end",
        "create temp trigger t after insert on Units begin delete from Units; end",
        "create view v as select 1",
        "create temporary view v as select 1",
        "pragma writable_schema=1",
        "PRAGMA main.user_version = 7",
        "pragma journal_mode(wal)",
        "begin",
        "commit",
        "savepoint s",
    };
    for (const char* pattern : refused) {
        wxString sql = pattern;
        sql.Replace("%s", other);
        sql.Replace("%c", copy);
        // The refusal may come from the constructor or from Step(). Stepping to the end gives a
        // statement let through by mistake its whole effect, which the checks below would then
        // see.
        try {
            db::ConsoleStatement statement(conn, sql);
            while (statement.Step()) {
            }
            ADD_FAILURE() << "ran: " << sql;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Kind(), db::ErrorKind::Refused) << sql << ": " << e.Message();
        }
        EXPECT_FALSE(wxFileExists(copy)) << sql;
        EXPECT_FALSE(conn.InTransaction()) << sql;
    }
    EXPECT_EQ(conn.QueryValue("PRAGMA user_version").AsInt(), 0);
    EXPECT_EQ(conn.QueryValue("SELECT count(*) FROM sqlite_master WHERE type IN ('view', 'trigger')").AsInt(),
              0);
    // Loading code into the engine stays off.
    EXPECT_THROW(db::ConsoleStatement(conn, "select load_extension('libx')").Step(), db::DbError);
}

TEST_F(DbConsole, RefusesSchemaChangesVacuumAndTheEnginesFunctionsAndSaysWhich) {
    conn.Execute(
        "CREATE TABLE Notices (NoticeId INTEGER PRIMARY KEY); CREATE INDEX Units_Surname ON Units (Surname)");
    using Kind = db::ConsoleRefusal::Kind;
    // The name is the table as the schema spells it, so "drop table units" gives Units, and a
    // statement on an index gives the index's table. For a function it is the name in lower case;
    // vacuum and attach leave it empty.
    const struct {
        const char* sql;
        Kind kind;
        const char* name;
    } cases[] = {
        {"drop table units", Kind::Schema, "Units"},
        {"DROP TABLE main.Notices", Kind::Schema, "Notices"},
        {"alter table Units rename to Gone", Kind::Schema, "Units"},
        {"alter table Units add column x", Kind::Schema, "Units"},
        {"create table New (a)", Kind::Schema, "New"},
        {"create index i on Units (UnitId)", Kind::Schema, "Units"},
        {"drop index Units_Surname", Kind::Schema, "Units"},
        {"vacuum main", Kind::Vacuum, ""},
        {" /* x */ VACUUM", Kind::Vacuum, ""},
        {"select fts3_tokenizer('simple', x'4141414141414141')", Kind::EngineFunction, "fts3_tokenizer"},
        {"select FTS3_TOKENIZER('simple')", Kind::EngineFunction, "fts3_tokenizer"},
        {"select load_extension('libx')", Kind::EngineFunction, "load_extension"},
        {"attach 'x' as x", Kind::Limits, ""},
    };
    const wxString schema = conn.QueryValue("SELECT group_concat(sql) FROM sqlite_master").AsString();
    for (const auto& c : cases) {
        db::ConsoleRefusal why;
        try {
            // The reason is filled in although the constructor throws: these statements are
            // refused before a first Step().
            db::ConsoleStatement statement(conn, c.sql, &why);
            ADD_FAILURE() << "prepared: " << c.sql;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Kind(), db::ErrorKind::Refused) << c.sql;
        }
        EXPECT_EQ(why.kind, c.kind) << c.sql;
        EXPECT_EQ(why.name, c.name) << c.sql;
    }
    EXPECT_EQ(conn.QueryValue("SELECT group_concat(sql) FROM sqlite_master").AsString(), schema);
    // The person's own temporary tables pass.
    for (const char* sql : {"create temp table t (a)", "create index temp.i on t (a)", "drop table temp.t"}) {
        // Each statement runs to its end before the next is prepared: the index needs table t, and
        // the drop comes last.
        db::ConsoleStatement statement(conn, sql);
        EXPECT_FALSE(statement.Step()) << sql;
    }
}

TEST_F(DbConsole, NamesTheTablesAStatementDeletesFrom) {
    conn.Execute("CREATE TEMP TABLE Scratch (a)");
    const struct {
        const char* sql;
        const char* tables;
    } cases[] = {
        {"delete from units", "Units"},
        {"delete from Units where UnitId in (select UnitId from Units)", "Units"},
        {"with x as (select 1) delete from main.Units where UnitId = 9", "Units"},
        {"delete from Scratch", ""},
        {"update Units set Surname = null", ""},
        {"select * from Units", ""},
    };
    // The list is known once the statement is prepared, without a Step(), which is why both rows
    // are still there at the end. A table is named once even if a subquery reads it too, and
    // temporary tables are left out.
    for (const auto& c : cases) {
        db::ConsoleStatement statement(conn, c.sql);
        wxString tables;
        for (const wxString& table : statement.DeletedTables())
            tables += (tables.empty() ? "" : ",") + table;
        EXPECT_EQ(tables, c.tables) << c.sql;
    }
    EXPECT_EQ(Units(), 2);
}

TEST_F(DbConsole, ReadingPragmasAndTheProgramsOwnStatementsPass) {
    // Brackets alone do not decide: table_info(Units) reads and passes, while journal_mode(wal) is
    // refused in the first test.
    for (const char* sql : {"pragma user_version", "pragma table_info(Units)", "pragma integrity_check"}) {
        db::ConsoleStatement statement(conn, sql);
        EXPECT_TRUE(statement.Step()) << sql;
    }
    // Console SQL may not create a view, yet conn itself does so while this statement is alive:
    // the ban covers the console's statements, not the connection.
    db::ConsoleStatement statement(conn, "select 1");
    conn.Execute("CREATE VIEW Own AS SELECT 1");  // while a console statement lives
    EXPECT_TRUE(conn.TableExists("Own"));
}

TEST_F(DbConsole, OneStatementAtATime) {
    {
        // A second statement makes Step() throw before the first one gives a row, so a delete
        // hidden behind a select cannot slip past the caller.
        db::ConsoleStatement statement(conn, "select 1; delete from Units");
        EXPECT_TRUE(statement.HasMoreStatements());
        EXPECT_THROW(statement.Step(), db::DbError);
    }
    EXPECT_EQ(Units(), 2);
    // Comments, blanks and lone semicolons after the first statement do not count as more
    // statements.
    db::ConsoleStatement trailing(conn, "delete from Units where 1=0; -- done\n ; /* end */");
    EXPECT_FALSE(trailing.HasMoreStatements());
    EXPECT_TRUE(db::ConsoleStatement(conn, " -- only a note").IsEmpty());
}

TEST_F(DbConsole, ReadOnlyIsSQLitesJudgementNotTheFirstWord) {
    // Neither the first word nor the column count settles it: a WITH may lead into a delete, an
    // update matching no row is still a write, and a delete with RETURNING has a column. Nothing
    // is stepped, so both rows stay.
    const struct {
        const char* sql;
        bool readOnly;
        int columns;
    } cases[] = {
        {" select Surname from Units", true, 1},
        {"with x as (select 1) select * from x", true, 1},
        {"with x as (select 1) delete from Units", false, 0},
        {"update Units set Surname = 'Ek' where 1=0", false, 0},
        {"delete from Units returning UnitId", false, 1},
    };
    for (const auto& c : cases) {
        db::ConsoleStatement statement(conn, c.sql);
        EXPECT_EQ(statement.IsReadOnly(), c.readOnly) << c.sql;
        EXPECT_EQ(statement.ColumnCount(), c.columns) << c.sql;
    }
    EXPECT_EQ(Units(), 2);
}

TEST_F(DbConsole, CountsTheRowsItChangedAndStopsWhenAsked) {
    db::ConsoleStatement update(conn, "update Units set Surname = 'Ek'");
    EXPECT_FALSE(update.Step());
    // Both rows count, although one already had the surname Ek: SQLite counts the rows an update
    // matches, not the values that differ.
    EXPECT_EQ(update.Changes(), 2);

    // The recursion has no end and count(*) gives no row until it does, so Step() can come back
    // only through the stop check, which answers true on its fourth call.
    db::ConsoleStatement endless(
        conn, "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c");
    int checks = 0;
    endless.SetStopCheck([&checks] { return ++checks > 3; });
    try {
        endless.Step();
        ADD_FAILURE() << "not stopped";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Kind(), db::ErrorKind::Interrupted) << e.Message();
    }
}

}  // namespace
