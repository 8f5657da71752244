// Growing trees from a family database and laying them out, without a window: ancestors with their marriage
// lines and numbers, descendants with spouses, reused boxes and what undo does to them, loops and pedigree
// collapse in the database, the generation layout and its numbers, the family-table levels, the alignment of
// a table generation and the kinship selections.
#include <gtest/gtest.h>
#include <functional>
#include <set>

#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/GenerationLayout.h"
#include "tree/RelativeSelection.h"
#include "tree/TableLevels.h"
#include "tree/TreeGrowth.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

using tree_test::Box;

// The two growing helpers bear the names of the global functions they test, so inside the class
// the calls need the leading :: to reach those functions instead of the helpers.
class Growing : public tree_test::TreeOnDatabase {
protected:
    // Counts instead of searching, so that a doubled line shows as 2. The direction matters: the
    // father, mother or husband is A, and the child or wife is B.
    int Lines(const CZZUnit* a, const CZZUnit* b, int type) const {
        int n = 0;
        for (CZZRelation* line : doc.m_relations)
            if (line->m_nType == type && line->m_pUnitA == a && line->m_pUnitB == b)
                ++n;
        return n;
    }
    // Sets the document's numbering on each call, so a test that leaves the argument out gets
    // numbering 0 and not the new document's -1.
    void GrowAncestors(CZZUnit* item, int generations, int numbering = 0) {
        doc.m_nNumbering = numbering;
        ::GrowAncestors(doc, item, generations, canvas);
    }
    void GrowDescendants(CZZPerson* person, int generations, bool spouses) {
        ::GrowDescendants(doc, person, generations, spouses, canvas);
    }
    wxString LastStatus() {
        const std::vector<wxString> texts = script->StatusTexts();
        return texts.empty() ? wxString() : texts.back();
    }
    // A set of person ids, so two selected boxes of one person count once. Tests that care about
    // doubled boxes ask Boxes() instead.
    std::set<int> Selected() const {
        std::set<int> chosen;
        for (CZZUnit* unit : doc.m_units)
            if (unit->GetSelection())
                chosen.insert(unit->GetId(1));
        return chosen;
    }
};

}  // namespace

TEST_F(Growing, OneGenerationOfAncestorsIsTwoNumberedParentsAndTheirMarriage) {
    ASSERT_NO_FATAL_FAILURE(Open("adoption.sql"));
    CZZPerson* karl = AddPerson(1, 3000, -3000);
    // A new document writes no numbers: -1 is the value that leaves labels empty. The helper below
    // replaces it with 0.
    EXPECT_EQ(doc.m_nNumbering, -1);
    EXPECT_EQ(doc.m_nSpacing, 50);
    GrowAncestors(karl, 1);

    ASSERT_EQ(doc.m_units.size(), 3u);  // the adoptive father is never grown
    CZZPerson* per = Person(2);
    CZZPerson* maria = Person(3);
    EXPECT_EQ(Lines(per, karl, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(maria, karl, CZZRelation::MOTHER), 1);
    ASSERT_EQ(Lines(per, maria, CZZRelation::MARRIAGE), 1);
    const CZZRelation* marriage = doc.FindRelation(per, maria, CZZRelation::MARRIAGE);
    EXPECT_EQ(marriage->m_strDate, "18500102");
    EXPECT_EQ(marriage->m_strPlace, wxString::FromUTF8("Borgå"));
    // Per's parents are not in the tree yet, so the answer 1 tells that there is more to grow
    // above him, and Maria's 0 that there is not.
    EXPECT_EQ(per->HasParents(), 1);
    EXPECT_EQ(maria->HasParents(), 0);
    // The two persons are the parents; Karl, from whom the growth starts, is not counted.
    EXPECT_EQ(LastStatus(), "Generationer 1, personer 2");
    EXPECT_EQ(script->StatusPanes().back(), 1);

    // Above Karl, side by side, numbered as Stradonitz does; all three selected.
    const pf::Rect box = karl->GetBoundsDC(canvas, 0);
    // Positions snap to 10.
    const int row = (karl->GetPosition().y + (box.top - box.bottom) + 100) / 10 * 10;
    EXPECT_EQ(per->GetPosition().y, row);
    EXPECT_EQ(maria->GetPosition().y, row);
    EXPECT_LT(per->GetPosition().x, karl->GetPosition().x);
    EXPECT_GT(maria->GetPosition().x, karl->GetPosition().x);
    // With numbering 0 the father of n is 2n and the mother 2n + 1. The start counts as 1, but his
    // own label stays empty.
    EXPECT_EQ(per->m_strLabel, "2");
    EXPECT_EQ(maria->m_strLabel, "3");
    EXPECT_EQ(karl->m_strLabel, "");
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3}));
    // One record is enough here, as no box that stood in the tree before was moved by the growth.
    ASSERT_EQ(doc.m_undoList.size(), 1u);
    EXPECT_EQ(doc.m_undoList.back()->m_nKind, CUndoItem::ADDED);

    doc.UndoLast();
    EXPECT_EQ(doc.m_units.size(), 1u);
    EXPECT_TRUE(doc.m_relations.empty());
}

TEST_F(Growing, GenerationsZeroReadsOnlyTheItemsOwnMarriages) {
    ASSERT_NO_FATAL_FAILURE(Open("adoption.sql"));
    CZZPerson* karl = AddPerson(1, 0, 0);
    {
        // The growth is used directly, without the layout that the helper runs after it, and the
        // block ends its life before the tree is checked. Zero generations return 0 and add no
        // box, yet the marriage is still read into Karl's box, and his wife 6 gets no box either.
        CTreeGrowth growth(doc, karl->GetPosition(), nullptr);
        EXPECT_EQ(growth.ExpandAncestors(0, 1, karl), 0);
    }
    EXPECT_EQ(doc.m_units.size(), 1u);
    ASSERT_EQ(karl->m_dataRelations.size(), 1u);
    EXPECT_EQ(karl->m_dataRelations[0]->m_nOwnId, 1);
    EXPECT_EQ(karl->m_dataRelations[0]->m_nOtherId, 6);
    EXPECT_EQ(karl->m_dataRelations[0]->m_strBeginPlace, wxString::FromUTF8("Åbo"));

    // Two generations: the father and the mother each keep their marriage, the husband first in both.
    GrowAncestors(karl, 2);
    for (int parent : {2, 3}) {
        ASSERT_EQ(Person(parent)->m_dataRelations.size(), 1u) << parent;
        // In the mother's box too, m_nOwnId is the husband's id 2 and m_nOtherId her own 3. Code
        // that reads these records can't take m_nOwnId for the person in whose box the record
        // lies.
        EXPECT_EQ(Person(parent)->m_dataRelations[0]->m_nOwnId, 2) << parent;
        EXPECT_EQ(Person(parent)->m_dataRelations[0]->m_nOtherId, 3) << parent;
    }
    EXPECT_NE(Person(5), nullptr);
}

TEST_F(Growing, AReusedParentKeepsItsLinesAndComesBackAfterTwoUndos) {
    ASSERT_NO_FATAL_FAILURE(Open("adoption.sql"));
    CZZPerson* karl = AddPerson(1, 3000, -3000);
    // Per stands far from the place the growth will give him and already has a line to a child, so
    // both the move and the care for old lines can be seen.
    CZZPerson* per = AddPerson(2, 8000, 5000);
    CZZPerson* olof = AddPerson(12, 8000, 4000);
    doc.m_relations.push_back(new CZZRelation(&doc, per, olof, CZZRelation::FATHER));
    GrowAncestors(karl, 1);

    EXPECT_EQ(Boxes(2).size(), 1u);
    EXPECT_EQ(Lines(per, karl, CZZRelation::FATHER), 1);
    EXPECT_NE(per->GetPosition(), wxPoint(8000, 5000));
    // The move of the reused box is recorded before the additions. Undo takes the last record
    // first, so the new boxes and lines go in one step and the old position comes back in the
    // next.
    ASSERT_EQ(doc.m_undoList.size(), 2u);
    EXPECT_EQ(doc.m_undoList.front()->m_nKind, CUndoItem::MOVED);
    EXPECT_EQ(doc.m_undoList.back()->m_nKind, CUndoItem::ADDED);

    doc.UndoLast();
    EXPECT_TRUE(Boxes(3).empty());
    // Per stood in the tree before the growth, so undoing the additions leaves his box and his
    // line to Olof and takes away only his line to Karl, together with Maria and her lines.
    ASSERT_EQ(Boxes(2).size(), 1u);
    EXPECT_EQ(Lines(per, olof, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(per, karl, CZZRelation::FATHER), 0);
    EXPECT_EQ(doc.m_relations.size(), 1u);
    doc.UndoLast();
    EXPECT_EQ(per->GetPosition(), wxPoint(8000, 5000));
    EXPECT_EQ(doc.m_units.size(), 3u);
}

TEST_F(Growing, GrowingTwiceLeavesOneMarriageLine) {
    ASSERT_NO_FATAL_FAILURE(Open("adoption.sql"));
    CZZPerson* karl = AddPerson(1, 0, 0);
    GrowAncestors(karl, 1);
    // The second growth meets the two parents and all three lines already in place: father, mother
    // and marriage. It must add none of them again.
    GrowAncestors(karl, 1);
    EXPECT_EQ(doc.m_units.size(), 3u);
    EXPECT_EQ(Lines(Person(2), Person(3), CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(doc.m_relations.size(), 3u);
}

TEST_F(Growing, DescendantsWithSpousesReuseBoxesAndUndoOnlyWhatTheyMade) {
    ASSERT_NO_FATAL_FAILURE(Open("remarriage.sql"));
    CZZPerson* erik = AddPerson(1, 0, 0);
    CZZPerson* anna = AddPerson(4, 5000, 5000);
    GrowDescendants(erik, 1, true);

    CZZPerson* stina = Person(2);
    CZZPerson* nils = Person(5);
    EXPECT_EQ(doc.m_units.size(), 4u);
    EXPECT_EQ(Lines(erik, stina, CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(Lines(erik, anna, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(erik, nils, CZZRelation::FATHER), 1);
    // The three lines are the marriage and one father line to each child. Stina gets no line to
    // Nils, as the growth ties the children to the person it started from.
    EXPECT_EQ(doc.m_relations.size(), 3u);  // no mother lines
    // The count takes in the reused Anna beside the new Stina and Nils, so it is larger than the
    // number of boxes made.
    EXPECT_EQ(LastStatus(), "Generationer 1, personer 3");
    // Children in a row below, the wife beside him.
    EXPECT_EQ(anna->GetPosition().y, nils->GetPosition().y);
    EXPECT_LT(anna->GetPosition().y, erik->GetPosition().y);
    EXPECT_EQ(stina->GetPosition().y, erik->GetPosition().y);
    EXPECT_GT(stina->GetPosition().x, erik->GetPosition().x);

    GrowDescendants(erik, 1, true);
    EXPECT_EQ(doc.m_units.size(), 4u);
    EXPECT_EQ(doc.m_relations.size(), 3u);

    // The second growth made nothing: its undo puts the boxes back where the first left them; the first
    // growth's undo takes away only Stina and Nils, and Anna goes back to her place.
    doc.UndoLast();
    doc.UndoLast();
    EXPECT_EQ(doc.m_units.size(), 2u);
    EXPECT_EQ(Boxes(4).size(), 1u);
    EXPECT_TRUE(doc.m_relations.empty());
    // The third undo takes back the first growth's record of moved boxes, which lies below its
    // record of additions.
    doc.UndoLast();
    EXPECT_EQ(anna->GetPosition(), wxPoint(5000, 5000));
}

TEST_F(Growing, AnUnknownSexIsAMotherAndAChildWithATableIsLinkedToIt) {
    ASSERT_NO_FATAL_FAILURE(Open("remarriage.sql"));
    CZZPerson* kim = AddPerson(9, 0, 0);
    GrowDescendants(kim, 1, true);
    // A marriage line has the husband as A and the wife as B. Kim takes the wife's side, which
    // agrees with the mother line to the child below.
    EXPECT_EQ(Lines(Person(10), kim, CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(Lines(kim, Person(11), CZZRelation::MOTHER), 1);

    // A wife's husbands in the order of her marriages; Nils stands in a family table of his own.
    CZZPerson* stina = AddPerson(2, 20000, 0);
    auto* table = new CZZTable(&doc, "M", 30000, -5000);
    // The table must be in the document before the growth starts. Person 5 is its subject and also
    // has a row in it, so the growth can tie the line to the table and make no box for him.
    table->m_nSubjectId = 5;
    table->m_spouseRows.push_back(std::make_unique<CZZTableItem>());
    table->m_spouseRows[0]->UnitId = 5;
    doc.m_units.push_back(table);
    GrowDescendants(stina, 2, true);
    EXPECT_EQ(Lines(Person(1), stina, CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(Lines(Person(3), stina, CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(Lines(stina, table, CZZRelation::MOTHER), 1);
    EXPECT_TRUE(Boxes(5).empty());
    EXPECT_EQ(Lines(stina, Person(6), CZZRelation::MOTHER), 1);
}

TEST_F(Growing, APersonWhoIsHisOwnGrandfatherEndsEveryWalk) {
    ASSERT_NO_FATAL_FAILURE(Open("loop.sql"));
    CZZPerson* adam = AddPerson(1, 0, 0);
    // 99 generations are far more than the three persons can fill, so the growth ends because it
    // meets Adam again and not because the count runs out. Bo is tied to him twice, once as his
    // father and once as his child.
    GrowAncestors(adam, 99);
    CZZPerson* bo = Person(2);
    EXPECT_EQ(Boxes(1).size(), 1u);
    EXPECT_EQ(Lines(bo, adam, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(adam, bo, CZZRelation::FATHER), 1);
    CGenerationLayout layout(canvas, -1);
    EXPECT_EQ(layout.CountLeaves(true, adam, 0), 2);
    EXPECT_EQ(layout.CountLeaves(false, adam, 0), 1);
    // The value itself matters little here. What is tested is that the layout returns at all when
    // the father lines form a ring.
    EXPECT_GE(CGenerationLayout(canvas, -1).LayoutTree(false, true, adam, 1, 1, 99), 0);

    const struct {
        CZZUnit* from;
        int mode;
        size_t selected;
    } walks[] = {{bo, 0, 3}, {adam, 0, 3}, {adam, 3, 3}, {bo, 3, 3}, {bo, 4, 2}, {adam, 4, 1}};
    for (const auto& w : walks) {
        // The selection is emptied before each walk, so that the size belongs to that walk alone
        // and not to the ones before it.
        doc.SelectAll(false);
        SelectRelatives(doc, w.from, w.mode);
        EXPECT_EQ(Selected().size(), w.selected) << w.mode;
    }

    GrowDescendants(adam, 99, true);
    EXPECT_EQ(Boxes(2).size(), 1u);
    EXPECT_EQ(doc.m_units.size(), 3u);
}

TEST_F(Growing, PedigreeCollapsePlacesAndNumbersASharedAncestorOnce) {
    ASSERT_NO_FATAL_FAILURE(Open("collapse.sql"));
    CZZPerson* ida = AddPerson(1, 0, 0);
    // The start and eight ancestors make nine boxes. Person 8 is the father of both 4 and 6, so
    // two paths lead to him: 2 × 4 = 8 and 2 × 6 = 12. He has one box and keeps the number of the
    // first path.
    GrowAncestors(ida, 3);
    EXPECT_EQ(doc.m_units.size(), 9u);
    const struct {
        int unitId;
        const char* label;
    } labels[] = {{2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}};
    for (const auto& l : labels)
        EXPECT_EQ(Person(l.unitId)->m_strLabel, l.label) << l.unitId;
    // The marriage of 8 and 9 must stand once, although the growth comes to person 8 both from 4
    // and from 6.
    for (const auto& [husband, wife] : {std::pair{2, 3}, {4, 5}, {6, 7}, {8, 9}})
        EXPECT_EQ(Lines(Person(husband), Person(wife), CZZRelation::MARRIAGE), 1) << husband;
    EXPECT_EQ(Lines(Person(8), Person(4), CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(Person(8), Person(6), CZZRelation::FATHER), 1);
    // Seven distinct persons above Ida, in eight columns of leaves.
    CGenerationLayout layout(canvas, 0);
    EXPECT_EQ(layout.CountLeaves(true, ida, 2), 9 + 2);
    EXPECT_EQ(layout.CountLeaves(true, ida, 1), 4);

    doc.SelectAll(false);
    // From 8 the walk goes down to 4 and 6, whose spouses 5 and 7 are taken along, then to 2 and 3
    // and at last to Ida. Person 9 alone is left out.
    SelectRelatives(doc, Person(8), 3);
    // His descendants with their spouses; his own wife is no descendant's spouse.
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// ---------------------------------------------------------------------------------------------------------
// Layout of boxes of a fixed size

namespace {

// Boxes 200 × 100 (or as wide as asked) below and right of their positions, tied by lines; laid out as the
// numbering says.
struct LayoutFixture {
    // Clears the document's modified mark before the members are destroyed.
    ~LayoutFixture() { doc.Modify(false); }
    // The box goes into the document's list as a plain pointer and the tests never delete it. It
    // starts at (0, 0), so a test sets a position only where the start's place matters.
    Box* Add(int id, const char* kind, int width = 200) {
        auto* box = new Box(&doc, 0, 0, kind, id, width);
        doc.m_units.push_back(box);
        return box;
    }
    // Goes straight into the document's list, past the undo list and any check for a line already
    // there. A is the parent or husband, B the child or wife.
    void Line(CZZUnit* a, CZZUnit* b, int type) {
        doc.m_relations.push_back(new CZZRelation(&doc, a, b, type));
    }
    // A chain of fathers above the box, the nearest first.
    std::vector<Box*> Fathers(Box* child, int count) {
        // The ids start at 1000 on each call, so a second chain in the same fixture would repeat
        // them.
        std::vector<Box*> chain;
        for (int i = 0; i < count; ++i) {
            Box* father = Add(1000 + i, "M");
            Line(father, chain.empty() ? child : chain.back(), CZZRelation::FATHER);
            chain.push_back(father);
        }
        return chain;
    }
    // Makes a new layout for each call, so nothing that one layout object holds passes to the
    // next. Both ones are starting values: the item laid out counts as number 1, wherever it
    // stands in the tree.
    int Layout(bool ancestors, CZZUnit* item, int remaining, int numbering = -1) {
        return CGenerationLayout(canvas, numbering).LayoutTree(ancestors, true, item, 1, 1, remaining);
    }

    // The order matters: members are destroyed in reverse, so the application is made before the
    // document and outlives it.
    CPelloraniaApp app;
    CPelloraniaDoc doc;
    pf::RecordingCanvas canvas;
};

}  // namespace

TEST(GenerationLayout, ParentsStandAboveInColumnsAsWideAsTheWidest) {
    // Both columns are as wide as the wider parent plus 50, and the left edges stand half a column
    // to each side of the child's. With widths of 200 that is 1000 - 125 = 875, snapped to 870,
    // and 870 + 250 = 1120. A mother of 400 gives 1000 - 225 = 775, snapped to 770, and 770 + 450
    // = 1220. The row is the child's height of 100 and a gap of 100 higher.
    const struct {
        const char* name;
        int fatherWidth;
        int motherWidth;  // 0: no mother
        wxPoint father;
        wxPoint mother;
    } cases[] = {
        {"a father alone stands straight above", 200, 0, {1000, -800}, {}},
        {"two of one width (snapped to 10)", 200, 200, {870, -800}, {1120, -800}},
        {"the wider width for both columns", 200, 400, {770, -800}, {1220, -800}},
    };
    for (const auto& c : cases) {
        LayoutFixture f;
        Box* child = f.Add(1, "M");
        child->SetPosition(1000, -1000);
        Box* father = f.Add(2, "M", c.fatherWidth);
        f.Line(father, child, CZZRelation::FATHER);
        Box* mother = nullptr;
        if (c.motherWidth) {
            mother = f.Add(3, "F", c.motherWidth);
            f.Line(mother, child, CZZRelation::MOTHER);
        }
        f.Layout(true, child, 99);
        EXPECT_EQ(father->GetPosition(), c.father) << c.name;
        if (mother) {
            EXPECT_EQ(mother->GetPosition(), c.mother) << c.name;
        }
        // The item from which the layout starts is the fixed point and must not move.
        EXPECT_EQ(child->GetPosition(), wxPoint(1000, -1000)) << c.name;
    }
}

TEST(GenerationLayout, NumbersAreWrittenOnlyIntoEmptyLabels) {
    const struct {
        int numbering;
        const char* father;
        const char* mother;
        // In the first case the father is 2, so his mother is 2 × 2 + 1 = 5. In the second she is
        // the second place of generation 2. The last case writes nothing.
        const char* grandmother;  // the father's mother
    } cases[] = {{0, "2", "3", "5"}, {1, "1/1", "1/2", "2/2"}, {-1, "", "", ""}};
    for (const auto& c : cases) {
        LayoutFixture f;
        Box* child = f.Add(1, "M");
        Box* father = f.Add(2, "M");
        Box* mother = f.Add(3, "F");
        Box* grandmother = f.Add(5, "F");
        Box* grandfather = f.Add(4, "M");
        f.Line(father, child, CZZRelation::FATHER);
        f.Line(mother, child, CZZRelation::MOTHER);
        // The grandmother is added and tied before the grandfather, so her number must come from
        // the type of the line and not from the order of the lines. His own label is kept, but his
        // place still counts: she is 5 and not 4.
        f.Line(grandmother, father, CZZRelation::MOTHER);
        f.Line(grandfather, father, CZZRelation::FATHER);
        grandfather->m_strLabel = "Farfar";
        f.Layout(true, child, 99, c.numbering);
        EXPECT_EQ(father->m_strLabel, c.father) << c.numbering;
        EXPECT_EQ(mother->m_strLabel, c.mother) << c.numbering;
        EXPECT_EQ(grandmother->m_strLabel, c.grandmother) << c.numbering;
        EXPECT_EQ(grandfather->m_strLabel, "Farfar");
        EXPECT_EQ(child->m_strLabel, "");
    }

    // A later growth from the father numbers the new ancestors from him.
    LayoutFixture f;
    Box* child = f.Add(1, "M");
    std::vector<Box*> fathers = f.Fathers(child, 2);
    fathers[0]->m_strLabel = "2";
    f.Layout(true, fathers[0], 99, 0);
    // He counts as 1 in this layout, so his father gets 2 × 1 = 2, although his own label is
    // already 2. Counted from the child it would have been 4.
    EXPECT_EQ(fathers[1]->m_strLabel, "2");
}

TEST(GenerationLayout, TheSeventiethGenerationHasItsExactNumber) {
    LayoutFixture f;
    Box* child = f.Add(1, "M");
    const std::vector<Box*> fathers = f.Fathers(child, 70);
    for (int numbering : {0, 1}) {
        for (Box* father : fathers) {
            // Numbers go only into empty labels, so without this the second round would find the
            // first round's numbers and leave them.
            father->m_strLabel.clear();
            father->SetSelection(nullptr);
        }
        f.Layout(true, child, 99, numbering);
        // The father in generation g has the number 2 to the power of g. In generation 70 that no
        // longer fits into 64 bits, and a rounded floating-point text would not match digit for
        // digit.
        EXPECT_EQ(fathers.back()->m_strLabel, numbering == 0 ? "1180591620717411303424" : "70/1");
        // Index 30 is the 31st generation, and 2 to the power of 31 is the first value above the
        // range of a signed 32-bit integer.
        EXPECT_EQ(fathers[30]->m_strLabel, numbering == 0 ? "2147483648" : "31/1");
    }
    // An ancestor in generation 99 has a number below 2 to the power of 100, so a type that holds
    // this value covers a layout of 99 generations.
    EXPECT_EQ(FormatAncestorNumber(AncestorNumber(1) << 100), "1267650600228229401496703205376");
}

TEST(GenerationLayout, DescendantsStandInARowBelowWithSpousesBeside) {
    LayoutFixture f;
    Box* father = f.Add(1, "M");
    father->SetPosition(1000, -1000);
    Box* wife = f.Add(2, "F");
    Box* first = f.Add(3, "M");
    Box* second = f.Add(4, "F");
    Box* grandchild = f.Add(5, "M");
    f.Line(father, wife, CZZRelation::MARRIAGE);
    f.Line(father, first, CZZRelation::FATHER);
    f.Line(father, second, CZZRelation::FATHER);
    // The first child has lines from both parents, yet must be placed once, in the father's row of
    // children.
    f.Line(wife, first, CZZRelation::MOTHER);
    f.Line(first, grandchild, CZZRelation::FATHER);
    // The two are the children; the wife beside the father is not counted as a leaf.
    EXPECT_EQ(CGenerationLayout(f.canvas, -1).CountLeaves(false, father, 0), 2);
    // Two generations: the grandchild is placed by its father's call, which ends there.
    f.Layout(false, father, 2);
    // A box 200 wide and a gap of 50 put the wife at 1000 + 250. Rows go down by the height of 100
    // and a gap of 100, to -1200 and -1400. The children's row starts at the father's own left
    // edge and is not centred under him.
    EXPECT_EQ(wife->GetPosition(), wxPoint(1250, -1000));
    EXPECT_EQ(first->GetPosition(), wxPoint(1000, -1200));
    EXPECT_EQ(grandchild->GetPosition(), wxPoint(1000, -1400));
    EXPECT_EQ(second->GetPosition(), wxPoint(1250, -1200));
}

// ---------------------------------------------------------------------------------------------------------
// Family-table levels

namespace {

// Gives tables a fixed size, so the expected places don't depend on the text in them or on how a
// font is measured. The bounds follow the current position and reach downwards from it, since
// heights grow upwards.
class SizedTable : public CZZTable {
public:
    SizedTable(CPelloraniaDoc* doc, int height) : CZZTable(doc, "M", 0, 0), m_nBoxHeight(height) {}
    pf::Rect GetBoundsDC(pf::Canvas&, int) override {
        const wxPoint p = GetPosition();
        return pf::Rect{p.x, p.y, p.x + 300, p.y - m_nBoxHeight};
    }
    int m_nBoxHeight;
};

struct TableFixture : LayoutFixture {
    // A table without a parent gets no line and can serve as the start. Otherwise the parent is
    // tied as the father.
    SizedTable* Table(int height, SizedTable* parent = nullptr) {
        auto* table = new SizedTable(&doc, height);
        doc.m_units.push_back(table);
        if (parent)
            Line(parent, table, CZZRelation::FATHER);
        return table;
    }
    void LayoutTables(CZZTable* top, int spacing, bool fromLeft) {
        CTableLevels(canvas, spacing).Layout(top, 9, fromLeft);
    }
};

}  // namespace

TEST(TableLevels, EachLevelIsLoweredByItsCountAndTheTallestAbove) {
    TableFixture f;
    SizedTable* top = f.Table(100);
    top->SetPosition(1000, -1000);
    SizedTable* a = f.Table(150, top);
    SizedTable* b = f.Table(100, top);
    std::vector<SizedTable*> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(f.Table(80, i < 3 ? a : b));
    std::vector<SizedTable*> six;
    // The sixth table wraps round to the first of the five.
    for (int i = 0; i < 6; ++i)
        six.push_back(f.Table(60, five[i % 5]));
    // A table whose father and mother both stand in the tree is placed once.
    auto* shared = new SizedTable(&f.doc, 60);
    shared->m_strKind = "M";
    f.doc.m_units.push_back(shared);
    f.Line(six[0], shared, CZZRelation::FATHER);
    // The kind is changed to match the mother line that follows, since Table() makes all tables
    // "M".
    six[1]->m_strKind = "F";
    f.Line(six[1], shared, CZZRelation::MOTHER);

    f.LayoutTables(top, 100, true);
    // The drop is the spacing times half a count, plus the tallest table of the level above. The
    // count is 4 for the levels of one, two and five tables, and 5 for the level of six. That
    // gives -1000 - (200 + 100) = -1300, then -1300 - (200 + 150) = -1650, then -1650 - (250 + 80)
    // = -1980.
    const int y1 = -1000 - (100 * 4 / 2 + 100);
    const int y2 = y1 - (100 * 4 / 2 + 150);
    const int y3 = y2 - (100 * 5 / 2 + 80);
    EXPECT_EQ(a->GetPosition(), wxPoint(1000, y1));
    EXPECT_EQ(b->GetPosition(), wxPoint(1400, y1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(five[i]->GetPosition(), wxPoint(1000 + 400 * i, y2)) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(six[i]->GetPosition().y, y3) << i;
    EXPECT_EQ(shared->GetPosition().y, y3 - (100 * 4 / 2 + 60));
    // Four levels below the start table, with a and b on level 1.
    EXPECT_EQ(shared->m_nGeneration, 4);

    // Centred: the row of two under the start table's middle; a table added later is placed with the rest.
    SizedTable* c = f.Table(100, top);
    f.LayoutTables(top, 100, false);
    // Three tables of 300 and two gaps of 100 make a row of 1100. The start table's middle is 1000
    // + 150 = 1150, so the row begins at 1150 - 550 = 600, and the third table stands two steps of
    // 400 further, at 1400. The height stays y1, as three tables still use the count 4.
    EXPECT_EQ(c->GetPosition(), wxPoint(1000 + 150 - (3 * 300 + 2 * 100) / 2 + 800, y1));
    EXPECT_EQ(a->GetPosition().x, 1000 + 150 - 550);
}

TEST(TableLevels, AlignGenerationMovesTheLevelToTheTablesHeight) {
    TableFixture f;
    SizedTable* top = f.Table(100);
    SizedTable* a = f.Table(100, top);
    SizedTable* b = f.Table(100, top);
    f.LayoutTables(top, 50, true);
    // Far from the place the layout gave it, so a table's height can't be what tells its level.
    b->SetPosition(3000, -7000);

    // Alone on its level: selected, no undo record.
    AlignTableGeneration(f.doc, top);
    EXPECT_NE(top->GetSelection(), nullptr);
    EXPECT_TRUE(f.doc.m_undoList.empty());

    AlignTableGeneration(f.doc, a);
    // Only the height changes: the table keeps the 3000 it was dragged to.
    EXPECT_EQ(b->GetPosition(), wxPoint(3000, a->GetPosition().y));
    EXPECT_NE(b->GetSelection(), nullptr);
    // The selection is replaced and not added to, so the start table chosen by the first call is
    // no longer selected.
    EXPECT_EQ(top->GetSelection(), nullptr);
    ASSERT_EQ(f.doc.m_undoList.size(), 1u);
    f.doc.UndoLast();
    EXPECT_EQ(b->GetPosition(), wxPoint(3000, -7000));
}

// ---------------------------------------------------------------------------------------------------------
// No box over another

TEST(GenerationLayout, SubtreesOfWiderBoxesAreMovedApartAndTheRestKeepsItsPlace) {
    // Each case builds its tree in a fixture of its own and returns the box from which the layout
    // starts.
    const struct {
        const char* name;
        bool ancestors;
        std::function<CZZUnit*(LayoutFixture&)> build;
    } cases[] = {
        {"grandparents wider than the parents spill into the mother's column", true,
         [](LayoutFixture& f) {
             Box* child = f.Add(1, "M");
             Box* father = f.Add(2, "M");
             Box* mother = f.Add(3, "F");
             f.Line(father, child, CZZRelation::FATHER);
             f.Line(mother, child, CZZRelation::MOTHER);
             // Two boxes of 600 with gaps of 50 need 1300, while the parents' boxes of 200 stand
             // only 250 apart. Without moving, the father's mother would lie over the mother's
             // parents.
             f.Line(f.Add(4, "M", 600), father, CZZRelation::FATHER);
             f.Line(f.Add(5, "F", 600), father, CZZRelation::MOTHER);
             f.Line(f.Add(6, "M"), mother, CZZRelation::FATHER);
             f.Line(f.Add(7, "F"), mother, CZZRelation::MOTHER);
             return child;
         }},
        {"a wide first wife under the second", false,
         [](LayoutFixture& f) {
             Box* man = f.Add(1, "M");
             // The first wife begins at 250 and reaches to 850, so a second wife placed by the
             // width of the man's own box would lie under her.
             f.Line(man, f.Add(2, "F", 600), CZZRelation::MARRIAGE);
             f.Line(man, f.Add(3, "F"), CZZRelation::MARRIAGE);
             return man;
         }},
        {"a wide grandchild under his cousin", false,
         [](LayoutFixture& f) {
             Box* man = f.Add(1, "M");
             Box* son = f.Add(2, "M");
             Box* daughter = f.Add(3, "F");
             f.Line(man, son, CZZRelation::FATHER);
             f.Line(man, daughter, CZZRelation::FATHER);
             f.Line(son, f.Add(4, "M", 200), CZZRelation::FATHER);
             f.Line(son, f.Add(5, "M", 900), CZZRelation::FATHER);
             f.Line(daughter, f.Add(6, "M", 400), CZZRelation::MOTHER);
             return man;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFixture f;
        CZZUnit* start = c.build(f);
        f.Layout(c.ancestors, start, 5);
        // Compared with an empty list instead of asking for a count, so that a failure prints what
        // Overlaps found.
        EXPECT_EQ(tree_test::Overlaps(f.doc, f.canvas), std::vector<wxString>{});
        EXPECT_EQ(start->GetPosition(), wxPoint(0, 0));
        // Moving subtrees apart must keep to the grid of 10 that the rows and columns are snapped
        // to.
        for (CZZUnit* unit : f.doc.m_units)
            EXPECT_EQ(unit->GetPosition().x % 10, 0);
    }

    // Where nothing overlaps the generation rule's places stay: two parents of the same width.
    LayoutFixture f;
    Box* child = f.Add(1, "M");
    Box* father = f.Add(2, "M");
    Box* mother = f.Add(3, "F");
    f.Line(father, child, CZZRelation::FATHER);
    f.Line(mother, child, CZZRelation::MOTHER);
    f.Layout(true, child, 5);
    EXPECT_EQ(father->GetPosition(), wxPoint(-120, 200));
    // 130 is the father's snapped edge plus the column: -125 is cut to -120, and -120 + 250 = 130.
    // Snapping 125 on its own would give 120.
    EXPECT_EQ(mother->GetPosition(), wxPoint(130, 200));
}

namespace {

// A family made up for the layout: a pedigree of eight generations above person 1 (the father of n is 2n,
// the mother 2n + 1, each couple married), and from founder 1000 four generations of descendants, each with
// two wives and two children by each. Every seventh person has a long name, so boxes of one row differ in
// width.
void FillGeneratedFamily(db::Connection& c) {
    // All rows are written in one transaction, committed at the very end.
    db::Transaction t(c);
    const auto person = [&c](int id, const char* sex) {
        const bool longName = id % 7 == 0;
        c.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (?, 'INDI', ?, ?, ?)",
                  {id, wxString(sex), wxString(longName ? "Anna Maria Lovisa Charlotta Eleonora" : "Eva"),
                   wxString::Format(longName ? "Silfverschiöld-Adlercreutz %d" : "Ek %d", id)});
    };
    person(1, "M");
    // 127 couples and person 1 make 255 persons, with ids up to 2 × 127 + 1 = 255. A child
    // relation has the child first and the parent second; a marriage has the husband first.
    for (int n = 1; n < 128; ++n) {
        person(2 * n, "M");
        person(2 * n + 1, "F");
        testing_support::InsertRelation(c, "CHIL", n, 2 * n, 1, 1);
        testing_support::InsertRelation(c, "CHIL", n, 2 * n + 1, 1, 1);
        testing_support::InsertRelation(c, "MARR", 2 * n, 2 * n + 1, 1, 1);
    }
    int next = 1000;
    // The founder takes 1000 and the ids run on from there, clear of the pedigree's 1 to 255.
    std::vector<int> generation{next++};
    person(generation[0], "M");
    for (int g = 0; g < 4; ++g) {
        std::vector<int> children;
        for (int man : generation) {
            for (int wife = 1; wife <= 2; ++wife) {
                const int spouse = next++;
                person(spouse, "F");
                testing_support::InsertRelation(c, "MARR", man, spouse, wife, 1);
                for (int k = 1; k <= 2; ++k) {
                    const int child = next++;
                    person(child, "M");
                    // The last number is the child's place among that parent's children. The
                    // second wife's first child is number 2 × 1 + 1 = 3 for the man, but number 1
                    // for her in the next relation.
                    testing_support::InsertRelation(c, "CHIL", child, man, 1, 2 * (wife - 1) + k);
                    testing_support::InsertRelation(c, "CHIL", child, spouse, 1, k);
                    children.push_back(child);
                }
            }
        }
        // All children are men, so each of them is given two wives in the next round. The rounds
        // have 1, 4, 16 and 64 men, 85 in all, and each adds two wives and four children: 85 × 6 =
        // 510, and the founder makes 511.
        generation = children;
    }
    t.Commit();
}

}  // namespace

class GrownTrees : public Growing {
protected:
    // A tree of the person alone, grown; the number of boxes.
    size_t Grow(int unitId, bool ancestors, int generations) {
        // Empties the tree by selecting everything and removing the selection, so that Grow can be
        // called twice in one test without the second growth reusing the boxes of the first.
        doc.SelectAll(true);
        doc.RemoveUnits(nullptr);
        CZZPerson* start = AddPerson(unitId, 0, 0);
        if (ancestors)
            GrowAncestors(start, generations);
        else
            GrowDescendants(start, generations, true);
        return doc.m_units.size();
    }
    int Id(const char* sql) { return Db().QueryValue(sql).AsInt(); }
};

TEST_F(GrownTrees, NoTwoBoxesOverlapInAGeneratedFamily) {
    ASSERT_NO_FATAL_FAILURE(Open());
    FillGeneratedFamily(Db());
    // Person 1 and all his ancestors, which shows that the whole pedigree was grown before the
    // overlaps are looked for.
    EXPECT_EQ(Grow(1, true, 8), 255u);
    EXPECT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});
    EXPECT_EQ(Grow(1000, false, 4), 511u);
    EXPECT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});
}

TEST_F(GrownTrees, NoTwoBoxesOverlapInARealFamily) {
    ASSERT_NO_FATAL_FAILURE(Open(nullptr, "royal.plb"));
    GedcomImporter importer(Db(), testing_support::FixturePath("gedcom/royal92.ged"), home.File("royal.log"));
    importer.m_bAllMarriages = true;  // the couples without a wedding are couples too
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
    // The youngest person with both parents known, and the person with the most grandchildren.
    const int youngest =
        Id("SELECT u.UnitId FROM Units u WHERE (SELECT count(*) FROM Relations r WHERE r.Tag = 'CHIL' AND "
           "r.UnitIdA = u.UnitId AND r.Description IS NULL) = 2 ORDER BY u.FirstDate DESC, u.UnitId LIMIT 1");
    // In a CHIL relation UnitIdA is the child and UnitIdB the parent. p leads from a person to a
    // child and c from that child to its own children, so the rows counted for a person are the
    // grandchildren. On a tie the lowest id wins, which keeps the choice the same from run to run.
    const int patriarch =
        Id("SELECT p.UnitIdB FROM Relations p JOIN Relations c ON c.UnitIdB = p.UnitIdA WHERE p.Tag = 'CHIL' "
           "AND c.Tag = 'CHIL' GROUP BY p.UnitIdB ORDER BY count(*) DESC, p.UnitIdB LIMIT 1");
    // A lower bound, so that a growth that stopped early can't pass the overlap check with a
    // handful of boxes.
    EXPECT_GT(Grow(youngest, true, 8), 60u);
    EXPECT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});
    EXPECT_GT(Grow(patriarch, false, 4), 60u);
    EXPECT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});
}
