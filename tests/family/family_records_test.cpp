// The records of the family floor against the tables they are read from: every column of Units, Notices
// and Relations reaches its record's own field (a record that took a column into another field, or left
// one out, shows here), the editor's view of a record answers every column by name as a read of the row
// by name would, and null columns read as empty texts and 0. A cursor over a statement gives the records a
// read gives; a stored record gives a text's bytes as kept and reads as the record does.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "family/RecordColumns.h"
#include "family/NoticeReads.h"
#include "family/RecordCursor.h"
#include "family/RelationReads.h"
#include "family/StoredRecords.h"
#include "family/UnitReads.h"
#include "tests/family/FamilyDatabase.h"

namespace {

struct TableCase {
    const char* table;
    const char* idColumn;
    // Reads the row of that id through the store and checks it by name.
    std::function<void(db::Connection&, int id, const std::function<void(const RecordColumns&)>&)> read;
};

template <class Record>
void Check(const std::optional<Record>& record, const std::function<void(const RecordColumns&)>& check) {
    ASSERT_TRUE(record);
    check(RecordColumns(*record));
}

const TableCase kTables[] = {
    {"Units", "UnitId",
     [](db::Connection& c, int id, const auto& check) { Check(UnitReads(c).Unit(id), check); }},
    {"Notices", "NoticeId",
     [](db::Connection& c, int id, const auto& check) { Check(NoticeReads(c).Notice(id), check); }},
    {"Relations", "RelationId",
     [](db::Connection& c, int id, const auto& check) { Check(RelationReads(c).Relation(id), check); }},
};

class FamilyRecordsTest : public testing_support::FamilyDatabase {
protected:
    struct Column {
        wxString name;
        bool number;
    };
    std::vector<Column> Columns(const char* table) {
        std::vector<Column> columns;
        for (db::Recordset rs = c.Query("SELECT name, upper(type) FROM pragma_table_info(?)", {table});
             !rs.IsEOF(); rs.MoveNext())
            columns.push_back({rs[0].AsString(), rs[1].AsString().Contains("INT")});
        return columns;
    }
};

TEST_F(FamilyRecordsTest, EveryColumnReachesItsOwnFieldOfTheRecord) {
    for (const TableCase& t : kTables) {
        SCOPED_TRACE(t.table);
        // A value of its own in every column: numbers from 100 up, texts named after their column.
        const std::vector<Column> columns = Columns(t.table);
        ASSERT_FALSE(columns.empty());
        db::ColumnValues values;
        for (size_t i = 0; i < columns.size(); ++i)
            values.Set(columns[i].name, columns[i].number ? db::Value(static_cast<int>(100 + i))
                                                          : db::Value("v" + columns[i].name));
        c.InsertRow(t.table, values);
        const int id = c.QueryValue(wxString("SELECT max(") + t.idColumn + ") FROM " + t.table).AsInt();
        db::Recordset row =
            c.Query(wxString("SELECT * FROM ") + t.table + " WHERE " + t.idColumn + " = ?", {id});
        ASSERT_FALSE(row.IsEOF());
        t.read(c, id, [&](const RecordColumns& record) {
            for (const Column& column : columns) {
                SCOPED_TRACE(column.name);
                if (column.number)
                    EXPECT_EQ(record.Number(column.name.Upper()), row[column.name].AsInt());
                else
                    EXPECT_EQ(record.Text(column.name.Lower()), row[column.name].AsString());
            }
            EXPECT_THROW(record.Text("NoSuchColumn"), db::DbError);
        });
    }
}

TEST_F(FamilyRecordsTest, NullColumnsReadEmptyAndZero) {
    for (const TableCase& t : kTables) {
        SCOPED_TRACE(t.table);
        const std::vector<Column> columns = Columns(t.table);
        db::ColumnValues values;
        for (const Column& column : columns)
            values.Set(column.name, column.name.CmpNoCase(t.idColumn) == 0 ? db::Value(500) : db::Value());
        c.InsertRow(t.table, values);
        t.read(c, 500, [&](const RecordColumns& record) {
            for (const Column& column : columns) {
                if (column.name.CmpNoCase(t.idColumn) == 0)
                    continue;
                SCOPED_TRACE(column.name);
                EXPECT_EQ(record.Number(column.name), 0);
                EXPECT_EQ(record.Text(column.name), column.number ? "0" : "");
            }
        });
    }
}

// The texts of every column of the records, one line a record.
template <class Record>
std::vector<std::string> Dump(const std::vector<Record>& records, const std::vector<wxString>& columns) {
    std::vector<std::string> lines;
    for (const Record& record : records) {
        wxString line;
        for (const wxString& column : columns)
            line += RecordColumns(record).Text(column) + "|";
        lines.push_back(line.utf8_string());
    }
    return lines;
}

template <class Record>
void ExpectCursorGivesTheRecords(db::Connection& c, const char* table, const std::vector<wxString>& columns) {
    SCOPED_TRACE(table);
    const wxString sql = wxString("SELECT ") + Record::kColumns + " FROM " + table + " ORDER BY 1";
    std::vector<Record> read, stepped;
    for (db::Recordset rs = c.Query(sql); !rs.IsEOF(); rs.MoveNext())
        read.push_back(Record::FromRow(rs));
    RecordCursor<Record> cursor(c.Prepare(sql));
    while (std::optional<Record> record = cursor.Next())
        stepped.push_back(std::move(*record));
    EXPECT_FALSE(cursor.Next());
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(Dump(stepped, columns), Dump(read, columns));
}

TEST_F(FamilyRecordsTest, ACursorStepsThroughTheRecordsAReadGives) {
    const int anna = Unit("F", "Anna"), per = Unit("M", "Per"), lisa = Unit("F", "Lisa");
    Relation("MARR", per, anna, 1, 1);
    Relation("CHIL", lisa, anna, 1, 1);
    Relation("CHIL", lisa, per, 2, 1, "fosterbarn");
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, SourceId) VALUES (?, 1, 'BIRT', "
        "'18500101', "
        "'Åbo', 4), (?, 2, 'OCCU', NULL, NULL, NULL), (?, 1, 'DEAT', '19200101', 'Lund', 0)",
        {anna, anna, per});
    auto names = [this](const char* table) {
        std::vector<wxString> names;
        for (const Column& column : Columns(table))
            names.push_back(column.name);
        return names;
    };
    ExpectCursorGivesTheRecords<UnitRecord>(c, "Units", names("Units"));
    ExpectCursorGivesTheRecords<NoticeRecord>(c, "Notices", names("Notices"));
    ExpectCursorGivesTheRecords<RelationRecord>(c, "Relations", names("Relations"));
}

// A stored record leaves its texts in the row: a text's bytes as SQLite keeps them (ending at a NUL), null's
// as an empty text; a blob has none, its text being only the program's reading of it. Read as text, every
// kind gives what the record's field holds.
TEST_F(FamilyRecordsTest, AStoredRecordGivesATextsBytesAndReadsAsTheRecordDoes) {
    struct Case {
        const char* name;
        const char* value;  // SQL
        std::optional<std::string_view> bytes;
    };
    const Case cases[] = {
        {"text", "'\xC3\x85ker\xC3\xB6'", "\xC3\x85ker\xC3\xB6"},
        {"null", "NULL", ""},
        {"empty", "''", ""},
        {"no UTF-8", "CAST(X'41C3' AS TEXT)", "A\xC3"},
        {"blob", "X'41C3A5'", std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.Execute("DELETE FROM Units");
        c.Execute(wxString("INSERT INTO Units (UnitId, Surname, CheckOutId) VALUES (1, ") + k.value + ", 7)");
        RecordCursor<StoredUnit> cursor = StoredRecords<StoredUnit>(
            c, "Units",
            c.Prepare(wxString("SELECT ") + StoredUnit::kColumns + " FROM Units ORDER BY UnitId"));
        const std::optional<StoredUnit> stored = cursor.Next();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->UnitId, 1);
        EXPECT_EQ(stored->CheckoutId, 7);
        const std::optional<std::string_view> bytes = stored->Surname.StoredUtf8();
        EXPECT_EQ(bytes, k.bytes);
        if (bytes) {
            EXPECT_EQ(bytes->data()[bytes->size()], '\0');
        }
        const std::optional<UnitRecord> record = UnitReads(c).Unit(1);
        ASSERT_TRUE(record);
        EXPECT_EQ(stored->Surname.StoredText(), record->Surname);
        EXPECT_FALSE(cursor.Next());
    }
}

}  // namespace
