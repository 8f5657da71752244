// The family's parent graph: own parents (not adoptive ones) and the spouses on either side read once a unit,
// walks that end in a database where someone is his own ancestor, and a graph that holds only what it
// reached.
#include <gtest/gtest.h>

#include "family/ParentGraph.h"
#include "tests/family/FamilyDatabase.h"

namespace {

// A new database filled by one of the tree tests' family scripts (tests/fixtures/growing).
class ParentGraphTest : public testing_support::FamilyDatabase {
protected:
    void Open(const char* fixture) {
        c.Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath(wxString("growing/") + fixture))));
    }

    db::Connection& connection = c;
};

}  // namespace

TEST_F(ParentGraphTest, AUnitHasItsOwnParentsAndTheSpousesOfItsMarriages) {
    ASSERT_NO_FATAL_FAILURE(Open("adoption.sql"));
    ParentGraph graph(connection);
    const XmlAncPerson* karl = graph.Find(1);
    ASSERT_NE(karl, nullptr);
    EXPECT_EQ(karl->m_nUnitId, 1);
    EXPECT_EQ(karl->m_strSex, "M");
    // Anders (4) adopted him: no parent of the graph.
    EXPECT_EQ(karl->m_nFatherId, 2);
    EXPECT_EQ(karl->m_nMotherId, 3);
    EXPECT_EQ(karl->m_spouses, (std::vector<int>{6}));
    ASSERT_EQ(graph.Marriages(1).size(), 1u);
    EXPECT_EQ(graph.Marriages(1)[0].wifeId, 6);
    EXPECT_EQ(graph.Marriages(1)[0].beginDate, "18800505");
    EXPECT_EQ(graph.Marriages(1)[0].beginPlace, wxString::FromUTF8("Åbo"));
    EXPECT_FALSE(graph.Marriages(1)[0].ended);
    // A parent met is named before it is read.
    ASSERT_NE(graph.Name(3), nullptr);
    EXPECT_EQ(graph.Name(3)->givenName, "Maria");
    EXPECT_EQ(graph.Name(3)->sex, "F");
    EXPECT_EQ(graph.Name(4), nullptr);

    // Maria is a wife: her marriage as the row gives it, Per its husband.
    const XmlAncPerson* maria = graph.Find(3);
    ASSERT_NE(maria, nullptr);
    EXPECT_EQ(maria->m_spouses, (std::vector<int>{2}));
    ASSERT_EQ(graph.Marriages(3).size(), 1u);
    EXPECT_EQ(graph.Marriages(3)[0].husbandId, 2);
    EXPECT_EQ(graph.Marriages(3)[0].wifeId, 3);
    EXPECT_EQ(graph.Marriages(3)[0].beginPlace, wxString::FromUTF8("Borgå"));
    EXPECT_EQ(maria->m_nFatherId, 0);
    for (int missing : {7, 0, -1, 2000000000})
        EXPECT_EQ(graph.Find(missing), nullptr) << missing;
}

TEST_F(ParentGraphTest, WalksUpEndWhereAPersonIsHisOwnAncestor) {
    // Adam (1) is the father of his own father Bo (2); Cilla (3) is Adam's mother.
    ASSERT_NO_FATAL_FAILURE(Open("loop.sql"));
    ParentGraph graph(connection);
    EXPECT_EQ(graph.WalkAncestors(2), (ParentGraph::Reached{{2, -1}, {1, 2}, {3, 1}}));
    EXPECT_EQ(graph.WalkAncestors(1), (ParentGraph::Reached{{1, -1}, {2, 1}, {3, 1}}));
    EXPECT_TRUE(graph.WalkAncestors(99).empty());
}

TEST_F(ParentGraphTest, ASharedAncestorIsClimbedOnceAndAStopIsNotClimbed) {
    // Ida (1) is the child of the cousins Jon (2) and Kaja (3), grandchildren of Sigurd (8) and Signe (9).
    ASSERT_NO_FATAL_FAILURE(Open("collapse.sql"));
    ParentGraph graph(connection);
    const ParentGraph::Reached ida = graph.WalkAncestors(1);
    EXPECT_EQ(ida.size(), 9u);
    // Reached last through Kaja's father Gösta (6).
    EXPECT_EQ(ida.at(8), 6);
    EXPECT_EQ(ida.at(1), -1);

    // From Kaja, with Ida's walk as the stop: her father is reached and not climbed.
    const ParentGraph::Reached kaja = graph.WalkAncestors(3, &ida);
    EXPECT_EQ(kaja, (ParentGraph::Reached{{3, -1}, {6, 3}, {7, 3}}));
}

TEST_F(ParentGraphTest, TheGraphHoldsOnlyTheUnitsAWalkReached) {
    ASSERT_NO_FATAL_FAILURE(Open("collapse.sql"));
    // A thousand families nobody walks to, under ids up to two billion.
    db::Transaction inserts(connection);
    for (int i = 0; i < 1000; ++i) {
        const int child = 2000000000 - 3 * i;
        connection.Execute(
            "INSERT INTO Units (UnitId, Tag, Sex) VALUES (?, 'INDI', 'M'), (?, 'INDI', 'M'), (?, 'INDI', "
            "'F')",
            {child, child - 1, child - 2});
        testing_support::InsertRelation(connection, "CHIL", child, child - 1, 1, 1);
        testing_support::InsertRelation(connection, "CHIL", child, child - 2, 1, 1);
    }
    inserts.Commit();
    ParentGraph graph(connection);
    EXPECT_EQ(graph.WalkAncestors(1).size(), 9u);
    EXPECT_EQ(graph.Size(), 9u);
    EXPECT_EQ(graph.WalkAncestors(2000000000).size(), 3u);
    EXPECT_EQ(graph.Size(), 12u);
}
