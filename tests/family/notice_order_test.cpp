// A person's notices renumbered into the saved tag order: which orders move notices, which write nothing,
// the notice printed before the person, and a failure in the middle.
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "family/NoticeOrder.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

// Runs RenumberPersonNotices against a database expanded from the template, so the numbering is
// read back from real Notices rows. A test stores notices in a chosen order of ids, calls the
// function with a list of tags, and compares both the returned count and the row number each
// notice ended with. One test walks a table of orders on a single person; the other looks at a
// second person's notices and at an update refused midway.
class NoticeOrderTest : public ::testing::Test {
protected:
    NoticeOrderTest() {
        const wxString path = home.File("family.plb");
        // A fatal ASSERT_TRUE cannot stand in a constructor, because it returns from the function,
        // so a failed expansion is recorded and the constructor goes on.
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db.Open(path);
        db.Execute("INSERT INTO Units (UnitId, Tag, Surname) VALUES (1, 'INDI', 'Berg'), (2, 'INDI', 'Ek')");
    }

    // Notices of unit 1 with these tags and rows, in this order of their ids.
    void AddNotices(const std::vector<std::pair<const char*, int>>& notices) {
        for (const auto& [tag, row] : notices)
            db.Execute("INSERT INTO Notices (UnitId, Tag, NoticeRow) VALUES (1, ?, ?)", {tag, row});
    }
    // "TAG:row" of unit 1's notices in the order of their ids.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        // Sorting by NoticeId rather than NoticeRow keeps each notice at the place it was added,
        // so a changed number shows up beside its own tag.
        for (db::Recordset rs =
                 db.Query("SELECT Tag, NoticeRow FROM Notices WHERE UnitId = 1 ORDER BY NoticeId");
             !rs.IsEOF(); rs.MoveNext())
            rows.push_back((rs[0].AsString() + ":" + rs[1].AsString()).ToStdString());
        return rows;
    }
    static wxArrayString Order(std::initializer_list<const char*> tags) {
        wxArrayString order;
        for (const char* tag : tags)
            order.Add(tag);
        return order;
    }

    // Members are destroyed in reverse order, so the connection goes before the home that holds
    // its file; keep db declared after it.
    testing_support::TempHome home;
    db::Connection db;
};

TEST_F(NoticeOrderTest, OrdersAndWhatTheyWrite) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> notices;
        std::initializer_list<const char*> order;
        // Counts the notices written, including one whose number comes out the same: in the first
        // case OCCU stays at 3 and the count is still 3.
        int written;
        std::vector<std::string> rows;
    } cases[] = {
        {"saved tags first, the rest after",
         {{"BIRT", 1}, {"NAME", 2}, {"OCCU", 3}},
         {"NAME", "BIRT"},
         3,
         {"BIRT:2", "NAME:1", "OCCU:3"}},
        {"already in order, gaps and repeats kept",
         {{"NAME", 1}, {"BIRT", 3}, {"OCCU", 3}},
         {"NAME", "BIRT"},
         0,
         {"NAME:1", "BIRT:3", "OCCU:3"}},
        {"a printed-before notice keeps row 0 and its place",
         {{"OCCU", 0}, {"BIRT", 4}, {"NAME", 5}},
         {"NAME", "BIRT", "OCCU"},
         2,
         {"OCCU:0", "BIRT:2", "NAME:1"}},
        {"a row-0 notice stands first by its row and stays",
         {{"BIRT", 1}, {"OCCU", 0}},
         {"BIRT"},
         0,
         {"BIRT:1", "OCCU:0"}},
        {"an empty order writes nothing", {{"OCCU", 2}, {"BIRT", 1}}, {}, 0, {"OCCU:2", "BIRT:1"}},
        {"tags compare with their case",
         {{"birt", 1}, {"NAME", 2}},
         {"NAME", "BIRT"},
         2,
         {"birt:2", "NAME:1"}},
        {"a tag named twice counts once",
         {{"OCCU", 1}, {"BIRT", 2}, {"BIRT", 3}},
         {"BIRT", "OCCU", "BIRT"},
         3,
         {"OCCU:3", "BIRT:1", "BIRT:2"}},
    };
    for (const auto& c : cases) {
        db.Execute("DELETE FROM Notices");
        AddNotices(c.notices);
        EXPECT_EQ(RenumberPersonNotices(db, 1, Order(c.order)), c.written) << c.name;
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }
}

TEST_F(NoticeOrderTest, OnlyThePersonsNoticesAndAllOrNone) {
    AddNotices({{"OCCU", 1}, {"BIRT", 2}, {"NAME", 3}});
    db.Execute("INSERT INTO Notices (UnitId, Tag, NoticeRow) VALUES (2, 'OCCU', 1), (2, 'BIRT', 2)");
    // The id of unit 2's BIRT notice, the last row of the insert, kept to show at the end that its
    // row is still 2.
    const int lastId = static_cast<int>(db.LastInsertId());
    EXPECT_EQ(RenumberPersonNotices(db, 2, Order({})), 0);
    EXPECT_EQ(RenumberPersonNotices(db, 3, Order({"BIRT"})), 0);  // no notices

    // The second update fails: the first is undone with it.
    db.Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Notices WHEN new.Tag = 'OCCU' AND new.UnitId = 1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // BIRT would go from 2 to 1 before the trigger refuses OCCU, so BIRT:2 below shows the
    // rollback.
    EXPECT_THROW(RenumberPersonNotices(db, 1, Order({"BIRT", "OCCU"})), db::DbError);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OCCU:1", "BIRT:2", "NAME:3"}));
    db.Execute("DROP TRIGGER refuse");

    // The same call succeeds once the trigger is gone: BIRT gets 1, OCCU 2, and NAME, absent from
    // the order, follows with 3.
    EXPECT_EQ(RenumberPersonNotices(db, 1, Order({"BIRT", "OCCU"})), 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OCCU:2", "BIRT:1", "NAME:3"}));
    EXPECT_EQ(db.QueryValue("SELECT NoticeRow FROM Notices WHERE NoticeId = ?", {lastId}).AsInt(), 2);
}

}  // namespace
