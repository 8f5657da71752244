// The kinship commands of the tree view: the lines of descent between a dropped-on box and a dragged person
// (siblings, an ancestor, strangers, a box that is already there, a loop in the parents, a box of a unit the
// database has not), and the relation lines removed and replaced from the database with their undo.
#include <gtest/gtest.h>
#include <map>

#include "core/ListPerson.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "family/PersonLoads.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

const int kAddKinshipLines = 60094;
const int kRemoveKinshipLines = 60095;

class Kinship : public tree_test::TreeWithDatabase {
protected:
    ~Kinship() override {
        for (CListPerson* row : database.m_dragPersons)
            delete row;
        database.m_dragPersons.clear();
    }
    void Open(const char* fixture, const char* more = "") {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("kin.plb"));
        database.m_pConnection->Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath(wxString("growing/") + fixture))));
        if (*more)
            database.m_pConnection->Execute(more);
    }
    CZZPerson* AddPerson(int unitId, int x, int y) {
        CDataPerson row;
        LoadPerson(database.GetConnection(), unitId, row, false);
        row.UnitId = unitId;
        auto* box = new CZZPerson(&doc, x, y);
        doc.m_units.push_back(box);
        box->SetPersonData(row);
        return box;
    }
    // The drop of a person row on a box, then "Visa släktskap".
    void ShowKinship(CZZPerson* on, int draggedId) {
        database.m_dragPersons.push_back(
            new CListPerson(UnitReads(*database.GetConnection()).ListRow(draggedId).value()));
        view.m_pDropPerson = on;
        wxUpdateUIEvent update(ID_SHOW_KINSHIP);
        ASSERT_TRUE(view.ProcessEvent(update));
        ASSERT_TRUE(update.GetEnabled());
        wxCommandEvent command(wxEVT_MENU, ID_SHOW_KINSHIP);
        ASSERT_TRUE(view.ProcessEvent(command));
    }
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        ASSERT_TRUE(view.ProcessEvent(command));
    }
    std::vector<CZZPerson*> Boxes(int unitId) const {
        std::vector<CZZPerson*> found;
        for (CZZUnit* unit : doc.m_units)
            if (auto* box = dynamic_cast<CZZPerson*>(unit); box && box->UnitId == unitId)
                found.push_back(box);
        return found;
    }
    // The lines as (type, unit id of end A, unit id of end B), sorted.
    std::vector<std::tuple<int, int, int>> Lines() const {
        std::vector<std::tuple<int, int, int>> lines;
        for (CZZRelation* line : doc.m_relations)
            lines.emplace_back(line->m_nType, line->m_pUnitA ? line->m_pUnitA->GetId(1) : -1,
                               line->m_pUnitB ? line->m_pUnitB->GetId(1) : -1);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

using Line = std::tuple<int, int, int>;
const int F = CZZRelation::FATHER, M = CZZRelation::MOTHER, W = CZZRelation::MARRIAGE;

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
        for (CZZUnit* unit : doc.m_units)
            delete unit;
        doc.m_units.clear();
        for (CZZRelation* line : doc.m_relations)
            delete line;
        doc.m_relations.clear();
        for (CUndoItem* record : doc.m_undoList)
            delete record;
        doc.m_undoList.clear();
        for (CListPerson* row : database.m_dragPersons)
            delete row;
        database.m_dragPersons.clear();
        Open(c.fixture);

        const wxPoint origin(1000, -2000);
        CZZPerson* first = AddPerson(c.first, origin.x, origin.y);
        std::map<int, wxPoint> kept;
        for (const auto& [id, x, y] : c.before) {
            AddPerson(id, x, y);
            kept[id] = wxPoint(x, y);
        }
        const pf::Rect bounds = first->GetBoundsView(&view, 0).YUp();
        const int w = bounds.right - bounds.left, h = bounds.top - bounds.bottom;
        ShowKinship(first, c.second);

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
        view.OnEditUndo();
        EXPECT_EQ(doc.m_units.size(), 1 + c.before.size());
    }
}

TEST_F(Kinship, ABoxOfAUnitBeyondTheDatabaseDoesNothing) {
    // The largest id is 500; the box names 900, as a tree read from a file may.
    Open("adoption.sql", "INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (500, 'INDI', 'M', 'Sist')");
    auto* stranger = new CZZPerson(&doc, 0, 0);
    CDataPerson record;
    record.UnitId = 900;
    record.Sex = "M";
    stranger->SetPersonData(record);
    doc.m_units.push_back(stranger);
    ShowKinship(stranger, 1);
    EXPECT_EQ(doc.m_units.size(), 1u);
    EXPECT_TRUE(doc.m_undoList.empty());

    // The same for a dragged person the database has not.
    CZZPerson* karl = AddPerson(1, 0, 0);
    for (CListPerson* row : database.m_dragPersons)
        delete row;
    database.m_dragPersons.clear();
    auto* ghost = new CListPerson;
    ghost->UnitId = 901;
    database.m_dragPersons.push_back(ghost);
    view.m_pDropPerson = karl;
    view.OnShowKinship();
    EXPECT_EQ(doc.m_units.size(), 2u);
}

TEST_F(Kinship, ARightDropOfAPersonRowOnABoxShowsTheirKinship) {
    const wxString path = home.File("Berg.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    {
        db::Connection c;
        c.Open(path);
        c.Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath("growing/remarriage.sql"))));
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Berg'");
    }
    ASSERT_TRUE(database.OnOpenDocument(path));
    database.QueryPersons();
    CZZPerson* anna = AddPerson(4, 1000, -2000);
    const wxPoint inside(1020, -2020);
    RunListDrag(database, {database.GetListPerson(5)}, 1, [&] {
        view.OnDrop(view.LogicalToDevice(pf::Rect{inside.x, inside.y, inside.x, inside.y}).GetTopLeft());
    });
    EXPECT_EQ(view.m_pDropPerson, anna);
    EXPECT_EQ(doc.m_pDatabaseDoc, &database);
    // The menu's command comes after the drag has ended; the list still names the dragged rows.
    wxUpdateUIEvent update(ID_SHOW_KINSHIP);
    ASSERT_TRUE(view.ProcessEvent(update));
    EXPECT_TRUE(update.GetEnabled());
    wxCommandEvent command(wxEVT_MENU, ID_SHOW_KINSHIP);
    ASSERT_TRUE(view.ProcessEvent(command));
    EXPECT_EQ(Lines(), (std::vector<Line>{{F, 1, 4}, {F, 1, 5}, {M, 2, 4}, {M, 2, 5}}));
    // The rows are the list's.
    database.m_dragPersons.clear();
}

TEST_F(Kinship, RemovingLinesTakesAllOrThoseBetweenSelectedBoxesInOneStep) {
    Open("remarriage.sql");
    CZZPerson* erik = AddPerson(1, 0, 0);
    CZZPerson* stina = AddPerson(2, 1000, 0);
    CZZPerson* anna = AddPerson(4, 0, -1000);
    Command(kAddKinshipLines);
    const std::vector<Line> all = {{F, 1, 4}, {M, 2, 4}, {W, 1, 2}};
    EXPECT_EQ(Lines(), all);

    erik->SetSelection(CZZItem::Selected());
    anna->SetSelection(CZZItem::Selected());
    Command(kRemoveKinshipLines);
    EXPECT_EQ(Lines(), (std::vector<Line>{{M, 2, 4}, {W, 1, 2}}));
    view.OnEditUndo();
    EXPECT_EQ(Lines(), all);

    doc.SelectAll(false);
    const size_t records = doc.m_undoList.size();
    Command(kRemoveKinshipLines);
    EXPECT_TRUE(doc.m_relations.empty());
    EXPECT_TRUE(erik->m_relations.empty() && stina->m_relations.empty() && anna->m_relations.empty());
    ASSERT_EQ(doc.m_undoList.size(), records + 1);
    view.OnEditUndo();
    EXPECT_EQ(Lines(), all);
}

TEST_F(Kinship, AddingLinesReplacesThemAndOneUndoGivesBackTheLinesBefore) {
    Open("remarriage.sql");
    CZZPerson* erik = AddPerson(1, 0, 0);
    CZZPerson* stina = AddPerson(2, 1000, 0);
    AddPerson(4, 0, -1000);
    erik->SetSelection(CZZItem::Selected());
    stina->SetSelection(CZZItem::Selected());
    // Selected first, the wife before her husband: the line still runs from him to her.
    doc.m_units.splice(doc.m_units.begin(), doc.m_units, std::next(doc.m_units.begin()));
    Command(kAddKinshipLines);
    const std::vector<Line> marriage = {{W, 1, 2}};
    EXPECT_EQ(Lines(), marriage);
    ASSERT_EQ(doc.m_relations.size(), 1u);
    EXPECT_EQ(doc.m_relations.front()->m_pUnitA, erik);

    Command(kAddKinshipLines);
    EXPECT_EQ(Lines(), marriage);
    view.OnEditUndo();
    EXPECT_EQ(Lines(), marriage);
    EXPECT_EQ(erik->m_relations.size(), 1u);
    view.OnEditUndo();
    EXPECT_TRUE(doc.m_relations.empty());
    EXPECT_TRUE(erik->m_relations.empty() && stina->m_relations.empty());
}

}  // namespace
