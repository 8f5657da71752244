// The order of children by birth ("Ordna barnen") and the two person sets of parents by their children's
// birth dates.
#include <gtest/gtest.h>

#include "family/PersonSets.h"
#include "family/RelationWrites.h"
#include "tests/family/FamilyDatabase.h"

namespace {

// Parent 1 (with 2) has children 10 born "18510304", 11 born "1850", and alone 12 undated; parent 3 has the
// undated 13, 14 and 15, now in the order 14, 15, 13; unit 20 is no person. Every CHIL row starts at 1.
class ChildOrder : public testing_support::FamilyDatabase {
protected:
    ChildOrder() {
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, FirstDate) VALUES (1, 'INDI', NULL), (2, 'INDI', NULL), "
            "(3, 'INDI', '1800'), (10, 'INDI', '18510304'), (11, 'INDI', '1850'), (12, 'INDI', NULL), "
            "(13, 'INDI', NULL), (14, 'INDI', NULL), (15, 'INDI', NULL), (20, 'FAM', NULL)");
        c.Execute(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowB) VALUES ('CHIL', 10, 1, 1), "
            "('CHIL', 11, 1, 1), ('CHIL', 12, 1, 1), ('CHIL', 10, 2, 1), ('CHIL', 11, 2, 1), "
            "('CHIL', 13, 3, 3), ('CHIL', 14, 3, 1), ('CHIL', 15, 3, 2), ('MARR', 1, 2, 1)");
        c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Vy')");
    }
    // "parent:child=row" of every CHIL row, by parent and child.
    std::string Rows() {
        return Text(
            "SELECT group_concat(UnitIdB || ':' || UnitIdA || '=' || RelationRowB, ' ') FROM "
            "(SELECT * FROM Relations WHERE Tag = 'CHIL' ORDER BY UnitIdB, UnitIdA)");
    }
    std::string View() {
        return Text(
            "SELECT group_concat(UnitId, ' ') FROM (SELECT UnitId FROM ViewUnits WHERE ViewId = 7 "
            "ORDER BY UnitId)");
    }
    std::string Text(const char* sql) { return std::string(c.QueryValue(sql).AsString().utf8_str()); }
};

TEST_F(ChildOrder, NumbersEachParentsChildrenByBirthFrom64) {
    int moved = -1;
    EXPECT_EQ(RelationWrites(c).RenumberChildrenByBirth(0, &moved), 8);
    EXPECT_EQ(Rows(), "1:10=66 1:11=65 1:12=64 2:10=65 2:11=64 3:13=66 3:14=64 3:15=65");
    // Only the children whose place among their siblings changed moved: 10 and 12 of parent 1 (11 stays in
    // the middle), both of parent 2; parent 3's undated children keep their order under new numbers.
    EXPECT_EQ(moved, 4);
    EXPECT_TRUE(TablesStale());
    // In order already: nothing is written, and the tables stay valid.
    MarkTablesValid();
    EXPECT_EQ(RelationWrites(c).RenumberChildrenByBirth(0), 0);
    EXPECT_FALSE(TablesStale());
}

TEST_F(ChildOrder, AViewLimitsTheParentsNotTheirChildren) {
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 1)");
    EXPECT_EQ(RelationWrites(c).RenumberChildrenByBirth(7), 3);
    EXPECT_EQ(Rows(), "1:10=66 1:11=65 1:12=64 2:10=1 2:11=1 3:13=3 3:14=1 3:15=2");
}

TEST_F(ChildOrder, AFailedRenumberingWritesNothing) {
    c.Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE OF RelationRowB ON Relations WHEN NEW.UnitIdB = 3 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(RelationWrites(c).RenumberChildrenByBirth(0), db::DbError);
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Rows(), "1:10=1 1:11=1 1:12=1 2:10=1 2:11=1 3:13=3 3:14=1 3:15=2");
    EXPECT_FALSE(TablesStale());
}

TEST_F(ChildOrder, DateViewsHoldEachPersonOnce) {
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 2), (7, 10), (7, 99)");
    PersonSets sets(c);
    EXPECT_EQ(sets.FillByChildBirthDates(7, true), 7);
    EXPECT_EQ(View(), "2 10 11 12 13 14 15");
    EXPECT_EQ(sets.FillByChildBirthDates(7, false), 2);
    EXPECT_EQ(View(), "1 3");

    // No view chosen: neither writes.
    const long long changes = c.QueryValue("SELECT total_changes()").AsInt64();
    EXPECT_EQ(sets.FillByChildBirthDates(0, true), 0);
    EXPECT_EQ(sets.FillByChildBirthDates(0, false), 0);
    EXPECT_EQ(c.QueryValue("SELECT total_changes()").AsInt64(), changes);
}

}  // namespace
