// Growing trees from a family database and laying them out: ancestors with their marriage lines and
// numbers, descendants with spouses, reused boxes and what undo does to them, loops and pedigree collapse in
// the database, the family-table levels, Align Generation, the kinship selections and the growing dialogs.
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/GenerationLayout.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

using tree_test::Box;

// A tree in a view without a window (the document goes with its last view), tied to a family database made
// from one of the fixture scripts.
class Growing : public tree_test::TreeWithDatabase {
protected:
    void Open(const char* fixture) {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("grow.plb"));
        database.m_pConnection->Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath(wxString("growing/") + fixture))));
    }
    CZZPerson* AddPerson(int unitId, int x, int y) {
        CDataPerson row;
        LoadPerson(database.GetConnection(), unitId, row, false);
        auto* box = new CZZPerson(&doc, x, y);
        doc.m_units.push_back(box);
        box->SetPersonData(row);
        return box;
    }
    // The boxes of a person.
    std::vector<CZZPerson*> Boxes(int unitId) const {
        std::vector<CZZPerson*> found;
        for (CZZUnit* unit : doc.m_units)
            if (auto* box = dynamic_cast<CZZPerson*>(unit); box && box->UnitId == unitId)
                found.push_back(box);
        return found;
    }
    CZZPerson* Person(int unitId) const {
        const std::vector<CZZPerson*> found = Boxes(unitId);
        EXPECT_EQ(found.size(), 1u) << "boxes of " << unitId;
        return found.empty() ? nullptr : found.front();
    }
    int Lines(const CZZUnit* a, const CZZUnit* b, int type) const {
        int n = 0;
        for (CZZRelation* line : doc.m_relations)
            if (line->m_nType == type && line->m_pUnitA == a && line->m_pUnitB == b)
                ++n;
        return n;
    }
    void GrowAncestors(CZZUnit* item, int generations, int numbering = 0) {
        script->ExpectModal(wxID_OK, "134", [=](wxDialog& dialog) {
            auto& d = static_cast<CDlgAncestors&>(dialog);
            EXPECT_EQ(d.m_nGenerations, 1);
            d.m_nGenerations = generations;
            d.m_nNumbering = numbering;
        });
        Command(item, ID_EXPAND_ANCESTORS);
    }
    void GrowDescendants(CZZUnit* item, int generations, bool spouses) {
        script->ExpectModal(wxID_OK, "135", [=](wxDialog& dialog) {
            auto& d = static_cast<CDlgDescendants&>(dialog);
            d.m_nGenerations = generations;
            d.m_bWithSpouses = spouses;
        });
        Command(item, ID_EXPAND_DESCENDANTS);
    }
    // A command of the context menu on the item, as the menu sends it once its update has enabled it.
    void Command(CZZUnit* item, unsigned id) {
        view.m_pContextItem = item;
        wxUpdateUIEvent update(static_cast<int>(id));
        ASSERT_TRUE(view.ProcessEvent(update));
        ASSERT_TRUE(update.GetEnabled());
        wxCommandEvent command(wxEVT_MENU, static_cast<int>(id));
        ASSERT_TRUE(view.ProcessEvent(command));
    }
    wxString LastStatus() {
        const std::vector<wxString> texts = script->StatusTexts();
        return texts.empty() ? wxString() : texts.back();
    }
};

}  // namespace

TEST_F(Growing, OneGenerationOfAncestorsIsTwoNumberedParentsAndTheirMarriage) {
    Open("adoption.sql");
    CZZPerson* karl = AddPerson(1, 3000, -3000);
    EXPECT_EQ(view.m_nNumbering, -1);
    EXPECT_EQ(view.m_nSpacing, 50);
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
    EXPECT_EQ(per->HasParents(), 1);
    EXPECT_EQ(maria->HasParents(), 0);
    EXPECT_EQ(LastStatus(), "Generationer 1, personer 2");
    EXPECT_EQ(script->StatusPanes().back(), 1);

    // Above Karl, side by side, numbered as Stradonitz does; all three selected.
    const pf::Rect box = karl->GetBoundsView(&view, 0);
    // Positions snap to 10.
    const int row = (karl->GetPosition().y + (box.top - box.bottom) + 100) / 10 * 10;
    EXPECT_EQ(per->GetPosition().y, row);
    EXPECT_EQ(maria->GetPosition().y, row);
    EXPECT_LT(per->GetPosition().x, karl->GetPosition().x);
    EXPECT_GT(maria->GetPosition().x, karl->GetPosition().x);
    EXPECT_EQ(per->m_strLabel, "2");
    EXPECT_EQ(maria->m_strLabel, "3");
    EXPECT_EQ(karl->m_strLabel, "");
    for (CZZUnit* unit : doc.m_units)
        EXPECT_NE(unit->GetSelection(), nullptr);
    ASSERT_EQ(doc.m_undoList.size(), 1u);
    EXPECT_EQ(doc.m_undoList.back()->m_nKind, CUndoItem::ADDED);

    view.OnEditUndo();
    EXPECT_EQ(doc.m_units.size(), 1u);
    EXPECT_TRUE(doc.m_relations.empty());
}

TEST_F(Growing, GenerationsZeroReadsOnlyTheHusbandsOwnMarriages) {
    Open("adoption.sql");
    CZZPerson* karl = AddPerson(1, 0, 0);
    EXPECT_EQ(view.ExpandAncestors(0, 1, karl, nullptr), 0);
    EXPECT_EQ(doc.m_units.size(), 1u);
    ASSERT_EQ(karl->m_dataRelations.size(), 1u);
    EXPECT_EQ(karl->m_dataRelations[0]->m_nOwnId, 1);
    EXPECT_EQ(karl->m_dataRelations[0]->m_nOtherId, 6);
    EXPECT_EQ(karl->m_dataRelations[0]->m_strBeginPlace, wxString::FromUTF8("Åbo"));

    // Two generations: the father keeps his marriage, the mother's are never read.
    GrowAncestors(karl, 2);
    EXPECT_EQ(Person(2)->m_dataRelations.size(), 1u);
    EXPECT_TRUE(Person(3)->m_dataRelations.empty());
    EXPECT_NE(Person(5), nullptr);
}

TEST_F(Growing, AReusedParentKeepsItsLinesAndComesBackAfterTwoUndos) {
    Open("adoption.sql");
    CZZPerson* karl = AddPerson(1, 3000, -3000);
    CZZPerson* per = AddPerson(2, 8000, 5000);
    CZZPerson* olof = AddPerson(12, 8000, 4000);
    doc.m_relations.push_back(new CZZRelation(&doc, per, olof, CZZRelation::FATHER));
    GrowAncestors(karl, 1);

    EXPECT_EQ(Boxes(2).size(), 1u);
    EXPECT_EQ(Lines(per, karl, CZZRelation::FATHER), 1);
    EXPECT_NE(per->GetPosition(), wxPoint(8000, 5000));
    ASSERT_EQ(doc.m_undoList.size(), 2u);
    EXPECT_EQ(doc.m_undoList.front()->m_nKind, CUndoItem::MOVED);
    EXPECT_EQ(doc.m_undoList.back()->m_nKind, CUndoItem::ADDED);

    view.OnEditUndo();
    EXPECT_TRUE(Boxes(3).empty());
    ASSERT_EQ(Boxes(2).size(), 1u);
    EXPECT_EQ(Lines(per, olof, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(per, karl, CZZRelation::FATHER), 0);
    EXPECT_EQ(doc.m_relations.size(), 1u);
    view.OnEditUndo();
    EXPECT_EQ(per->GetPosition(), wxPoint(8000, 5000));
    EXPECT_EQ(doc.m_units.size(), 3u);
}

TEST_F(Growing, GrowingTwiceLeavesOneMarriageLine) {
    Open("adoption.sql");
    CZZPerson* karl = AddPerson(1, 0, 0);
    GrowAncestors(karl, 1);
    GrowAncestors(karl, 1);
    EXPECT_EQ(doc.m_units.size(), 3u);
    EXPECT_EQ(Lines(Person(2), Person(3), CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(doc.m_relations.size(), 3u);
}

TEST_F(Growing, DescendantsWithSpousesReuseBoxesAndUndoOnlyWhatTheyMade) {
    Open("remarriage.sql");
    CZZPerson* erik = AddPerson(1, 0, 0);
    CZZPerson* anna = AddPerson(4, 5000, 5000);
    GrowDescendants(erik, 1, true);

    CZZPerson* stina = Person(2);
    CZZPerson* nils = Person(5);
    EXPECT_EQ(doc.m_units.size(), 4u);
    EXPECT_EQ(Lines(erik, stina, CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(Lines(erik, anna, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(erik, nils, CZZRelation::FATHER), 1);
    EXPECT_EQ(doc.m_relations.size(), 3u);  // no mother lines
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
    view.OnEditUndo();
    view.OnEditUndo();
    EXPECT_EQ(doc.m_units.size(), 2u);
    EXPECT_EQ(Boxes(4).size(), 1u);
    EXPECT_TRUE(doc.m_relations.empty());
    view.OnEditUndo();
    EXPECT_EQ(anna->GetPosition(), wxPoint(5000, 5000));
}

TEST_F(Growing, AnUnknownSexIsAMotherAndAChildWithATableIsLinkedToIt) {
    Open("remarriage.sql");
    CZZPerson* kim = AddPerson(9, 0, 0);
    GrowDescendants(kim, 1, true);
    EXPECT_EQ(Lines(Person(10), kim, CZZRelation::MARRIAGE), 1);
    EXPECT_EQ(Lines(kim, Person(11), CZZRelation::MOTHER), 1);

    // A wife's husbands in the order of her marriages; Nils stands in a family table of his own.
    CZZPerson* stina = AddPerson(2, 20000, 0);
    auto* table = new CZZTable(&doc, "M", 30000, -5000);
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
    Open("loop.sql");
    CZZPerson* adam = AddPerson(1, 0, 0);
    GrowAncestors(adam, 99);
    CZZPerson* bo = Person(2);
    EXPECT_EQ(Boxes(1).size(), 1u);
    EXPECT_EQ(Lines(bo, adam, CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(adam, bo, CZZRelation::FATHER), 1);
    EXPECT_EQ(view.CountLeaves(true, adam, 0), 2);
    EXPECT_EQ(view.CountLeaves(false, adam, 0), 1);
    EXPECT_EQ(view.LayoutTree(false, true, adam, 1, 1, 99) >= 0, true);

    const struct {
        CZZUnit* from;
        int mode;
        size_t selected;
    } walks[] = {{bo, 0, 3}, {adam, 0, 3}, {adam, 3, 3}, {bo, 3, 3}, {bo, 4, 2}, {adam, 4, 1}};
    for (const auto& w : walks) {
        doc.SelectAll(false);
        view.SelectRelatives(w.from, w.mode);
        size_t selected = 0;
        for (CZZUnit* unit : doc.m_units)
            selected += unit->GetSelection() != nullptr;
        EXPECT_EQ(selected, w.selected) << w.mode;
    }

    GrowDescendants(adam, 99, true);
    EXPECT_EQ(Boxes(2).size(), 1u);
    EXPECT_EQ(doc.m_units.size(), 3u);
}

TEST_F(Growing, PedigreeCollapsePlacesAndNumbersASharedAncestorOnce) {
    Open("collapse.sql");
    CZZPerson* ida = AddPerson(1, 0, 0);
    GrowAncestors(ida, 3);
    EXPECT_EQ(doc.m_units.size(), 9u);
    const struct {
        int unitId;
        const char* label;
    } labels[] = {{2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}};
    for (const auto& l : labels)
        EXPECT_EQ(Person(l.unitId)->m_strLabel, l.label) << l.unitId;
    for (const auto& [husband, wife] : {std::pair{2, 3}, {4, 5}, {6, 7}, {8, 9}})
        EXPECT_EQ(Lines(Person(husband), Person(wife), CZZRelation::MARRIAGE), 1) << husband;
    EXPECT_EQ(Lines(Person(8), Person(4), CZZRelation::FATHER), 1);
    EXPECT_EQ(Lines(Person(8), Person(6), CZZRelation::FATHER), 1);
    // Seven distinct persons above Ida, in eight columns of leaves.
    EXPECT_EQ(view.CountLeaves(true, ida, 2), 9 + 2);
    EXPECT_EQ(view.CountLeaves(true, ida, 1), 4);

    doc.SelectAll(false);
    view.SelectRelatives(Person(8), 3);
    std::set<int> chosen;
    for (CZZUnit* unit : doc.m_units)
        if (unit->GetSelection())
            chosen.insert(static_cast<CZZPerson*>(unit)->UnitId);
    // His descendants with their spouses; his own wife is no descendant's spouse.
    EXPECT_EQ(chosen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// ---------------------------------------------------------------------------------------------------------
// Layout of boxes of a fixed size

namespace {

// Boxes 200 × 100 (or as wide as asked) below and right of their positions, tied by lines.
struct LayoutFixture {
    LayoutFixture() {
        testing_support::EnsureWxStarted();
        doc.OnNewDocument();
        view.SetDocument(&doc);
    }
    ~LayoutFixture() { doc.Modify(false); }
    Box* Add(int id, const char* kind, int width = 200) {
        auto* box = new Box(&doc, 0, 0, kind, id, width);
        doc.m_units.push_back(box);
        return box;
    }
    void Line(CZZUnit* a, CZZUnit* b, int type) {
        doc.m_relations.push_back(new CZZRelation(&doc, a, b, type));
    }
    // A chain of fathers above the box, the nearest first.
    std::vector<Box*> Fathers(Box* child, int count) {
        std::vector<Box*> chain;
        for (int i = 0; i < count; ++i) {
            Box* father = Add(1000 + i, "M");
            Line(father, chain.empty() ? child : chain.back(), CZZRelation::FATHER);
            chain.push_back(father);
        }
        return chain;
    }

    CPelloraniaApp app;
    CPelloraniaDoc& doc = *new CPelloraniaDoc;
    CPelloraniaView view;
};

}  // namespace

TEST(GenerationLayout, ParentsStandAboveInColumnsAsWideAsTheWidest) {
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
        f.view.LayoutTree(true, true, child, 1, 1, 99);
        EXPECT_EQ(father->GetPosition(), c.father) << c.name;
        if (mother) {
            EXPECT_EQ(mother->GetPosition(), c.mother) << c.name;
        }
        EXPECT_EQ(child->GetPosition(), wxPoint(1000, -1000)) << c.name;
    }
}

TEST(GenerationLayout, NumbersAreWrittenOnlyIntoEmptyLabels) {
    const struct {
        int numbering;
        const char* father;
        const char* mother;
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
        f.Line(grandmother, father, CZZRelation::MOTHER);
        f.Line(grandfather, father, CZZRelation::FATHER);
        grandfather->m_strLabel = "Farfar";
        f.view.m_nNumbering = c.numbering;
        f.view.LayoutTree(true, true, child, 1, 1, 99);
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
    f.view.m_nNumbering = 0;
    fathers[0]->m_strLabel = "2";
    f.view.LayoutTree(true, true, fathers[0], 1, 1, 99);
    EXPECT_EQ(fathers[1]->m_strLabel, "2");
}

TEST(GenerationLayout, TheSeventiethGenerationHasItsExactNumber) {
    LayoutFixture f;
    Box* child = f.Add(1, "M");
    const std::vector<Box*> fathers = f.Fathers(child, 70);
    for (int numbering : {0, 1}) {
        for (Box* father : fathers) {
            father->m_strLabel.clear();
            father->SetSelection(nullptr);
        }
        f.view.m_nNumbering = numbering;
        f.view.LayoutTree(true, true, child, 1, 1, 99);
        EXPECT_EQ(fathers.back()->m_strLabel, numbering == 0 ? "1180591620717411303424" : "70/1");
        EXPECT_EQ(fathers[30]->m_strLabel, numbering == 0 ? "2147483648" : "31/1");
    }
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
    f.Line(wife, first, CZZRelation::MOTHER);
    f.Line(first, grandchild, CZZRelation::FATHER);
    EXPECT_EQ(f.view.CountLeaves(false, father, 0), 2);
    // Two generations: the grandchild is placed by its father's call, which ends there.
    f.view.LayoutTree(false, true, father, 1, 1, 2);
    EXPECT_EQ(wife->GetPosition(), wxPoint(1250, -1000));
    EXPECT_EQ(first->GetPosition(), wxPoint(1000, -1200));
    EXPECT_EQ(grandchild->GetPosition(), wxPoint(1000, -1400));
    EXPECT_EQ(second->GetPosition(), wxPoint(1250, -1200));
}

// ---------------------------------------------------------------------------------------------------------
// Family-table levels

namespace {

class SizedTable : public CZZTable {
public:
    SizedTable(CPelloraniaDoc* doc, int height) : CZZTable(doc, "M", 0, 0), m_nBoxHeight(height) {}
    pf::Rect GetBoundsDC(pf::Canvas&, int) override {
        const wxPoint p = GetPosition();
        return pf::Rect{p.x, p.y, p.x + 300, p.y - m_nBoxHeight};
    }
    pf::Rect GetBoundsView(CPelloraniaView*, int mode) override {
        pf::RecordingCanvas canvas;
        return GetBoundsDC(canvas, mode);
    }
    int m_nBoxHeight;
};

struct TableFixture : LayoutFixture {
    SizedTable* Table(int height, SizedTable* parent = nullptr) {
        auto* table = new SizedTable(&doc, height);
        doc.m_units.push_back(table);
        if (parent)
            Line(parent, table, CZZRelation::FATHER);
        return table;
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
    for (int i = 0; i < 6; ++i)
        six.push_back(f.Table(60, five[i % 5]));
    // A table whose father and mother both stand in the tree is placed once.
    auto* shared = new SizedTable(&f.doc, 60);
    shared->m_strKind = "M";
    f.doc.m_units.push_back(shared);
    f.Line(six[0], shared, CZZRelation::FATHER);
    six[1]->m_strKind = "F";
    f.Line(six[1], shared, CZZRelation::MOTHER);

    f.view.m_nSpacing = 100;
    f.view.LayoutTables(top, 0, 9, true);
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
    EXPECT_EQ(shared->m_nGeneration, 4);

    // Centred: the row of two under the start table's middle; a table added later is placed with the rest.
    SizedTable* c = f.Table(100, top);
    f.view.LayoutTables(top, 0, 9, false);
    EXPECT_EQ(c->GetPosition(), wxPoint(1000 + 150 - (3 * 300 + 2 * 100) / 2 + 800, y1));
    EXPECT_EQ(a->GetPosition().x, 1000 + 150 - 550);
}

TEST(TableLevels, AlignGenerationMovesTheLevelToTheTablesHeight) {
    TableFixture f;
    SizedTable* top = f.Table(100);
    SizedTable* a = f.Table(100, top);
    SizedTable* b = f.Table(100, top);
    f.view.LayoutTables(top, 0, 9, true);
    b->SetPosition(3000, -7000);

    // Alone on its level: selected, no undo record.
    f.view.m_pContextItem = top;
    f.view.OnAlignGeneration();
    EXPECT_NE(top->GetSelection(), nullptr);
    EXPECT_TRUE(f.doc.m_undoList.empty());

    f.view.m_pContextItem = a;
    f.view.OnAlignGeneration();
    EXPECT_EQ(b->GetPosition(), wxPoint(3000, a->GetPosition().y));
    EXPECT_NE(b->GetSelection(), nullptr);
    EXPECT_EQ(top->GetSelection(), nullptr);
    ASSERT_EQ(f.doc.m_undoList.size(), 1u);
    f.view.OnEditUndo();
    EXPECT_EQ(b->GetPosition(), wxPoint(3000, -7000));
}

// ---------------------------------------------------------------------------------------------------------
// Dialogs

TEST(GrowingDialogs, TheResourcesHoldTheirControlsAndRefuseWhatIsNoCount) {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;
    CDlgAncestors ancestors;
    ASSERT_TRUE(ancestors.CreateFromResource());
    EXPECT_EQ(ancestors.GetTitle(), wxString::FromUTF8("Förfäder"));
    ancestors.m_nGenerations = 1;
    ancestors.TransferDataToWindow();
    auto* slider = ancestors.Control<wxSlider>(1525);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 100);
    slider->SetValue(30);
    ancestors.Control<wxTextCtrl>(1001)->ChangeValue("12");
    EXPECT_TRUE(ancestors.TransferDataFromWindow());
    EXPECT_EQ(ancestors.m_nGenerations, 12);
    EXPECT_EQ(ancestors.m_nNumbering, -1);  // no button was chosen
    EXPECT_EQ(ancestors.m_nSpacing, 30);
    script->ExpectMessage(ui::Answer::Ok, "Enter an integer.");
    ancestors.Control<wxTextCtrl>(1001)->ChangeValue("tolv");
    EXPECT_FALSE(ancestors.TransferDataFromWindow());

    CDlgDescendants descendants;
    ASSERT_TRUE(descendants.CreateFromResource());
    EXPECT_EQ(descendants.GetTitle(), wxString::FromUTF8("Hämta ättlingar"));
    descendants.m_nGenerations = 1;
    descendants.TransferDataToWindow();
    script->ExpectMessage(ui::Answer::Ok, "Enter an integer between 1 and 99.");
    descendants.Control<wxTextCtrl>(1005)->ChangeValue("100");
    EXPECT_FALSE(descendants.TransferDataFromWindow());
    descendants.Control<wxTextCtrl>(1005)->ChangeValue("99");
    descendants.Control<wxCheckBox>(1006)->SetValue(true);
    EXPECT_TRUE(descendants.TransferDataFromWindow());
    EXPECT_EQ(descendants.m_nGenerations, 99);
    EXPECT_EQ(descendants.m_bWithSpouses, 1);
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST(GrowingDialogs, ADoubleClickOnARecentPersonEndsWithOk) {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;
    CAncGeneration dialog;
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.GetTitle(), "Bilda antavle");
    dialog.m_nGenerations = 5;
    auto* list = dialog.Control<wxListBox>(1122);
    wxTheApp->CallAfter([&dialog, list] {
        list->Append("Anna (1850)");
        dialog.SetLines({{"Anna (1850)", "ANNA\t7\tAnna (1850)"}});
        list->SetSelection(0);
        wxCommandEvent click(wxEVT_LISTBOX_DCLICK, 1122);
        click.SetEventObject(list);
        click.SetInt(0);
        list->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.m_nSelection, 0);
    EXPECT_EQ(dialog.m_nUnitId, 7);  // no database of that title is open
    EXPECT_EQ(dialog.m_pDatabaseDoc, nullptr);
    EXPECT_EQ(dialog.m_nGenerations, 5);
}
