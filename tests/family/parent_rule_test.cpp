// One family, one answer: every reader of parents (the parent graph the trees grow by, the reports' whole
// database index and father-line index, the parents a list names, and the family work tables) is given the
// same awkward families and must name the same father and mother.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "family/FamilyTables.h"
#include "family/KinshipIndex.h"
#include "family/ParentGraph.h"
#include "tests/family/FamilyDatabase.h"

namespace {

class ParentRuleTest : public testing_support::FamilyDatabase {
protected:
    // Parents as the child's relations give them: the parent, the child's order of parents, and an
    // adoption's description.
    struct Parent {
        int id;
        int row;
        const char* adoption = nullptr;
    };
    void Parents(int child, std::initializer_list<Parent> parents) {
        for (const Parent& p : parents)
            Relation("CHIL", child, p.id, p.row, 1, p.adoption);
    }

    // The fathers and mothers of a child's families in the work tables.
    struct TableSides {
        std::set<int> fathers, mothers;
    };
    TableSides SidesInTables(int child) {
        TableSides sides;
        for (db::Recordset rs =
                 c.Query("SELECT f.FatherId, f.MotherId FROM WorkFamily f JOIN WorkFamilyRelation r "
                         "ON r.FamilyId = f.FamilyId WHERE r.ChildId = ?",
                         {child});
             !rs.IsEOF(); rs.MoveNext()) {
            if (!rs[0].IsNull())
                sides.fathers.insert(rs[0].AsInt());
            if (!rs[1].IsNull())
                sides.mothers.insert(rs[1].AsInt());
        }
        return sides;
    }
};

TEST_F(ParentRuleTest, EveryReaderNamesTheSameFatherAndMother) {
    // Two own fathers, Carl before Bo in Adam's order though Carl's id and relation are the later ones.
    const int adam = Unit("M", "Adam"), bo = Unit("M", "Bo"), carl = Unit("M", "Carl"),
              dora = Unit("F", "Dora");
    Relation("CHIL", adam, bo, 2, 1);
    Relation("CHIL", adam, carl, 1, 1);
    Relation("CHIL", adam, dora, 3, 1);
    // A father of unknown sex whom the marriage makes the husband.
    const int eva = Unit("F", "Eva"), kim = Unit("U", "Kim"), lena = Unit("F", "Lena");
    Parents(eva, {{kim, 1}, {lena, 2}});
    Relation("MARR", kim, lena, 1, 1);
    // A parent of no sex in no marriage, beside a mother: the father.
    const int frans = Unit("M", "Frans"), alex = Unit("", "Alex"), gun = Unit("F", "Gun");
    Parents(frans, {{gun, 1}, {alex, 2}});
    // Own parents and an adoptive father.
    const int hugo = Unit("M", "Hugo"), ivar = Unit("M", "Ivar"), jane = Unit("F", "Jane"),
              olle = Unit("M", "Olle");
    Parents(hugo, {{ivar, 1}, {jane, 2}, {olle, 3, "Olle"}});
    // A member of a croft, which her relations name after her parents.
    const int karin = Unit("F", "Karin"), lars = Unit("M", "Lars"), maja = Unit("F", "Maja");
    const int croft = Unit("", "Torpet", "TORP");
    Parents(karin, {{lars, 1}, {maja, 2}, {croft, 3}});
    // Nils is his own grandfather.
    const int nils = Unit("M", "Nils"), otto = Unit("M", "Otto");
    Parents(nils, {{otto, 1}});
    Parents(otto, {{nils, 1}});

    FamilyTables(c, true).Build(false, 0, nullptr);
    ParentGraph graph(c);
    KinshipIndex reports, fatherLines;
    reports.Load(c, false);
    fatherLines.LoadFatherLines(c);

    const struct {
        int child, father, mother;
        // Every parent a list names, in order, with its side ("F" father, "M" mother), "a" after an adoptive
        // one.
        std::vector<std::pair<int, const char*>> listed;
    } cases[] = {
        {adam, bo, dora, {{carl, "F"}, {bo, "F"}, {dora, "M"}}},
        {eva, kim, lena, {{kim, "F"}, {lena, "M"}}},
        {frans, alex, gun, {{gun, "M"}, {alex, "F"}}},
        {hugo, ivar, jane, {{ivar, "F"}, {jane, "M"}, {olle, "Fa"}}},
        {karin, lars, maja, {{lars, "F"}, {maja, "M"}}},
        {nils, otto, 0, {{otto, "F"}}},
        {otto, nils, 0, {{nils, "F"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.child);
        const XmlAncPerson* readers[] = {graph.Find(k.child), reports.Find(k.child),
                                         fatherLines.Find(k.child)};
        for (const XmlAncPerson* entry : readers) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->m_nFatherId, k.father);
            EXPECT_EQ(entry->m_nMotherId, k.mother);
        }
        std::string listed, expected;
        for (const family::ListedParent& parent : family::ReadListedParents(c, k.child))
            listed += std::to_string(parent.unitId) +
                      (parent.side == family::ParentSide::Mother ? "M" : "F") +
                      (parent.adoptive ? "a " : " ");
        for (const auto& [id, side] : k.listed)
            expected += std::to_string(id) + side + " ";
        EXPECT_EQ(listed, expected);
        // The work tables keep every own parent that is a person, on the side the rule gives it.
        const TableSides sides = SidesInTables(k.child);
        EXPECT_TRUE(sides.fathers.count(k.father)) << k.father;
        EXPECT_EQ(sides.mothers.count(k.mother), k.mother ? 1u : 0u) << k.mother;
        EXPECT_FALSE(sides.mothers.count(k.father)) << k.father;
        EXPECT_FALSE(sides.fathers.count(k.mother)) << k.mother;
        EXPECT_FALSE(sides.fathers.count(croft) || sides.mothers.count(croft));
    }
    // A group is no one's parent and has no children.
    EXPECT_EQ(reports.Find(croft), nullptr);
    ASSERT_NE(fatherLines.Find(croft), nullptr);
    EXPECT_TRUE(reports.Find(lars)->m_children == std::vector<int>{karin});
    // Nor is the croft Karin's other parent beside her father, though its row comes after her mother's.
    EXPECT_TRUE(reports.Find(lars)->m_otherParents == std::vector<int>{maja});
}

TEST_F(ParentRuleTest, APersonOfNoSexTakesTheSideTheOthersLeaveFree) {
    enum Marriages { kNone, kWife, kBothWays };  // kBothWays: a wife in one marriage, a husband in another
    const struct {
        const char* sexes[3];
        Marriages marriages[3];
        int father, mother;  // positions among the parents, -1 for none
    } cases[] = {
        {{"U", "", nullptr}, {}, 0, 1},        // two open parents: a father, then a mother
        {{"U", "M", nullptr}, {}, 1, 0},       // beside a father: the mother, wherever in the order
        {{"F", "U", nullptr}, {}, 1, 0},       // beside a mother: the father
        {{"m", "M", "F"}, {}, 1, 2},           // both sides taken: a father too, and the later counts
        {{"U", "M", nullptr}, {kWife}, 1, 0},  // a wife is a mother
        {{"M", "U", nullptr}, {kNone, kBothWays}, 0, 1},  // stored both ways round: placed as if unmarried
        {{"M", "M", nullptr}, {}, 1, -1},                 // two fathers: the later
    };
    for (const auto& k : cases) {
        const int child = Unit("M", "Barn");
        std::vector<int> parents;
        for (int i = 0; i < 3 && k.sexes[i]; ++i) {
            parents.push_back(Unit(k.sexes[i], "Förälder"));
            Relation("CHIL", child, parents.back(), i + 1, 1);
            if (k.marriages[i] != kNone)
                Relation("MARR", Unit("M", "Make"), parents.back(), 1, 1);
            if (k.marriages[i] == kBothWays)
                Relation("MARR", parents.back(), Unit("F", "Maka"), 1, 1);
        }
        SCOPED_TRACE(k.sexes[0]);
        ParentGraph graph(c);
        KinshipIndex index;
        index.Load(c, false);
        for (const XmlAncPerson* entry :
             {graph.Find(child), static_cast<const XmlAncPerson*>(index.Find(child))}) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->m_nFatherId, k.father < 0 ? 0 : parents[k.father]);
            EXPECT_EQ(entry->m_nMotherId, k.mother < 0 ? 0 : parents[k.mother]);
        }
    }
}

}  // namespace
