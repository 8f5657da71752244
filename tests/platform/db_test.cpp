/*
 * Exercises the SQLite layer on real files: value conversions, queries, row writes, prepared
 * statements, transactions, key limits, attached files, the added text functions and collation,
 * and the rules applied at opening. Tests built on DbTest get an empty database in a temporary
 * home through one connection; the DbOpen tests and the one for a moved file open their own, since
 * opening or replacing the file is what they check. SQL goes in through Query, Execute or Prepare,
 * results come back as a Recordset, Statement or Value, and failures arrive as a DbError whose
 * kind, code and texts are read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/db/Savepoint.h"
#include "tests/common/TestSupport.h"

using db::Connection;
using db::DbError;
using db::ErrorKind;
using db::Value;

namespace {

// A fresh database file in a temporary HOME, opened for writing.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { conn.Open(home.File("test.plb"), Connection::Mode::Create); }

    // Gives the first field of each row as text, in the order the query returns them. A Recordset
    // stands on its first row as soon as Query() returns, so the loop tests IsEOF() before it
    // moves.
    std::vector<wxString> Column(const wxString& sql, const db::Params& params = {}) {
        std::vector<wxString> out;
        for (db::Recordset rs = conn.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
            out.push_back(db::VariantToString(rs.Field(0)));
        return out;
    }

    // Declared before conn so that conn is destroyed first, while the directory of its file is
    // still there.
    testing_support::TempHome home;
    Connection conn;
};

// Binary mode and a std::string keep zero bytes and line ends as given; a file already at the path
// is overwritten.
void WriteFile(const wxString& path, const std::string& bytes) {
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << bytes;
}

}  // namespace

TEST(DbValue, ConversionsFollowTheVariantRules) {
    // An integer's type follows its size, not its C++ type: 42LL is an Int and 5000000000 an
    // Int64. Read as an int, a larger value stops at INT_MAX or INT_MIN and does not wrap. Texts,
    // dates and doubles are not converted to integers: both "12" and 2.5 give 0.
    struct Case {
        Value value;
        Value::Type type;
        int asInt;
        long long asInt64;
        const char* asString;
    };
    const Case cases[] = {
        {Value(), Value::Type::Null, 0, 0, ""},
        {Value(42), Value::Type::Int, 42, 42, "42"},
        {Value(42LL), Value::Type::Int, 42, 42, "42"},
        {Value(-7L), Value::Type::Int, -7, -7, "-7"},
        {Value(5000000000LL), Value::Type::Int64, INT_MAX, 5000000000LL, "5000000000"},
        {Value(-5000000000LL), Value::Type::Int64, INT_MIN, -5000000000LL, "-5000000000"},
        {Value(2.5), Value::Type::Double, 0, 0, "2.5"},
        {Value("12"), Value::Type::Text, 0, 0, "12"},
        {Value(static_cast<const char*>(nullptr)), Value::Type::Null, 0, 0, ""},
        {Value::Date(wxDateTime(7, wxDateTime::Mar, 2001, 8, 9, 10)), Value::Type::Date, 0, 0,
         "2001-03-07 08:09:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(db::VariantToInt(c.value), c.asInt);
        EXPECT_EQ(c.value.AsInt64(), c.asInt64);
        EXPECT_EQ(db::VariantToString(c.value), wxString::FromUTF8(c.asString));
    }
    EXPECT_EQ(Value(42LL), Value(42));
    EXPECT_EQ(Value(std::string("Åsa")).AsString(), wxString::FromUTF8("Åsa"));
    EXPECT_EQ(Value(size_t{5000000000}).AsInt64(), 5000000000LL);
    EXPECT_EQ(Value("Åsa").AsString(), wxString::FromUTF8("Åsa"));
}

TEST(DbValue, DateTextsParseStrictly) {
    EXPECT_EQ(Value("1999-12-31 23:59:58").AsDateTime(), wxDateTime(31, wxDateTime::Dec, 1999, 23, 59, 58));
    EXPECT_EQ(Value("2000-02-29").AsDateTime(), wxDateTime(29, wxDateTime::Feb, 2000));
    // A bad text gives an invalid wxDateTime, not an exception. 1999 is no leap year while 2000
    // above is one, a month needs two digits, and an hour of 25 spoils the whole value.
    for (const char* bad : {"1999-02-29", "1999-13-01", "1999-1-01", "abc", "", "1999-01-01 25:00:00"})
        EXPECT_FALSE(Value(bad).AsDateTime().IsValid()) << bad;
    EXPECT_FALSE(Value(20000101).AsDateTime().IsValid());
}

TEST(DbText, QuoteSqlAndEscapeLike) {
    // Quotes are doubled one by one, so a pair becomes four; the quotes around the text are left
    // to the caller.
    EXPECT_EQ(db::QuoteSql("O'Brien ''x"), "O''Brien ''''x");
    // The backslash is the escape character and so has to be escaped itself: 50%_a\b becomes
    // 50\%\_a\\b.
    EXPECT_EQ(db::EscapeLike("50%_a\\b"), "50\\%\\_a\\\\b");
}

TEST_F(DbTest, IntegersComeBackAsIntWhenTheyFit) {
    conn.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, big BIGINT, r REAL, s TEXT, b BLOB)");
    conn.Execute(
        "INSERT INTO t (big, r, s, b) VALUES (5000000000, 1.5, 'x', x'C3A5'), (7, NULL, NULL, NULL)");
    Value count = conn.QueryValue("SELECT count(*) AS luku FROM t");
    EXPECT_EQ(count.GetType(), Value::Type::Int);
    EXPECT_EQ(db::VariantToInt(count), 2);

    db::Recordset rs = conn.Query("SELECT big, r, s, b FROM t ORDER BY id");
    // The integer type is chosen by the value in the row and not by the column: big is Int64 here
    // and Int in the next row, where it holds 7.
    EXPECT_EQ(rs.Field("big").GetType(), Value::Type::Int64);
    EXPECT_EQ(rs.Field("big").AsInt64(), 5000000000LL);
    EXPECT_EQ(rs.Field("r").GetType(), Value::Type::Double);
    EXPECT_EQ(rs.Field("s").GetType(), Value::Type::Text);
    EXPECT_EQ(rs.Field("b").AsString(), wxString::FromUTF8("å"));
    // A text read without a Value gives what the Value's text would.
    for (int i = 0; i < rs.FieldCount(); ++i)
        EXPECT_EQ(rs.FieldText(i), rs.Field(i).AsString()) << i;
    rs.MoveNext();
    EXPECT_EQ(rs.Field("big").GetType(), Value::Type::Int);
    EXPECT_TRUE(rs.Field("r").IsNull());
    EXPECT_EQ(rs.FieldText(1), "");
    // Four columns have the indexes 0 to 3. A wrong index throws, unlike the NULL just read, which
    // gives an empty text.
    EXPECT_THROW(rs.FieldText(4), DbError);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    rs.MoveNext();  // past the end stays at the end
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_THROW(rs.Field(0), DbError);
}

TEST_F(DbTest, FieldsAreFoundByNameWithoutRegardToCase) {
    conn.Execute("CREATE TABLE Units (UnitId INTEGER, Name TEXT)");
    conn.Execute("INSERT INTO Units VALUES (3, 'a')");
    // The third column also matches the name unitid but holds 4, so a lookup that took the last
    // match would show.
    db::Recordset rs = conn.Query("SELECT UnitId, Name, UnitId + 1 AS UNITID FROM Units");
    EXPECT_EQ(rs.Field("unitid").AsInt(), 3);  // the first match wins
    EXPECT_EQ(rs["NAME"].AsString(), "a");
    // FieldIndex() answers -1 for an unknown name, while Field() throws for the same name and for
    // an index past the last column.
    EXPECT_EQ(rs.FieldIndex("nosuch"), -1);
    EXPECT_THROW(rs.Field("nosuch"), DbError);
    EXPECT_THROW(rs.Field(3), DbError);
    EXPECT_EQ(rs.FieldName(1), "Name");
    // Names held in program text, ASCII or not, are looked up the same way.
    EXPECT_EQ(rs.FieldIndex(wxString("nAmE")), 1);
    db::Recordset wide =
        conn.Query(wxString::FromUTF8("SELECT Name AS \"Född\", UnitId AS \"Ålder\" FROM Units"));
    // Ö and ö have to match too, so the folding of names cannot stop at ASCII.
    EXPECT_EQ(wide.FieldIndex(wxString::FromUTF8("FÖDD")), 0);
    EXPECT_EQ(wide.Field(wxString::FromUTF8("ålder")).AsInt(), 3);
    EXPECT_EQ(wide.FieldName(0), wxString::FromUTF8("Född"));
    EXPECT_EQ(wide.FieldIndex("F"), -1);  // a prefix is no match

    db::Recordset empty = conn.Query("SELECT UnitId FROM Units WHERE UnitId = ?", {99});
    // A result without rows still knows its columns. QueryValue() turns the lack of a row into
    // Null, so its caller cannot tell that from a NULL in the field.
    EXPECT_TRUE(empty.IsEOF());
    EXPECT_EQ(empty.FieldCount(), 1);
    EXPECT_TRUE(conn.QueryValue("SELECT UnitId FROM Units WHERE 0").IsNull());
}

TEST_F(DbTest, RowWritesBindEveryValue) {
    conn.Execute(
        "CREATE TABLE Persons (PersonId INTEGER PRIMARY KEY AUTOINCREMENT, Tag TEXT, Surname TEXT, "
        "Born TEXT)");
    db::ColumnValues first;
    first.Set("Tag", "A1");
    first.Set("Surname", "Nieminen");
    first.Set("Surname", "O'Brien");  // the later value wins
    EXPECT_EQ(conn.InsertRow("Persons", first), 1);

    db::ColumnValues second;
    second.Set("Tag", "A2");
    second.Set("SURNAME", "x");
    // Column names in ColumnValues ignore case, so this replaces the value set under SURNAME. The
    // text is bound and not pasted into the SQL, so its quote and semicolons are stored as data,
    // as the read further down shows.
    second.Set("Surname", "Robert'); DROP TABLE Persons; --");
    second.Set("Born", Value::Date(wxDateTime(1, wxDateTime::Jan, 1900, 12, 0, 0)));
    long long id = conn.InsertRow("Persons", second);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(conn.LastInsertId(), 2);

    EXPECT_EQ(conn.QueryValue("SELECT Surname FROM Persons WHERE Surname = 'O''Brien'").AsString(),
              "O'Brien");
    EXPECT_EQ(conn.QueryValue("SELECT PersonId FROM Persons WHERE Surname = ?", {"O'Brien"}).AsInt(), 1);
    EXPECT_EQ(conn.QueryValue("SELECT Surname FROM Persons WHERE PersonId = 2").AsString(),
              "Robert'); DROP TABLE Persons; --");
    EXPECT_EQ(conn.QueryValue("SELECT Born FROM Persons WHERE PersonId = 2").AsString(),
              "1900-01-01 12:00:00");

    db::ColumnValues change;
    change.Set("Tag", "B");
    // UpdateRow() returns the number of rows changed. The key column may be rowid as well, and a
    // key that no row has gives 0 and no error.
    EXPECT_EQ(conn.UpdateRow("Persons", change, "PersonId", 2), 1);
    change.Set("Tag", "C");
    EXPECT_EQ(conn.UpdateRow("Persons", change, "rowid", 1), 1);
    EXPECT_EQ(conn.UpdateRow("Persons", change, "PersonId", 99), 0);
    EXPECT_EQ(Column("SELECT Tag FROM Persons ORDER BY PersonId"), (std::vector<wxString>{"C", "B"}));

    // Keys are never reused after a delete.
    conn.Execute("DELETE FROM Persons WHERE PersonId = 2");
    // Key 2 was the highest and is gone, yet AUTOINCREMENT goes on from its counter to 3, where a
    // plain INTEGER PRIMARY KEY would give 2 again.
    EXPECT_EQ(conn.InsertRow("Persons", first), 3);
    EXPECT_THROW(conn.InsertRow("NoSuchTable", first), DbError);
}

TEST_F(DbTest, ExecuteReportsRowsAffected) {
    // A script reports its last statement: three rows go in, but the result is 1.
    EXPECT_EQ(conn.Execute("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);"
                           "INSERT INTO t VALUES (3)"),
              1);
    EXPECT_EQ(conn.Execute("UPDATE t SET a = a + 10 WHERE a > ?", {1}), 2);
    // A statement that changes nothing does not repeat the count of the one before it.
    EXPECT_EQ(conn.Execute("CREATE TABLE u (b)"), 0);
    EXPECT_EQ(conn.Execute("DELETE FROM t"), 3);
    EXPECT_EQ(conn.Execute("  ;  -- nothing\n"), 0);
    // Bound values go with a single statement: a script of two is refused together with a value
    // list, although the list fits its one placeholder.
    EXPECT_THROW(conn.Execute("DELETE FROM t; DELETE FROM u WHERE b = ?", {1}), DbError);
    EXPECT_THROW(conn.Execute("DELETE FROM t WHERE a = ?", {}), DbError);  // a value missing
}

TEST_F(DbTest, ErrorsCarrySqliteMessageAndStatement) {
    const wxString sql = "SELEC * FROM nowhere";
    try {
        conn.Query(sql);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.Message().Contains("syntax error")) << e.Message();
        EXPECT_EQ(e.Source(), "SQLite");
        EXPECT_EQ(e.Description(), sql);
        // The low byte holds SQLite's primary code, so the check works for extended codes too: a
        // unique violation may arrive as 2067, and 2067 & 0xff is 19.
        EXPECT_EQ(e.Code() & 0xff, 1);  // SQLITE_ERROR
    }
    conn.Execute("CREATE TABLE k (a UNIQUE)");
    conn.Execute("INSERT INTO k VALUES (1)");
    try {
        conn.Execute("INSERT INTO k VALUES (?)", {1});
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.Message().Contains("UNIQUE")) << e.Message();
        EXPECT_EQ(e.Code() & 0xff, 19);  // SQLITE_CONSTRAINT
    }
    // The statement is usable again after the failure.
    EXPECT_EQ(conn.Execute("INSERT INTO k VALUES (?)", {2}), 1);
}

TEST_F(DbTest, TransactionsRollBackUnlessCommitted) {
    conn.Execute("CREATE TABLE t (a)");
    {
        // Leaving the block without Commit() undoes the insert. SQLite's transactions do not nest,
        // so a second Begin() throws.
        db::Transaction tx(conn);
        conn.Execute("INSERT INTO t VALUES (1)");
        EXPECT_TRUE(conn.InTransaction());
        EXPECT_THROW(conn.Begin(), DbError);
    }
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(conn.QueryValue("SELECT count(*) FROM t").AsInt(), 0);
    {
        db::Transaction tx(conn);
        conn.Execute("INSERT INTO t VALUES (2)");
        // After Commit() the destructor has nothing left to undo. At the end 2 is the one value in
        // the table, since 1 and 3 were rolled back.
        tx.Commit();
    }
    conn.Begin();
    conn.Execute("INSERT INTO t VALUES (3)");
    conn.Rollback();
    EXPECT_EQ(Column("SELECT a FROM t"), (std::vector<wxString>{"2"}));
    EXPECT_THROW(conn.Commit(), DbError);
}

// A key outside its table's limits never reaches the file, however the row is written: the statement fails
// naming the table and the key, the table's counter stays where it was, and a later key within the limits
// is written as before. Other tables, and a table of the same name in an attached file, keep any key.
TEST_F(DbTest, AKeyOutsideItsTablesLimitsIsNeverWritten) {
    conn.Execute(
        "CREATE TABLE Units (UnitId INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT); "
        "CREATE TABLE Views (ViewId INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT); "
        "CREATE TABLE Free (Id INTEGER PRIMARY KEY, Name TEXT)");
    // The file is built through a connection of its own and closed before it is attached. Its
    // Units table is there to take a key that the limits on the main file's Units would refuse.
    Connection other;
    other.Open(home.File("other.plb"), Connection::Mode::Create);
    other.Execute("CREATE TABLE Units (UnitId INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)");
    other.Close();
    conn.Attach(home.File("other.plb"), "other");
    // Both ends of the range are allowed keys, and the table name is matched without regard to
    // case: "views" limits Views.
    conn.LimitKeys("Units", "UnitId", 1, INT_MAX);
    conn.LimitKeys("views", "ViewId", INT_MIN, INT_MAX);
    const struct {
        const char* name;
        // AUTOINCREMENT takes the counter plus one, so a counter of INT_MAX makes the next key
        // 2147483648, one too large. With INT_MAX - 1 a single row gets the largest key and is
        // written; of two rows the second goes over, and the whole statement is undone with its
        // first row.
        long long counter;  // of Units, set before the write
        std::function<void()> write;
        const char* table;  // refused: the table named; null: written
        long long key;
    } cases[] = {
        {"the next key past the largest", INT_MAX,
         [&] { conn.Execute("INSERT INTO Units (Name) VALUES ('b')"); }, "Units", 2147483648LL},
        {"a row written from its columns", INT_MAX,
         [&] {
             db::ColumnValues row;
             row.Set("Name", "b");
             conn.InsertRow("Units", row);
         },
         "Units", 2147483648LL},
        {"a prepared statement", INT_MAX,
         [&] { conn.Prepare("INSERT INTO Units (Name) VALUES (?)").Execute({"b"}); }, "Units", 2147483648LL},
        {"a step of a prepared statement", INT_MAX,
         [&] {
             // Step() called directly has to refuse the key just as Execute() does, since either
             // can carry out the write.
             db::Statement insert = conn.Prepare("INSERT INTO Units (Name) VALUES ('b')");
             insert.Step();
         },
         "Units", 2147483648LL},
        {"two rows of which the second passes", INT_MAX - 1,
         [&] { conn.Execute("INSERT INTO Units (Name) SELECT 'b' UNION ALL SELECT 'c'"); }, "Units",
         2147483648LL},
        {"a script", INT_MAX, [&] { conn.Execute("SELECT 1; INSERT INTO Units DEFAULT VALUES"); }, "Units",
         2147483648LL},
        {"a key given below the least", 1, [&] { conn.Execute("INSERT INTO Units (UnitId) VALUES (0)"); },
         "Units", 0},
        {"a key changed", 1, [&] { conn.Execute("UPDATE Units SET UnitId = 2147483648 WHERE UnitId = 1"); },
         "Units", 2147483648LL},
        {"the rowid changed", 1, [&] { conn.Execute("UPDATE Units SET rowid = -5 WHERE UnitId = 1"); },
         "Units", -5},
        {"another table's own range", 1, [&] { conn.Execute("INSERT INTO Views (ViewId) VALUES (-3)"); },
         nullptr, 0},
        {"the largest key itself", INT_MAX - 1,
         [&] { conn.Execute("INSERT INTO Units (Name) VALUES ('b')"); }, nullptr, 0},
        {"a table without limits", INT_MAX,
         [&] { conn.Execute("INSERT INTO Free VALUES (5000000000, 'x')"); }, nullptr, 0},
        {"a table of the name in an attached file", INT_MAX,
         [&] { conn.Execute("INSERT INTO other.Units (UnitId) VALUES (5000000000)"); }, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the single row with key 1. The insert puts that row back if it is
        // missing and, on the first round, gives sqlite_sequence its entry for Units; without the
        // entry the update of the counter would change nothing.
        conn.Execute("DELETE FROM Units WHERE UnitId <> 1; DELETE FROM Free");
        conn.Execute("INSERT OR IGNORE INTO Units (UnitId, Name) VALUES (1, 'a')");
        conn.Execute("UPDATE sqlite_sequence SET seq = ? WHERE name = 'Units'", {c.counter});
        // Joins the keys of Units, its counter and the number of rows in Free into one text, so
        // that a single comparison finds a row or counter left changed by a refused write.
        const auto state = [&] {
            return Column("SELECT group_concat(UnitId) FROM Units")[0] + " " +
                   Column("SELECT seq FROM sqlite_sequence WHERE name = 'Units'")[0] + " " +
                   Column("SELECT count(*) FROM Free")[0];
        };
        const wxString before = state();
        try {
            c.write();
            EXPECT_EQ(c.table, nullptr) << "written";
        } catch (const DbError& e) {
            // The asserts stand before the uses: an error in a case that should be written ends
            // the test here, and KeyOutside() must hold something before it is followed.
            ASSERT_NE(c.table, nullptr) << e.Message();
            EXPECT_EQ(e.Kind(), ErrorKind::KeyOutsideRange) << e.Message();
            ASSERT_TRUE(e.KeyOutside());
            EXPECT_EQ(e.KeyOutside()->table, c.table);
            EXPECT_EQ(e.KeyOutside()->key, c.key);
            // state() is read again after the refusal, so equality means that the statement was
            // undone in full, the counter included.
            EXPECT_EQ(before, state());
        }
        EXPECT_FALSE(conn.InTransaction());
    }
    // After every refusal the connection writes as before.
    conn.Execute("UPDATE sqlite_sequence SET seq = 10 WHERE name = 'Units'");
    // No columns are given, so the row is made of defaults and its key comes from the counter: 10
    // + 1.
    EXPECT_EQ(conn.InsertRow("Units", {}), 11);
}

// Inside a transaction the write fails at once, and whatever its caller does with the error, the transaction
// cannot commit with the row in it; a savepoint rolled back over the row lets the rest commit.
TEST_F(DbTest, ATransactionHoldingAKeyOutsideItsLimitsCannotCommit) {
    conn.Execute("CREATE TABLE Units (UnitId INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)");
    conn.LimitKeys("Units", "UnitId", 1, INT_MAX);
    // True for a KeyOutsideRange error alone; a write that succeeds and one that fails for another
    // reason both give false.
    const auto refused = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const DbError& e) {
            return e.Kind() == ErrorKind::KeyOutsideRange;
        }
        return false;
    };
    conn.Begin();
    conn.Execute("INSERT INTO Units (Name) VALUES ('kept only by a rollback')");
    EXPECT_TRUE(refused([&] { conn.Execute("INSERT INTO Units (UnitId) VALUES (2147483648)"); }));
    // The refused row stays in the transaction until it ends: a key taken after it would come after it.
    conn.Execute("INSERT INTO Units (UnitId, Name) VALUES (5, 'after the error')");
    // Commit() throws and also ends the transaction, so the two rows with good keys are lost along
    // with the bad one and the count is 0.
    EXPECT_TRUE(refused([&] { conn.Commit(); }));
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Column("SELECT count(*) FROM Units"), (std::vector<wxString>{"0"}));

    conn.Begin();
    conn.Execute("INSERT INTO Units (Name) VALUES ('before the savepoint')");
    {
        // The savepoint is not released, so the end of the block rolls back to it. The bad row is
        // then out of the transaction, and Commit() passes with the earlier row.
        db::Savepoint savepoint(conn);
        EXPECT_TRUE(refused([&] { conn.Execute("INSERT INTO Units (UnitId) VALUES (-1)"); }));
    }
    conn.Commit();
    EXPECT_EQ(Column("SELECT Name FROM Units"), (std::vector<wxString>{"before the savepoint"}));

    conn.Begin();
    EXPECT_TRUE(refused([&] { conn.Execute("INSERT INTO Units (UnitId) VALUES (2147483648)"); }));
    // A rollback also clears the refusal, so the next write is kept. Together with the row from
    // before the savepoint that makes two.
    conn.Rollback();
    conn.Execute("INSERT INTO Units (Name) VALUES ('after the rollback')");
    EXPECT_EQ(Column("SELECT count(*) FROM Units"), (std::vector<wxString>{"2"}));
}

// A scope's larger page cache never shrinks one already larger and is put back as it was, in pages or KiB.
TEST_F(DbTest, AScopedPageCacheRaisesOnlyASmallerCacheAndPutsItBack) {
    const struct {
        int before;  // cache_size: pages when positive, KiB when negative
        int inside;
    } cases[] = {{-2000, -65536}, {100, -65536}, {-100000, -100000}, {20000, 20000}};
    for (const auto& c : cases) {
        db::SetPageCacheSetting(conn, c.before);
        {
            // The size asked for is in KiB: 64 * 1024 is 65536, which reads back as -65536. 2000
            // KiB and 100 pages are smaller and are raised; 100000 KiB stays. 20000 pages at
            // SQLite's default of 4096 bytes are 80000 KiB, so they stay too and keep their unit.
            const db::ScopedPageCache cache(conn, 64 * 1024);
            EXPECT_EQ(db::PageCacheSetting(conn), c.inside) << c.before;
        }
        EXPECT_EQ(db::PageCacheSetting(conn), c.before);
    }
}

TEST_F(DbTest, AReadTransactionEndsInACommitAndNeverNests) {
    conn.Execute("CREATE TABLE t (a)");
    {
        // The end of this block commits where a Transaction would roll back, so row 1 is still
        // there in the last check.
        db::ReadTransaction reading(conn);
        EXPECT_TRUE(conn.InTransaction());
        conn.Execute("INSERT INTO t VALUES (1)");  // a write inside stays, as it would have without it
    }
    EXPECT_FALSE(conn.InTransaction());
    {
        db::Transaction tx(conn);
        conn.Execute("INSERT INTO t VALUES (2)");
        { db::ReadTransaction inside(conn); }
        EXPECT_TRUE(conn.InTransaction());  // the outer one is left alone, and still rolls back
    }
    EXPECT_EQ(Column("SELECT a FROM t"), (std::vector<wxString>{"1"}));
}

TEST_F(DbTest, AttachedFileIsReachedThroughItsAlias) {
    // The apostrophe would end the string early in an ATTACH statement that had the path pasted in
    // unescaped.
    wxString otherPath = home.File("other's file.plb");
    {
        Connection other;
        other.Open(otherPath, Connection::Mode::Create);
        other.Execute("CREATE TABLE Places (Name TEXT)");
        other.Execute("INSERT INTO Places VALUES ('Turku')");
    }
    conn.Attach(otherPath, "src");
    EXPECT_EQ(conn.QueryValue("SELECT Name FROM src.Places").AsString(), "Turku");
    // A table name may carry the alias in front, here and in InsertRow(), and case is ignored
    // behind the alias too.
    EXPECT_TRUE(conn.TableExists("src.places"));
    EXPECT_TRUE(conn.ColumnExists("src.Places", "name"));
    db::ColumnValues v;
    v.Set("Name", "Åbo");
    conn.InsertRow("src.Places", v);
    EXPECT_EQ(conn.QueryValue("SELECT count(*) FROM src.Places").AsInt(), 2);
    conn.Detach("src");
    // The same SQL ran before the detach, so a statement kept from then must not go on answering.
    EXPECT_THROW(conn.QueryValue("SELECT Name FROM src.Places"), DbError);
    // An alias that is empty or contains a blank, a quote or å is refused, so odd text cannot
    // become part of the SQL as a schema name.
    for (const char* alias : {"", "a b", "x\"; DROP TABLE t; --", "å"})
        EXPECT_THROW(conn.Attach(otherPath, wxString::FromUTF8(alias)), DbError) << alias;
}

TEST_F(DbTest, SchemaLookupsIgnoreCase) {
    conn.Execute("CREATE TABLE Persons (PersonId INTEGER, Surname TEXT)");
    EXPECT_TRUE(conn.TableExists("persons"));
    EXPECT_FALSE(conn.TableExists("Person"));
    EXPECT_TRUE(conn.ColumnExists("PERSONS", "surname"));
    EXPECT_FALSE(conn.ColumnExists("Persons", "Given"));
    EXPECT_FALSE(conn.ColumnExists("Nowhere", "Surname"));
}

TEST_F(DbTest, UnicodeLikeUpperLower) {
    conn.Execute("CREATE TABLE n (s TEXT)");
    for (const char* s : {"Åberg", "aberg", "ÖSTMAN", "50% off", "50 off", "a_b", "axb", "c\\d"})
        conn.Execute("INSERT INTO n VALUES (?)", {s});
    struct Case {
        const char* where;
        const char* param;
        std::vector<const char*> found;
    };
    // In these patterns _ stands for one character, not one byte, so _berg finds Åberg. Case is
    // ignored but the ring is not: åb% finds Åberg and not aberg. Without an escape a_b also finds
    // axb.
    const Case cases[] = {
        {"s LIKE ?", "åb%", {"Åberg"}},
        {"s LIKE ?", "%erg", {"Åberg", "aberg"}},
        {"s LIKE ?", "östman", {"ÖSTMAN"}},
        {"s LIKE ?", "_berg", {"Åberg", "aberg"}},
        {"s LIKE ? ESCAPE '\\'", "50\\% off", {"50% off"}},
        {"s LIKE ? ESCAPE '\\'", "a\\_b", {"a_b"}},
        {"s LIKE ?", "a_b", {"a_b", "axb"}},
        {"s LIKE ? ESCAPE '\\'", "c\\\\d", {"c\\d"}},
        {"s LIKE ? ESCAPE '\\'", "50\\", {}},  // a dangling escape matches nothing
        {"s LIKE ?", "%", {"Åberg", "aberg", "ÖSTMAN", "50% off", "50 off", "a_b", "axb", "c\\d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        std::vector<wxString> expected;
        for (const char* f : c.found)
            expected.push_back(wxString::FromUTF8(f));
        // Ordering by rowid gives the order of insertion, which the lists of expected names
        // follow.
        EXPECT_EQ(Column(wxString("SELECT s FROM n WHERE ") + c.where + " ORDER BY rowid",
                         {wxString::FromUTF8(c.param)}),
                  expected);
    }
    // EscapeLike() makes the text 50\%, and the % added after it stays a wildcard: "50% off"
    // matches and "50 off" does not.
    EXPECT_EQ(conn.QueryValue("SELECT s FROM n WHERE s LIKE ? ESCAPE '\\'", {db::EscapeLike("50%") + "%"})
                  .AsString(),
              "50% off");
    EXPECT_THROW(conn.QueryValue("SELECT 'a' LIKE 'a' ESCAPE 'ab'"), DbError);
    EXPECT_TRUE(conn.QueryValue("SELECT NULL LIKE 'a'").IsNull());
    // Upper case can be longer than the text it came from: ß becomes SS.
    EXPECT_EQ(conn.QueryValue(wxString::FromUTF8("SELECT upper('åäö ß')")).AsString(),
              wxString::FromUTF8("ÅÄÖ SS"));
    EXPECT_EQ(conn.QueryValue(wxString::FromUTF8("SELECT lower('ÅÄÖ É')")).AsString(),
              wxString::FromUTF8("åäö é"));
    EXPECT_TRUE(conn.QueryValue("SELECT upper(NULL)").IsNull());
}

TEST_F(DbTest, NowGivesLocalDateTimeText) {
    wxString now = conn.QueryValue("SELECT Now()").AsString();
    wxDateTime parsed = Value(now).AsDateTime();
    ASSERT_TRUE(parsed.IsValid()) << now;
    // The text carries no zone and is compared as local time; five seconds leave room for a slow
    // run.
    EXPECT_LT(std::abs((parsed - wxDateTime::Now()).GetSeconds().ToLong()), 5);
}

TEST_F(DbTest, PelloranCollationFollowsTheLanguage) {
    conn.Execute("CREATE TABLE n (s TEXT)");
    for (const char* s : {"Öberg", "Ärling", "Andersson", "Åberg", "Zetterberg"})
        conn.Execute("INSERT INTO n VALUES (?)", {s});
    // The SQL is the same on each call, so a change of language has to reach a statement that has
    // already run under the one before.
    auto sorted = [&] { return Column("SELECT s FROM n ORDER BY s COLLATE PELLORAN"); };
    auto names = [](std::initializer_list<const char*> list) {
        std::vector<wxString> out;
        for (const char* s : list)
            out.push_back(wxString::FromUTF8(s));
        return out;
    };
    EXPECT_EQ(sorted(), names({"Andersson", "Zetterberg", "Åberg", "Ärling", "Öberg"}));  // Swedish at open
    conn.SetCollationLanguage("EN");
    // English sorts Å as a form of A, so the second letter decides and Åberg comes before
    // Andersson. Swedish and Finnish put Å, Ä and Ö after Z.
    EXPECT_EQ(sorted(), names({"Åberg", "Andersson", "Ärling", "Öberg", "Zetterberg"}));
    conn.SetCollationLanguage("fi");
    EXPECT_EQ(sorted(), names({"Andersson", "Zetterberg", "Åberg", "Ärling", "Öberg"}));
    // Secondary strength: case does not count, accents do.
    EXPECT_EQ(conn.QueryValue(wxString::FromUTF8("SELECT 'ÅBERG' = 'åberg' COLLATE PELLORAN")).AsInt(), 1);
    EXPECT_EQ(conn.QueryValue(wxString::FromUTF8("SELECT 'Aberg' = 'Åberg' COLLATE PELLORAN")).AsInt(), 0);
}

TEST_F(DbTest, CachedStatementsFollowSchemaChanges) {
    conn.Execute("CREATE TABLE t (a)");
    conn.Execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(conn.Query("SELECT * FROM t").FieldCount(), 1);
    conn.Execute("ALTER TABLE t ADD COLUMN b DEFAULT 'x'");
    // The text is that of the query before the ALTER, so a statement kept from then has to be
    // prepared anew to see column b.
    db::Recordset rs = conn.Query("SELECT * FROM t");
    ASSERT_EQ(rs.FieldCount(), 2);
    EXPECT_EQ(rs.Field("b").AsString(), "x");

    // The same SQL open twice at once: each recordset has a statement of its own.
    conn.Execute("INSERT INTO t (a) VALUES (2)");
    // Sums a two-digit number for each pair of outer and inner value. If both loops shared one
    // statement, the inner one would move the outer one and pairs would be missing from the sum.
    int pairs = 0;
    for (db::Recordset outer = conn.Query("SELECT a FROM t ORDER BY a"); !outer.IsEOF(); outer.MoveNext())
        for (db::Recordset inner = conn.Query("SELECT a FROM t ORDER BY a"); !inner.IsEOF(); inner.MoveNext())
            pairs += outer.Field(0).AsInt() * 10 + inner.Field(0).AsInt();
    EXPECT_EQ(pairs, 11 + 12 + 21 + 22);
}

TEST_F(DbTest, PreparedStatementRunsManyRounds) {
    conn.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a INTEGER, s TEXT)");
    db::Transaction tx(conn);
    db::Statement insert = conn.Prepare("INSERT INTO t (a, s) VALUES (?, ?)");
    EXPECT_EQ(insert.ParameterCount(), 2);
    for (int i = 0; i < 100; ++i) {
        // Parameters count from 1, fields from 0. Bind() returns the statement for chaining, and
        // binding after a finished Step() begins the next round without an explicit reset.
        insert.Bind(1, i).Bind(2, wxString::Format("n%d", i));
        EXPECT_FALSE(insert.Step());
    }
    EXPECT_EQ(insert.LastInsertId(), 100);
    // This row gets id 101, which is why the typed rows are read back with id > 101. Its 1000 in
    // column a keeps it out of the sums below.
    EXPECT_EQ(insert.Execute({1000, Value()}), 1);
    tx.Commit();

    db::Statement sum = conn.Prepare("SELECT count(*), sum(a) FROM t WHERE a < ?");
    sum.Bind(1, 100);
    ASSERT_TRUE(sum.Step());
    EXPECT_EQ(sum.Field(0).AsInt(), 100);
    // 0 to 99 add up to 4950; after the rebinding 0 to 9 add up to 45.
    EXPECT_EQ(sum.Field(1).AsInt(), 4950);
    sum.Bind(1, 10);  // rebinding starts over
    ASSERT_TRUE(sum.Step());
    EXPECT_EQ(sum.Field(1).AsInt(), 45);
    EXPECT_THROW(conn.Prepare("SELECT 1; SELECT 2"), DbError);
    EXPECT_THROW(conn.Prepare("SELECT nosuch FROM t"), DbError);

    // Typed binds and reads: non-ASCII text, 64-bit integers and NULL survive without a Value.
    db::Statement typed = conn.Prepare("INSERT INTO t (a, s) VALUES (?, ?)");
    typed.BindInt(1, 5000000000LL).BindText(2, wxString::FromUTF8("Åsa Öberg"));
    typed.Step();
    typed.BindInt(1, 7).BindNull(2);
    typed.Step();
    typed.BindInt(1, 8).BindText(2, "");
    typed.Step();
    db::Statement read = conn.Prepare("SELECT a, s FROM t WHERE id > 101 ORDER BY a");
    std::vector<std::tuple<long long, wxString, bool>> rows;
    while (read.Step())
        rows.emplace_back(read.FieldInt(0), read.FieldText(1), read.FieldIsNull(1));
    ASSERT_EQ(rows.size(), 3u);
    // NULL and the empty text both read as an empty wxString; the flag from FieldIsNull() is what
    // tells this row from the next.
    EXPECT_EQ(rows[0], std::make_tuple(7LL, wxString(), true));
    EXPECT_EQ(rows[1], std::make_tuple(8LL, wxString(), false));
    EXPECT_EQ(rows[2], std::make_tuple(5000000000LL, wxString::FromUTF8("Åsa Öberg"), false));
    EXPECT_THROW(read.FieldText(0), DbError);  // done: no current row

    typed.BindInt(1, 2000).BindTextUtf8(2, "\xC3\x85sa");
    typed.Step();
    db::Statement bytes = conn.Prepare("SELECT s, NULL FROM t WHERE a = 2000");
    ASSERT_TRUE(bytes.Step());
    EXPECT_EQ(bytes.FieldUtf8(0), "\xC3\x85sa");
    EXPECT_TRUE(bytes.FieldUtf8(1).empty());
}

TEST_F(DbTest, OneConnectionSharedWithAWorkerThread) {
    conn.Execute("CREATE TABLE t (a INTEGER)");
    conn.Execute(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
        "INSERT INTO t SELECT x FROM c");
    // Both threads run the same SQL on one connection, so neither may take the other's rows or
    // bound value. The even numbers up to 200 add up to 10100 a round. Each thread sums into a
    // variable of its own, which is read after the join.
    auto work = [&](long long& total) {
        for (int round = 0; round < 50; ++round)
            for (db::Recordset rs = conn.Query("SELECT a FROM t WHERE a % ? = 0", {2}); !rs.IsEOF();
                 rs.MoveNext())
                total += rs.Field(0).AsInt();
    };
    long long mine = 0, theirs = 0;
    std::thread worker(work, std::ref(theirs));
    work(mine);
    worker.join();
    EXPECT_EQ(mine, 50 * 10100);
    EXPECT_EQ(theirs, 50 * 10100);
}

TEST(DbOpen, PathsModesAndRefusedFiles) {
    testing_support::TempHome home;
    Connection conn;
    wxString path = home.File("new.plb");
    EXPECT_THROW(conn.Open(path), DbError);  // ReadWrite does not create
    EXPECT_FALSE(wxFileExists(path));
    conn.Open(path, Connection::Mode::Create);
    conn.Execute("CREATE TABLE t (a)");
    EXPECT_FALSE(conn.IsReadOnly());
    EXPECT_EQ(conn.GetPath(), path);
    EXPECT_EQ(conn.QueryValue("PRAGMA journal_mode").AsString(), "delete");
    EXPECT_EQ(conn.QueryValue("PRAGMA foreign_keys").AsInt(), 0);
    conn.Close();
    EXPECT_FALSE(conn.IsOpen());
    EXPECT_THROW(conn.Execute("SELECT 1"), DbError);

    // Open() also accepts an ADO-style connection string and takes the path from its data source
    // part; the other parts do not stop the file from opening.
    conn.Open("Provider=Microsoft.Jet.OLEDB.4.0; data source=" + path + ";Persist Security Info=False");
    EXPECT_TRUE(conn.TableExists("t"));
    EXPECT_EQ(conn.GetPath(), path);

    // No Close() is needed first: the connection still open from the call above is replaced by a
    // read-only one.
    conn.Open(path, Connection::Mode::ReadOnly);
    EXPECT_TRUE(conn.IsReadOnly());
    EXPECT_THROW(conn.Execute("INSERT INTO t VALUES (1)"), DbError);

    // A file of the Windows program's Jet format is named for what it is.
    for (const char* engine : {"Standard Jet DB", "Standard ACE DB"}) {
        wxString jet = home.File("old.mdb");
        // The length is given because the bytes contain zeros, the first of which would end a C
        // string.
        std::string bytes("\x00\x01\x00\x00", 4);
        bytes += engine;
        bytes.resize(2048, '\0');
        WriteFile(jet, bytes);
        try {
            conn.Open(jet);
            FAIL() << "opened";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.Message().Contains("Jet")) << e.Message();
            EXPECT_EQ(e.Description(), jet);
        }
        // A failed Open() leaves the connection closed; it does not fall back to the file that was
        // open before.
        EXPECT_FALSE(conn.IsOpen());
    }
    wxString text = home.File("notes.txt");
    WriteFile(text, std::string(4096, 'x'));
    EXPECT_THROW(conn.Open(text), DbError);
    EXPECT_THROW(conn.Open("Provider=Microsoft.Jet.OLEDB.4.0"), DbError);
}

TEST(DbOpen, TheFilesSchemaIsNotTrustedAndOrdinarySqlCannotCorruptIt) {
    testing_support::TempHome home;
    const wxString path = home.File("foreign.plb");
    {
        Connection conn;
        conn.Open(path, Connection::Mode::Create);
        conn.Execute("CREATE TABLE t (a); INSERT INTO t VALUES ('x')");
        // What a file from elsewhere may hold: a view calling a function with effects outside the
        // database, and views over the program's own text functions.
        conn.Execute("CREATE VIEW clock AS SELECT Now() AS n FROM t");
        conn.Execute("CREATE VIEW shouting AS SELECT upper(a) AS u FROM t WHERE a LIKE 'X'");
    }
    // A second connection opens the finished file, so the views now come from its stored schema.
    Connection conn;
    conn.Open(path);
    EXPECT_EQ(conn.QueryValue("PRAGMA trusted_schema").AsInt(), 0);
    try {
        // SQLite refuses the function inside a view while trusted_schema is off; called directly
        // in a query, as in NowGivesLocalDateTimeText, it works.
        conn.QueryValue("SELECT n FROM clock");
        FAIL() << "a view ran Now()";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.Message().Contains("unsafe use of")) << e.Message();
    }
    // The program's like(), upper() and lower() have no side effects and stay usable in a schema.
    EXPECT_EQ(conn.QueryValue("SELECT u FROM shouting").AsString(), "X");
    // Defensive: the schema cannot be written behind the engine's back.
    conn.Execute("PRAGMA writable_schema = ON");
    EXPECT_THROW(conn.Execute("UPDATE sqlite_master SET sql = 'CREATE TABLE t (b)' WHERE name = 't'"),
                 DbError);
    // The answer is the mode still in force, so the rollback journal was not switched off.
    EXPECT_EQ(conn.QueryValue("PRAGMA journal_mode = OFF").AsString(), "delete");
}

TEST(DbOpen, TheEnginesOwnCodeCannotBeReachedFromSql) {
    testing_support::TempHome home;
    Connection conn;
    conn.Open(home.File("ft.plb"), Connection::Mode::Create);
    conn.Execute("CREATE VIRTUAL TABLE ft USING fts4(body); INSERT INTO ft VALUES ('abc')");
    // A tokenizer given as a raw pointer would be called at the next match: the crash, or code run.
    EXPECT_THROW(conn.QueryValue("SELECT fts3_tokenizer('simple', x'4141414141414141')"), DbError);
    EXPECT_EQ(conn.QueryValue("SELECT count(*) FROM ft WHERE ft MATCH 'abc'").AsInt(), 1);
    EXPECT_THROW(conn.QueryValue("SELECT load_extension('libx')"), DbError);
    EXPECT_EQ(conn.QueryValue("PRAGMA cell_size_check").AsInt(), 1);
}

TEST(DbError, KindFollowsThePrimaryResultCode) {
    // SQLite's primary codes, and extended ones built on them.
    const struct {
        // The low byte decides: 778 is 3 * 256 + 10 and counts as 10, 2067 is 8 * 256 + 19 and
        // counts as 19. 1032 is 4 * 256 + 8 and would be ReadOnly by that rule, but has a kind of
        // its own, Moved, so the full code matters there.
        int code;
        ErrorKind kind;
    } cases[] = {{5, ErrorKind::Busy},          {6, ErrorKind::Busy},          {8, ErrorKind::ReadOnly},
                 {3, ErrorKind::ReadOnly},      {10, ErrorKind::IoError},      {778, ErrorKind::IoError},
                 {11, ErrorKind::Corrupt},      {13, ErrorKind::Full},         {14, ErrorKind::CannotOpen},
                 {2067, ErrorKind::Constraint}, {26, ErrorKind::NotADatabase}, {1, ErrorKind::Other},
                 {1032, ErrorKind::Moved},      {9, ErrorKind::Interrupted},   {0, ErrorKind::Other}};
    for (const auto& c : cases)
        EXPECT_EQ(DbError("m", "SQLite", "d", c.code).Kind(), c.kind) << c.code;
}

TEST(DbError, AFileReplacedUnderTheConnectionIsReportedAsMoved) {
    testing_support::TempHome home;
    const wxString path = home.File("Släkt.plb"), other = home.File("other.plb");
    Connection conn;
    conn.Open(path, Connection::Mode::Create);
    conn.Execute("CREATE TABLE t (a)");
    {
        Connection c;
        c.Open(other, Connection::Mode::Create);
        c.Execute("CREATE TABLE t (a)");
    }
    // On success rename() puts the other file at this path, while conn keeps its handle to the
    // file that was there before. A write through that handle would land in a file that no longer
    // has this name, so it has to fail as Moved.
    ASSERT_EQ(::rename(other.utf8_str(), path.utf8_str()), 0);
    try {
        conn.Execute("INSERT INTO t VALUES (1)");
        FAIL() << "the write went into a file that is gone";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Moved) << e.Code();
    }
}

TEST(DbOpen, RecordsetAndStatementMayOutliveTheConnection) {
    testing_support::TempHome home;
    // Both live on after conn is destroyed at the end of the block. The row under rs must still be
    // readable then, and st, which was not stepped, must be destroyed without its connection.
    db::Recordset rs;
    db::Statement st;
    {
        Connection conn;
        conn.Open(home.File("x.plb"), Connection::Mode::Create);
        conn.Execute("CREATE TABLE t (a); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)");
        rs = conn.Query("SELECT a FROM t ORDER BY a COLLATE PELLORAN");
        st = conn.Prepare("SELECT count(*) FROM t");
    }
    EXPECT_EQ(rs.Field(0).AsInt(), 1);
    rs.Close();
    EXPECT_TRUE(rs.IsEOF());
}
