// The tree's kinship commands without a window: the lines of descent between a box and a second person
// (siblings, an ancestor, strangers, a box that is already there, a loop in the parents, persons the database
// has not), the relation lines replaced from the database and removed with their undo, and a database whose
// unit ids run up to 2,000,000,000.
#include <gtest/gtest.h>
#include <map>

#include "family/PersonLoads.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/TreeGrowth.h"
#include "tree/TreeKinship.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

using Line = std::tuple<int, int, int>;
const int F = CZZRelation::FATHER, M = CZZRelation::MOTHER, W = CZZRelation::MARRIAGE;

class Kinship : public tree_test::TreeOnDatabase {
protected:
    // "Visa släktskap" between the box and the person of that id.
    int ShowKinship(CZZPerson* first, int secondId) {
        CDataPerson second;
        LoadPerson(&Db(), secondId, second, true);
        second.UnitId = secondId;
        return CTreeKinship(doc, Db()).ShowKinship(first, second, canvas);
    }
    int AddKinshipLines() { return CTreeKinship(doc, Db()).AddKinshipLines(); }
    // The lines as (type, unit id of end A, unit id of end B), sorted.
    std::vector<Line> Lines() const {
        std::vector<Line> lines;
        for (CZZRelation* line : doc.m_relations)
            lines.emplace_back(line->m_nType, line->m_pUnitA ? line->m_pUnitA->GetId(1) : -1,
                               line->m_pUnitB ? line->m_pUnitB->GetId(1) : -1);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// A box's place in columns of (w + 50) and rows of (h + 100) from the first person's box.
struct Place {
    int unitId;
    int column;
    int row;
};

struct KinshipCase {
    const char* name;
    const char* fixture;
    int first;
    int second;
    std::vector<std::tuple<int, int, int>> before;  // boxes already in the tree: unit id and position
    std::vector<Place> placed;                      // every box of the tree afterwards but those before
    std::vector<Line> lines;
};

}  // namespace

TEST_F(Kinship, LinesOfDescentRunFromTheNearestCommonAncestorsToBothPersons) {
    const KinshipCase cases[] = {
        // Anna (4) and Nils (5) share Erik (1) and Stina (2): a pair of columns for each parent; Nils's box,
        // made with Erik's pair, is reused by Stina's.
        {"siblings",
         "remarriage.sql",
         4,
         5,
         {},
         {{1, 0, 1}, {5, 1, 0}, {2, 2, 1}},
         {{F, 1, 4}, {F, 1, 5}, {M, 2, 4}, {M, 2, 5}}},
        // Johan (5) is Karl's (1) grandfather: his first column holds only himself, the next descends from
        // him.
        {"ancestor", "adoption.sql", 5, 1, {}, {{2, 1, -1}, {1, 1, -2}}, {{F, 2, 1}, {F, 5, 2}}},
        // Karl (1) and his wife Eva (6) share no ancestor: Eva stands right of Karl, without a line.
        {"strangers", "adoption.sql", 1, 6, {}, {{6, 1, 0}}, {}},
        // Erik's box stays where it is; Nils then descends from the first person's place.
        {"kept",
         "remarriage.sql",
         4,
         5,
         {{1, 5000, 5000}},
         {{5, 1, -1}, {2, 2, 1}},
         {{F, 1, 4}, {F, 1, 5}, {M, 2, 4}, {M, 2, 5}}},
        // Adam (1) is his own grandfather through Bo (2); the walk from Bo ends, and Cilla (3) is the only
        // common ancestor.
        {"loop", "loop.sql", 2, 3, {}, {{3, 0, 2}, {1, 0, 1}}, {{F, 1, 2}, {M, 3, 1}}},
    };
    for (const KinshipCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ClearTree();
        ASSERT_NO_FATAL_FAILURE(Open(c.fixture, wxString(c.name) + ".plb"));

        const wxPoint origin(1000, -2000);
        CZZPerson* first = AddPerson(c.first, origin.x, origin.y);
        std::map<int, wxPoint> kept;
        for (const auto& [id, x, y] : c.before) {
            AddPerson(id, x, y);
            kept[id] = wxPoint(x, y);
        }
        const pf::Rect bounds = first->GetBoundsDC(canvas, 0).YUp();
        const int w = bounds.right - bounds.left, h = bounds.top - bounds.bottom;
        EXPECT_EQ(ShowKinship(first, c.second), static_cast<int>(c.placed.size()));

        EXPECT_EQ(doc.m_units.size(), 1 + c.before.size() + c.placed.size());
        EXPECT_EQ(first->GetPosition(), origin);
        for (const auto& [id, at] : kept) {
            ASSERT_EQ(Boxes(id).size(), 1u) << id;
            EXPECT_EQ(Boxes(id).front()->GetPosition(), at) << id;
        }
        // Units keep their places on multiples of 10, and a box placed from another box's place is snapped
        // twice.
        for (const Place& p : c.placed) {
            ASSERT_EQ(Boxes(p.unitId).size(), 1u) << p.unitId;
            const wxPoint at = Boxes(p.unitId).front()->GetPosition();
            EXPECT_NEAR(at.x, origin.x + p.column * (w + 50), 20) << p.unitId;
            EXPECT_NEAR(at.y, origin.y + p.row * (h + 100), 20) << p.unitId;
        }
        EXPECT_EQ(Lines(), c.lines);
        // The new boxes are one undo step.
        ASSERT_EQ(doc.m_undoList.size(), 1u);
        doc.UndoLast();
        EXPECT_EQ(doc.m_units.size(), 1 + c.before.size());
    }
}

TEST_F(Kinship, NewBoxesTakeFreePlacesBesideTheBoxesOfTheTree) {
    // Anna (4) and Nils (5) share Erik (1) and Stina (2). Lars (3), Brita (6) and Kim (9) stand where the
    // boxes of Erik, Nils and Stina would go, and a wide box fills Stina's row to the right as well.
    ASSERT_NO_FATAL_FAILURE(Open("remarriage.sql"));
    const wxPoint origin(1000, -2000);
    CZZPerson* first = AddPerson(4, origin.x, origin.y);
    const pf::Rect own = first->GetBoundsDC(canvas, 0).YUp();
    const int w = own.right - own.left, h = own.top - own.bottom;
    const wxPoint lars = AddPerson(3, origin.x + 20, origin.y + h + 110)->GetPosition();
    AddPerson(6, origin.x + w + 40, origin.y - 10);
    AddPerson(9, origin.x + 2 * (w + 50) + 30, origin.y + h + 90);
    tree_test::Box* wide = tree_test::AddBox(doc, origin.x + 5 * (w + 50), origin.y + h + 100, "M", 900);
    wide->m_nWidth = 2 * w;
    wide->m_nBoxHeight = h;

    EXPECT_EQ(ShowKinship(first, 5), 3);
    EXPECT_EQ(Lines(), (std::vector<Line>{{F, 1, 4}, {F, 1, 5}, {M, 2, 4}, {M, 2, 5}}));
    EXPECT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});
    // The boxes the tree had keep their places; a line of descent moves only to the right and stays in
    // its row.
    EXPECT_EQ(Person(3)->GetPosition(), lars);
    EXPECT_GT(Person(1)->GetPosition().x, origin.x);
    EXPECT_NEAR(Person(1)->GetPosition().y, origin.y + h + 100, 20);
    EXPECT_NEAR(Person(5)->GetPosition().y, origin.y, 20);
    EXPECT_NEAR(Person(2)->GetPosition().y, origin.y + h + 100, 20);
}

// William with two generations of ancestors, as his family window shows him, then Alexandra (born 1936)
// dropped on his box: her line of descent from George V came down onto the row of his grandparents.
TEST_F(Kinship, TheLineOfACousinDroppedOnAGrownTreeCoversNoBox) {
    ASSERT_NO_FATAL_FAILURE(Open(nullptr, "royal.plb"));
    GedcomImporter importer(Db(), testing_support::FixturePath("gedcom/royal92.ged"), home.File("royal.log"));
    importer.m_bAllMarriages = true;
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
    const auto id = [this](const char* given, const char* year) {
        return Db()
            .QueryValue(
                "SELECT UnitId FROM Units WHERE GivenName LIKE ? AND FirstDate LIKE ? ORDER BY UnitId",
                {wxString(given), wxString(year)})
            .AsInt();
    };
    const int william = id("William Arthur%", "1982%"), alexandra = id("Alexandra%", "1936%");
    ASSERT_GT(william, 0);
    ASSERT_GT(alexandra, 0);
    CZZPerson* first = AddPerson(william, 0, 0);
    GrowAncestors(doc, first, 2, canvas);
    doc.SelectAll(false);
    const size_t grown = doc.m_units.size();
    ASSERT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});

    EXPECT_GT(ShowKinship(first, alexandra), 0);
    EXPECT_GT(doc.m_units.size(), grown);
    EXPECT_EQ(tree_test::Overlaps(doc, canvas), std::vector<wxString>{});
}

TEST_F(Kinship, ABoxOrAPersonTheDatabaseHasNotDoesNothing) {
    // The box names 900, as a tree read from a file may; 7 is a unit deleted since.
    ASSERT_NO_FATAL_FAILURE(Open("adoption.sql"));
    auto* stranger = new CZZPerson(&doc, 0, 0);
    CDataPerson record;
    record.UnitId = 900;
    record.Sex = "M";
    stranger->SetPersonData(record);
    doc.m_units.push_back(stranger);
    EXPECT_EQ(ShowKinship(stranger, 1), 0);
    CZZPerson* karl = AddPerson(1, 0, 0);
    for (int ghost : {901, 7, -1})
        EXPECT_EQ(ShowKinship(karl, ghost), 0) << ghost;
    EXPECT_EQ(doc.m_units.size(), 2u);
    EXPECT_TRUE(doc.m_undoList.empty());
    EXPECT_TRUE(doc.m_relations.empty());
}

TEST_F(Kinship, RemovingLinesTakesAllOrThoseBetweenSelectedBoxesInOneStep) {
    ASSERT_NO_FATAL_FAILURE(Open("remarriage.sql"));
    CZZPerson* erik = AddPerson(1, 0, 0);
    CZZPerson* stina = AddPerson(2, 1000, 0);
    CZZPerson* anna = AddPerson(4, 0, -1000);
    EXPECT_EQ(AddKinshipLines(), 3);
    const std::vector<Line> all = {{F, 1, 4}, {M, 2, 4}, {W, 1, 2}};
    EXPECT_EQ(Lines(), all);

    erik->SetSelection(CZZItem::Selected());
    anna->SetSelection(CZZItem::Selected());
    doc.RemoveRelationLines(false);
    EXPECT_EQ(Lines(), (std::vector<Line>{{M, 2, 4}, {W, 1, 2}}));
    doc.UndoLast();
    EXPECT_EQ(Lines(), all);

    const size_t records = doc.m_undoList.size();
    doc.RemoveRelationLines(true);
    EXPECT_TRUE(doc.m_relations.empty());
    EXPECT_TRUE(erik->m_relations.empty() && stina->m_relations.empty() && anna->m_relations.empty());
    ASSERT_EQ(doc.m_undoList.size(), records + 1);
    doc.UndoLast();
    EXPECT_EQ(Lines(), all);
}

TEST_F(Kinship, AddingLinesReplacesThemAndOneUndoGivesBackTheLinesBefore) {
    ASSERT_NO_FATAL_FAILURE(Open("remarriage.sql"));
    CZZPerson* erik = AddPerson(1, 0, 0);
    CZZPerson* stina = AddPerson(2, 1000, 0);
    AddPerson(4, 0, -1000);
    erik->SetSelection(CZZItem::Selected());
    stina->SetSelection(CZZItem::Selected());
    // Selected first, the wife before her husband: the line still runs from him to her.
    doc.m_units.splice(doc.m_units.begin(), doc.m_units, std::next(doc.m_units.begin()));
    EXPECT_EQ(AddKinshipLines(), 1);
    const std::vector<Line> marriage = {{W, 1, 2}};
    EXPECT_EQ(Lines(), marriage);
    ASSERT_EQ(doc.m_relations.size(), 1u);
    EXPECT_EQ(doc.m_relations.front()->m_pUnitA, erik);

    AddKinshipLines();
    EXPECT_EQ(Lines(), marriage);
    doc.UndoLast();
    EXPECT_EQ(Lines(), marriage);
    EXPECT_EQ(erik->m_relations.size(), 1u);
    doc.UndoLast();
    EXPECT_TRUE(doc.m_relations.empty());
    EXPECT_TRUE(erik->m_relations.empty() && stina->m_relations.empty());
}

// Sized by the largest unit id, the kinship commands once asked for tens of gigabytes here and ended the
// program; they read only the units they reach.
TEST_F(Kinship, UnitIdsUpToTwoBillionGrowShowKinshipAndAddLines) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const int per = 1999999990, anna = 1999999991, lisa = 1999999999, olle = 2000000000;
    Db().Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (?, 'INDI', 'M', 'Per', 'Ek'), "
        "(?, 'INDI', 'F', 'Anna', 'Ek'), (?, 'INDI', 'F', 'Lisa', 'Ek'), (?, 'INDI', 'M', 'Olle', 'Ek')",
        {per, anna, lisa, olle});
    for (int child : {lisa, olle}) {
        testing_support::InsertRelation(Db(), "CHIL", child, per, 1, child == lisa ? 1 : 2);
        testing_support::InsertRelation(Db(), "CHIL", child, anna, 1, child == lisa ? 1 : 2);
    }
    testing_support::InsertRelation(Db(), "MARR", per, anna, 1, 1);

    CZZPerson* lisaBox = AddPerson(lisa, 0, 0);
    GrowAncestors(doc, lisaBox, 1, canvas);
    ASSERT_EQ(doc.m_units.size(), 3u);
    EXPECT_EQ(Lines(), (std::vector<Line>{{F, per, lisa}, {M, anna, lisa}, {W, per, anna}}));

    doc.RemoveRelationLines(true);
    EXPECT_EQ(ShowKinship(lisaBox, olle), 1);
    EXPECT_EQ(Lines(), (std::vector<Line>{{F, per, lisa}, {F, per, olle}, {M, anna, lisa}, {M, anna, olle}}));

    doc.SelectAll(false);
    EXPECT_EQ(AddKinshipLines(), 5);
    EXPECT_EQ(Lines(),
              (std::vector<Line>{
                  {F, per, lisa}, {F, per, olle}, {M, anna, lisa}, {M, anna, olle}, {W, per, anna}}));
}
