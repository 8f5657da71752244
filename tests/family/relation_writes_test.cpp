// The relation writes of the family floor: which side a unit takes, the next row on each side, the order of
// common children, and the family tables marked stale with every change and only with a change.
#include <functional>
#include <gtest/gtest.h>

#include "core/PathArray.h"
#include "family/JoinedTransaction.h"
#include "family/RelationWrites.h"
#include "tests/family/FamilyDatabase.h"

namespace {

class RelationWritesTest : public testing_support::FamilyDatabase {};

TEST_F(RelationWritesTest, NewRowsTakeTheSidesAndTheNextRows) {
    const int father = Unit("M"), mother = Unit("F"), child = Unit("F"), other = Unit("U");
    // The father has two children already, the child one parent, the mother one husband.
    Relation("CHIL", Unit("M"), father, 1, 1);
    Relation("CHIL", Unit("F"), father, 1, 2);
    Relation("CHIL", child, other, 1, 1);
    Relation("MARR", Unit("M"), mother, 1, 1);
    RelationWrites writes(c);
    const auto s = [](int a, int b, int rowA, int rowB) {
        return std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(rowA) + "/" +
               std::to_string(rowB);
    };
    const struct {
        const char* name;
        std::function<int()> write;
        std::string row;
    } cases[] = {
        {"child of a father of two", [&] { return writes.AddChild(child, father); }, s(child, father, 2, 3)},
        {"given rows stay", [&] { return writes.AddChild(child, mother, SideRow::At(0), SideRow::At(7)); },
         s(child, mother, 0, 7)},
        {"marriage", [&] { return writes.AddMarriage(father, mother); }, s(father, mother, 1, 2)},
        {"a man takes side A", [&] { return writes.AddSpouse(father, "M", other); }, s(father, other, 2, 1)},
        {"a woman takes side B", [&] { return writes.AddSpouse(mother, "F", other, SideRow::At(1)); },
         s(other, mother, 1, 1)},
        {"unknown sex stands on the wife's side", [&] { return writes.AddSpouse(other, "U", child); },
         s(child, other, 1, 2)},
    };
    for (const auto& c : cases) {
        MarkTablesValid();
        EXPECT_EQ(Row(c.write()), c.row) << c.name;
        EXPECT_TRUE(TablesStale()) << c.name;
    }
    const int adopted = Unit("M");
    EXPECT_EQ(Row(writes.AddChild(adopted, father, SideRow::Next(), SideRow::Next(), "adopted")),
              s(adopted, father, 1, 4) + "/adopted");
}

TEST_F(RelationWritesTest, EveryChangeMarksTheTablesAndNoChangeDoesNot) {
    const int father = Unit("M"), mother = Unit("F"), son = Unit("M"), daughter = Unit("F");
    const int toSon = Relation("CHIL", son, father, 1, 1),
              toDaughter = Relation("CHIL", daughter, father, 1, 2);
    const int sonToMother = Relation("CHIL", son, mother, 2, 1);
    const int adoptive = Relation("CHIL", daughter, mother, 2, 2, "adopted");
    const int marriage = Relation("MARR", father, mother, 1, 1);
    RelationWrites writes(c);
    CPathArray place;
    place.AddString("BeginPlace", "Lund");
    const struct {
        const char* name;
        std::function<void()> write;
        bool changes;
    } cases[] = {
        {"renumber",
         [&] {
             writes.Renumber(RelationSide::B, {toDaughter, toSon});
         },
         true},
        {"update", [&] { EXPECT_EQ(writes.Update(marriage, "MARR", place), 1); }, true},
        {"update of another tag", [&] { EXPECT_EQ(writes.Update(marriage, "CHIL", place), 0); }, false},
        {"remove a missing row", [&] { EXPECT_FALSE(writes.Remove(9999)); }, false},
        {"remove own parents",
         [&] {
             EXPECT_EQ(writes.RemoveOwnParents(daughter, {mother, father}), 1);
         },
         true},
        {"remove", [&] { EXPECT_TRUE(writes.Remove(sonToMother)); }, true},
        {"remove all of a unit", [&] { writes.RemoveAllOf(mother); }, true},
    };
    for (const auto& c : cases) {
        MarkTablesValid();
        c.write();
        EXPECT_EQ(TablesStale(), c.changes) << c.name;
    }
    EXPECT_EQ(Row(toSon), std::to_string(son) + "/" + std::to_string(father) + "/1/2");
    EXPECT_EQ(Row(toDaughter), "");
    EXPECT_EQ(Row(adoptive), "");
    EXPECT_EQ(Row(marriage), "");
}

TEST_F(RelationWritesTest, AFailedWriteLeavesNeitherRowNorMark) {
    const int father = Unit("M"), child = Unit("F");
    c.Execute(
        "CREATE TEMP TRIGGER no_children BEFORE INSERT ON main.Relations "
        "BEGIN SELECT RAISE(ABORT, 'stopp'); END");
    EXPECT_THROW(RelationWrites(c).AddChild(child, father), db::DbError);
    EXPECT_FALSE(c.InTransaction());
    EXPECT_FALSE(TablesStale());
    // Joined to the caller's transaction, the mark goes with the caller's rollback.
    c.Execute("DROP TRIGGER no_children");
    {
        JoinedTransaction outer(c);
        RelationWrites(c).AddChild(child, father);
        EXPECT_TRUE(c.InTransaction());
    }
    EXPECT_FALSE(TablesStale());
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Relations").AsInt(), 0);
}

TEST_F(RelationWritesTest, TheOtherParentTakesTheFirstParentsOrderOfTheCommonChildren) {
    const int father = Unit("M"), mother = Unit("F");
    const int a = Unit("M"), b = Unit("F"), d = Unit("F"), hers = Unit("M");
    // The father's order: b, a, d. The mother has a and b, in the other order, with rows 5 and 8, and a
    // child of her own.
    Relation("CHIL", b, father, 1, 1);
    Relation("CHIL", a, father, 1, 2);
    Relation("CHIL", d, father, 1, 3);
    const int aToMother = Relation("CHIL", a, mother, 2, 5), bToMother = Relation("CHIL", b, mother, 2, 8);
    const int own = Relation("CHIL", hers, mother, 1, 6);
    const int added = RelationWrites(c).AddOtherParent(d, mother, father, false);
    // d came after her highest row (9); then b, a, d take 5, 8, 9 in the father's order.
    EXPECT_EQ(Row(bToMother), std::to_string(b) + "/" + std::to_string(mother) + "/2/5");
    EXPECT_EQ(Row(aToMother), std::to_string(a) + "/" + std::to_string(mother) + "/2/8");
    EXPECT_EQ(Row(added), std::to_string(d) + "/" + std::to_string(mother) + "/2/9");
    EXPECT_EQ(Row(own), std::to_string(hers) + "/" + std::to_string(mother) + "/1/6");
    EXPECT_TRUE(TablesStale());
    // Her own child becomes the father's adoptive child: his four children take his rows 1 to 4 in her order
    // (b, hers, a, d).
    const int adoptive = RelationWrites(c).AddOtherParent(hers, father, mother, true);
    EXPECT_EQ(Row(adoptive), std::to_string(hers) + "/" + std::to_string(father) + "/2/2/adopted");
    EXPECT_EQ(
        c.QueryValue("SELECT group_concat(RelationRowB, ',') FROM (SELECT RelationRowB FROM Relations WHERE "
                     "UnitIdB = ? AND UnitIdA IN (?, ?) ORDER BY UnitIdA)",
                     {father, a, d})
            .AsString(),
        "3,4");
}

}  // namespace
