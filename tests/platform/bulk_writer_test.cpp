#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/BulkWriter.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

using db::BulkWriter;
using db::Connection;

namespace {

// A row as a test gives it: a column left empty is given no value.
struct Given {
    std::optional<long long> number;
    std::optional<std::string> text;
    std::optional<std::string> note;
};

class BulkWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn.Open(home.File("bulk.plb"), Connection::Mode::Create);
        conn.Execute(
            "CREATE TABLE Items (Id INTEGER PRIMARY KEY AUTOINCREMENT, Number INTEGER, Text TEXT, Note TEXT, "
            "Kind TEXT DEFAULT 'plain', Stamp TEXT)");
    }

    static void Bind(const Given& row, BulkWriter::Row& values) {
        if (row.number)
            values.Int(0, *row.number);
        if (row.text)
            values.Text(1, *row.text);
        if (row.note)
            values.Text(2, *row.note);
    }

    // Each written row as "number|text|note|kind|stamp", NULL for null, in the order the key gave them.
    std::vector<std::string> Written() {
        std::vector<std::string> rows;
        for (db::Recordset rs =
                 conn.Query("SELECT ifnull(Number, 'NULL') || '|' || ifnull(Text, 'NULL') || '|' "
                            "|| ifnull(Note, 'NULL') || '|' || ifnull(Kind, 'NULL') || '|' || "
                            "ifnull(Stamp, 'NULL') FROM Items ORDER BY Id");
             !rs.IsEOF(); rs.MoveNext())
            rows.push_back(rs.Field(0).AsString().utf8_string());
        return rows;
    }

    static std::string Expected(const Given& row, const char* kind, const char* stamp) {
        return (row.number ? std::to_string(*row.number) : "NULL") + "|" + row.text.value_or("NULL") + "|" +
               row.note.value_or("NULL") + "|" + kind + "|" + stamp;
    }

    testing_support::TempHome home;
    Connection conn;
};

// Rows whose values come and go from one row to the next: a position that held a value in the run before
// must be null again where the next row gives none, in a run of many rows and in the one-by-one tail alike.
std::vector<Given> ChangingRows(size_t count) {
    std::vector<Given> rows(count);
    for (size_t i = 0; i < count; ++i) {
        if (i % 2 == 0)
            rows[i].number = static_cast<long long>(i) * 10 - 7;
        if (i % 3 != 1)
            rows[i].text = "text " + std::to_string(i);
        if (i % 5 == 0)
            rows[i].note = std::string(i % 10 == 0 ? 70000 : 3, static_cast<char>('a' + i % 26));
        if (i == 4)
            rows[i].text = "";  // an empty text is a text, not null
    }
    return rows;
}

}  // namespace

TEST_F(BulkWriterTest, WritesEveryRowInOrderWhateverRunsItTakes) {
    // Counts that fill the large runs exactly, leave a small run, leave a tail, or are all tail.
    for (const size_t count : {0u, 1u, 2u, 3u, 7u, 8u, 11u, 12u, 23u, 40u}) {
        SCOPED_TRACE(count);
        conn.Execute("DELETE FROM Items");
        BulkWriter writer(conn, "Items", {"Number", "Text", "Note"}, BulkWriter::Options{{8, 3}, {}});
        const std::vector<Given> rows = ChangingRows(count);
        // Written in two calls, so that the statements of the first keep their bindings into the second.
        const size_t half = count / 2;
        writer.Write(writer.AllColumns(), half,
                     [&](size_t i, BulkWriter::Row& values) { Bind(rows[i], values); });
        writer.Write(writer.AllColumns(), count - half,
                     [&](size_t i, BulkWriter::Row& values) { Bind(rows[half + i], values); });
        std::vector<std::string> expected;
        for (const Given& row : rows)
            expected.push_back(Expected(row, "plain", "NULL"));
        EXPECT_EQ(Written(), expected);
    }
}

TEST_F(BulkWriterTest, AColumnOutsideTheShapeKeepsItsDefaultAndTheSharedValueGoesToEveryRow) {
    BulkWriter writer(conn, "Items", {"Number", "Text", "Note", "Kind"}, BulkWriter::Options{{4}, "Stamp"});
    writer.SetShared("2026-01-02 03:04:05");
    const std::vector<Given> rows = ChangingRows(9);
    const BulkWriter::Shape withoutKind = writer.AllColumns() & ~(BulkWriter::Shape{1} << 3);
    writer.Write(withoutKind, 5, [&](size_t i, BulkWriter::Row& values) { Bind(rows[i], values); });
    // The same rows naming the column with a default: null where a row gives it no value, as named.
    writer.Write(writer.AllColumns(), 4, [&](size_t i, BulkWriter::Row& values) {
        Bind(rows[5 + i], values);
        if (i == 1)
            values.Text(3, "special");
    });
    // No column at all: the table's defaults, the shared one too.
    writer.Write(0, 2, [](size_t, BulkWriter::Row&) {});
    std::vector<std::string> expected;
    for (size_t i = 0; i < 5; ++i)
        expected.push_back(Expected(rows[i], "plain", "2026-01-02 03:04:05"));
    for (size_t i = 5; i < 9; ++i)
        expected.push_back(Expected(rows[i], i == 6 ? "special" : "NULL", "2026-01-02 03:04:05"));
    expected.push_back("NULL|NULL|NULL|plain|NULL");
    expected.push_back("NULL|NULL|NULL|plain|NULL");
    EXPECT_EQ(Written(), expected);
}

TEST_F(BulkWriterTest, AFailingRunIsThrownAndTheRunsBeforeItStayWritten) {
    conn.Execute("CREATE UNIQUE INDEX Items_Number ON Items (Number)");
    BulkWriter writer(conn, "Items", {"Number"}, BulkWriter::Options{{4}, {}});
    // The ninth row repeats the first: the runs of rows 1-4 and 5-8 are written, the one-by-one tail fails.
    const auto number = [](size_t i) { return i == 8 ? 0LL : static_cast<long long>(i); };
    EXPECT_THROW(writer.Write(writer.AllColumns(), 10,
                              [&](size_t i, BulkWriter::Row& values) { values.Int(0, number(i)); }),
                 db::DbError);
    EXPECT_EQ(Written().size(), 8u);
    // The writer goes on after a failure.
    writer.Write(writer.AllColumns(), 1, [](size_t, BulkWriter::Row& values) { values.Int(0, 100); });
    EXPECT_EQ(Written().back(), "100|NULL|NULL|plain|NULL");
}

TEST_F(BulkWriterTest, ARowThatFailsWhileGivingItsValuesLeavesNoneOfThemToTheRowsAfterIt) {
    BulkWriter writer(conn, "Items", {"Number", "Text", "Note"}, BulkWriter::Options{{4}, {}});
    struct Stop {};
    // The third row fails after two of its values are bound; nothing of the run is written.
    EXPECT_THROW(writer.Write(writer.AllColumns(), 4,
                              [](size_t i, BulkWriter::Row& values) {
                                  values.Int(0, 1);
                                  values.Text(1, "left over");
                                  if (i == 2)
                                      throw Stop{};
                              }),
                 Stop);
    EXPECT_TRUE(Written().empty());
    // The same statement again, its rows giving a note only: the other columns are null in every row.
    writer.Write(writer.AllColumns(), 4, [](size_t, BulkWriter::Row& values) { values.Text(2, "note"); });
    EXPECT_EQ(Written(), std::vector<std::string>(4, "NULL|NULL|note|plain|NULL"));
}

TEST_F(BulkWriterTest, ShapesThatLeaveOutColumnsBetweenOthersPutEachValueInItsOwnColumn) {
    BulkWriter writer(conn, "Items", {"Number", "Text", "Note", "Kind"}, BulkWriter::Options{{4}, {}});
    const auto bit = [](size_t column) { return BulkWriter::Shape{1} << column; };
    // Each shape's runs follow another's, so that every statement keeps its bindings from one turn to the
    // next; the rows give the shape's columns values in some rows and none in others.
    const std::vector<BulkWriter::Shape> shapes{bit(0) | bit(2), bit(1) | bit(3), bit(2), bit(0) | bit(3)};
    const std::vector<Given> rows = ChangingRows(6);
    // A text is bound where it lies: these stay put until the writes are done.
    const std::vector<std::string> kinds{"kind 0", "kind 1", "kind 2", "kind 3", "kind 4", "kind 5"};
    std::vector<std::string> expected;
    for (int turn = 0; turn < 2; ++turn) {
        for (const BulkWriter::Shape shape : shapes) {
            writer.Write(shape, rows.size(), [&](size_t i, BulkWriter::Row& values) {
                Given given;
                if ((shape & bit(0)) && rows[i].number) {
                    values.Int(0, *rows[i].number);
                    given.number = rows[i].number;
                }
                if ((shape & bit(1)) && rows[i].text) {
                    values.Text(1, *rows[i].text);
                    given.text = rows[i].text;
                }
                if ((shape & bit(2)) && rows[i].note) {
                    values.Text(2, *rows[i].note);
                    given.note = rows[i].note;
                }
                std::string kind = (shape & bit(3)) ? "NULL" : "plain";
                if ((shape & bit(3)) && i % 2 == 1) {
                    values.Text(3, kinds[i]);
                    kind = kinds[i];
                }
                expected.push_back(Expected(given, kind.c_str(), "NULL"));
            });
        }
    }
    EXPECT_EQ(Written(), expected);
}
