// The trees the program builds: the family window (a person or a family table with two generations of
// ancestors, fitted to the window, rebuilt around a box of any tree) and the ancestor chart's pages.
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/TemplateDatabase.h"
#include "core/PlugIns.h"
#include "database/ListDoc.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/ProgramRun.h"
#include "tests/tree/FamilyFixture.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/ApplicationTrees.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/TreeSurface.h"
#include "tree/UndoItem.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

class BuiltTrees : public tree_test::TreeWithDatabase {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("Berg.plb"));
        tree_test::FillBergFamily(Db());
        Db().Execute(
            "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (9, 'INDI', 'F', 'Ella', 'Ek')");
    }
    db::Connection& Db() { return *database.m_pConnection; }
    void Build(int unitId) {
        CListPerson row = UnitReads(*database.GetConnection()).ListRow(unitId).value();
        doc.BuildFamilyTree(&row, nullptr);
    }
    // "B" and the UnitId for a box, "T" and the subject for a table, in the unit list's order.
    std::string Units() const {
        std::string out;
        for (CZZUnit* unit : doc.m_units)
            out += std::string(out.empty() ? "" : " ") + (unit->IsPerson() == 2 ? "T" : "B") +
                   std::to_string(unit->GetId(1));
        return out;
    }
};

}  // namespace

TEST(FamilyTreeZoom, OnlyATallTreeShrinksTheZoomAndNeverBelow60) {
    const struct {
        int height, shown, zoom;
    } cases[] = {{500, 500, 100},  {200, 500, 100},  {1300, 1000, 70},
                 {1100, 1000, 90}, {2500, 1000, 60}, {9000, 1000, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(FamilyTreeZoom(c.height, c.shown), c.zoom) << c.height << " in " << c.shown;
}

TEST_F(BuiltTrees, APersonAloneIsOneSelectedBoxAtTheBottomCentre) {
    // Whatever the tree held goes, with its undo records.
    view.m_pDropListPerson = nullptr;
    doc.m_units.push_back(new CZZPerson(&doc, 100, -100));
    doc.m_undoList.push_back(new CUndoItem(CUndoItem::ADDED));
    doc.m_undoList.back()->AddItem(doc.m_units.back());
    Build(9);
    ASSERT_EQ(Units(), "B9");
    CZZUnit* box = doc.m_units.front();
    EXPECT_TRUE(box->GetSelection());
    const pf::Rect r = box->GetBoundsView(&view, 1).YUp();
    const wxSize shown = view.GetViewSize();
    EXPECT_NEAR(box->GetPosition().x, shown.GetWidth() / 2 - (r.right - r.left) / 2, 10);
    EXPECT_NEAR(box->GetPosition().y, -shown.GetHeight() + (r.top - r.bottom), 10);
    EXPECT_EQ(doc.m_nZoom, 100);
    EXPECT_TRUE(doc.m_undoList.empty());
    EXPECT_FALSE(view.UpdateEditUndo());
}

TEST_F(BuiltTrees, AFamilyIsItsTableWithTheParentsAboveAndABoxRebuildsAroundItsPerson) {
    Build(3);
    // Lisa has husbands: her table, her parents' boxes above it.
    EXPECT_EQ(Units(), "T3 B1 B2");
    const int tableTop = doc.m_units.front()->GetPosition().y;
    EXPECT_GT(doc.m_units.back()->GetPosition().y, tableTop);
    EXPECT_EQ(doc.m_relations.size(), 3u);  // father, mother, their marriage
    EXPECT_TRUE(doc.m_undoList.empty());

    // A double click on her father's box rebuilds the window around him.
    doc.BuildFamilyTree(nullptr, static_cast<CZZPerson*>(*std::next(doc.m_units.begin())));
    EXPECT_EQ(Units(), "T1");
    EXPECT_EQ(static_cast<CZZTable*>(doc.m_units.front())->GetRowCount(), 4);
}

// Arvid and Bella married in 1960, divorced in 1965 and married again in 1970: Dan's family window draws the
// line of the marriage his birth falls in (the dotted line of an ended one, with its date), the first
// without a birth date, and his father's window puts him under the same marriage.
TEST_F(BuiltTrees, ACoupleMarriedTwiceIsJoinedByTheMarriageOfTheChildsBirth) {
    Db().Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (20, 'INDI', 'M', 'Arvid', 'Berg'), "
        "(21, 'INDI', 'F', 'Bella', 'Berg'), (22, 'INDI', 'M', 'Dan', 'Berg'); "
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate, EndType, "
        "EndFromDate) VALUES ('MARR', 20, 21, 1, 1, '1960', 'DIV', '1965'), "
        "('MARR', 20, 21, 2, 2, '1970', NULL, NULL), ('CHIL', 22, 20, 1, 1, NULL, NULL, NULL), "
        "('CHIL', 22, 21, 2, 1, NULL, NULL, NULL)");
    const struct {
        const char* born;  // Dan's FirstDate
        const char* line;
        int spouseRow;  // the marriage Dan stands under in Arvid's table, from 0
    } cases[] = {{"1972", "1970", 1}, {"19670512", "1960 ended", 0}, {nullptr, "1960 ended", 0}};
    for (const auto& k : cases) {
        Db().Execute("UPDATE Units SET FirstDate = ? WHERE UnitId = 22",
                     {db::Value::TextOrNull(k.born ? k.born : "")});
        Build(22);
        std::string line = "none";
        for (CZZRelation* relation : doc.m_relations)
            if (relation->m_nType == CZZRelation::MARRIAGE)
                line = relation->m_strDate.utf8_string() + (relation->m_bEnded ? " ended" : "");
        EXPECT_EQ(line, k.line) << (k.born ? k.born : "no birth date");
        Build(20);
        ASSERT_EQ(Units(), "T20");
        const auto* table = static_cast<CZZTable*>(doc.m_units.front());
        ASSERT_EQ(table->m_childRows.size(), 1u);
        EXPECT_EQ(table->m_childRows.front()->m_nSpouseIndex, k.spouseRow)
            << (k.born ? k.born : "no birth date");
    }
}

// A tree left open after its database closed has no family to show: a double click on a person's box or a
// row of a family table says so and leaves the tree as it was, instead of the person's box alone.
TEST_F(BuiltTrees, ADoubleClickAfterTheDatabaseClosedSaysSoAndKeepsTheTree) {
    Build(3);
    ASSERT_EQ(Units(), "T3 B1 B2");
    doc.ForgetDatabaseDoc(&database);  // what closing the database does to every tree
    const auto centre = [this](CZZUnit* unit) {
        const pf::Rect r = unit->GetBoundsView(&view, 0).YUp();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        return view.LogicalToDevice(pf::Rect{x, y, x, y}).GetTopLeft();
    };
    for (CZZUnit* unit : {doc.m_units.back(), doc.m_units.front()}) {  // her mother's box, a row of her table
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Trädets databas är stängd"));
        view.OnLButtonDblClk(centre(unit));
        EXPECT_EQ(Units(), "T3 B1 B2");
    }
}

// So do the commands of a box's or a table row's menu that read the tree's database, and the kinship lines of
// the Grafik menu, before any question of their own; the commands that do not read it (selecting kin, lining
// a generation up) still work.
TEST_F(BuiltTrees, TheMenuCommandsAfterTheDatabaseClosedSaySoAndKeepTheTree) {
    Build(3);
    ASSERT_EQ(Units(), "T3 B1 B2");
    PlugInsScope plugged;
    bool sheetShown = false, chartAsked = false;
    GetPlugIns().reportSheet = [&sheetShown](DatabaseDocument&, CDataPerson&) { sheetShown = true; };
    GetPlugIns().ancestorDialog = [&chartAsked](AncestorChoice&) {
        chartAsked = true;
        return wxID_CANCEL;
    };
    doc.ForgetDatabaseDoc(&database);
    auto* table = dynamic_cast<CZZTable*>(doc.m_units.front());
    ASSERT_TRUE(table);
    CZZUnit* mother = doc.m_units.back();
    const struct {
        int id;
        CZZUnit* item;
        const char* toDo;
    } commands[] = {
        {ID_PERSON_BLOCK, mother, "öppna personblocket"},
        {ID_PERSON_BLOCK, table, "öppna personblocket"},
        {ID_ANCESTOR_TABLES, mother, "bilda förfäderstabeller"},
        {ID_ANCESTOR_TABLES, table, "bilda förfäderstabeller"},
        {ID_REPORTS, mother, "göra rapporter"},
        {ID_REPORTS, table, "göra rapporter"},
        {ID_EXPAND_ANCESTORS, mother, "utöka antalet förfäder"},
        {ID_EXPAND_ANCESTORS, table, "utöka antalet förfäder"},
        {ID_EXPAND_DESCENDANTS, mother, "utöka ättlingar"},
        {ID_EXPAND_TABLE_DESCENDANTS, table, "utöka tabellens ättlingar"},
        {60094, nullptr, "lägga till släktskap"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.toDo);
        view.m_pContextItem = c.item;
        view.m_pContextRow = c.item == table ? table->GetRow(0) : nullptr;
        wxUpdateUIEvent update(c.id);
        view.ProcessEvent(update);
        EXPECT_TRUE(!update.GetSetEnabled() || update.GetEnabled());
        script->ExpectMessage(ui::Answer::Ok,
                              wxString::FromUTF8("Trädets databas är stängd. Öppna den för att ") +
                                  wxString::FromUTF8(c.toDo) + ".");
        wxCommandEvent command(wxEVT_MENU, c.id);
        EXPECT_TRUE(view.ProcessEvent(command));
        EXPECT_EQ(Units(), "T3 B1 B2");
        EXPECT_EQ(doc.m_relations.size(), 3u);
    }
    EXPECT_FALSE(sheetShown);
    EXPECT_FALSE(chartAsked);
    EXPECT_EQ(database.m_nOpenPersonId, 0);

    doc.SelectAll(false);
    view.m_pContextItem = mother;
    wxCommandEvent select(wxEVT_MENU, ID_SELECT_ANCESTORS);
    EXPECT_TRUE(view.ProcessEvent(select));
    EXPECT_TRUE(mother->GetSelection());
    view.m_pContextItem = nullptr;
    view.m_pContextRow = nullptr;
}

TEST_F(BuiltTrees, ABoxOfAnotherTreeIsCopiedIntoThisOne) {
    auto* other = new CPelloraniaDoc;
    other->m_pDatabaseDoc = &database;
    auto* sven = new CZZPerson(other, 0, 0);
    other->m_units.push_back(sven);
    sven->SetPersonData(UnitReads(*database.GetConnection()).ListRow(8).value());
    doc.BuildFamilyTree(nullptr, sven);
    delete other;
    // Sven has no family: his box, his parents and his father's parents.
    ASSERT_EQ(Units(), "B8 B4 B1 B2 B7");
    CZZUnit* copy = doc.m_units.front();
    EXPECT_EQ(copy->m_pDocument, &doc);
    // Moving it grows this tree's extent, and the closed tree is not touched (ASan would tell).
    copy->SetPosition(90000, -90000);
    EXPECT_GE(doc.GetExtent().YUp().right, 90000);
}

// Boxes of one line (a name alone) and of three (dates and an occupation) in one window, around every
// person of the family in turn: no box is laid over another.
TEST_F(BuiltTrees, NoBoxOfTheFamilyWindowLiesOverAnother) {
    for (int id = 1; id <= 9; ++id) {
        Build(id);
        const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(&view);
        EXPECT_EQ(tree_test::Overlaps(doc, *canvas), std::vector<wxString>{})
            << "around " << id << ": " << Units();
    }
}

TEST_F(BuiltTrees, AncestorPagesContinueFromEveryFifthGenerationPersonWithAncestors) {
    // Ancestor n of person 100 is unit 100 + n - 1: nine generations above the subject.
    {
        db::Transaction tx(Db());
        const int count = (1 << 10) - 1;
        for (int n = 1; n <= count; ++n)
            Db().Execute(
                "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (?, 'INDI', ?, ?, 'Ana')",
                {99 + n, n % 2 == 0 || n == 1 ? "M" : "F", wxString::Format("A%d", n)});
        for (int n = 1; 2 * n + 1 <= count; ++n) {
            testing_support::InsertRelation(Db(), "CHIL", 99 + n, 99 + 2 * n, 1, 1);
            testing_support::InsertRelation(Db(), "CHIL", 99 + n, 99 + 2 * n + 1, 1, 1);
            testing_support::InsertRelation(Db(), "MARR", 99 + 2 * n, 99 + 2 * n + 1, 1, 1);
        }
        tx.Commit();
    }
    CListPerson subject = UnitReads(*database.GetConnection()).ListRow(100).value();
    // Page 1 holds five generations; each of its sixteen in the fifth goes on on a page of its own, and so
    // does each of theirs: 1 + 16 + 256.
    doc.BuildAncestorPages(&subject, 9);
    ASSERT_EQ(doc.m_units.size(), 273u);
    int number = 0;
    for (CZZUnit* unit : doc.m_units) {
        auto* page = dynamic_cast<CZZAncPage*>(unit);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->m_nPageColumn, ++number);
    }
    auto* first = static_cast<CZZAncPage*>(doc.m_units.front());
    EXPECT_EQ(first->GetSlotPerson(0)->UnitId, 100);
    EXPECT_EQ(first->GetSlotMark(15), 1);
    auto* second = static_cast<CZZAncPage*>(*std::next(doc.m_units.begin()));
    EXPECT_EQ(second->GetFromPage(), 0);
    EXPECT_EQ(second->GetGenerationOffset(), 4);
    EXPECT_EQ(second->GetSlotPerson(0)->m_nAncestorNumber, 16);
    auto* third = static_cast<CZZAncPage*>(*std::next(doc.m_units.begin(), 17));
    EXPECT_EQ(third->GetFromPage(), 1);
    EXPECT_EQ(third->GetGenerationOffset(), 8);
    EXPECT_EQ(third->GetSlotPerson(0)->m_nAncestorNumber, 256);
    EXPECT_EQ(second->GetSlotMark(15), 17);
    EXPECT_TRUE(doc.m_relations.empty());
    EXPECT_TRUE(doc.m_undoList.empty());

    // More than 30 generations would overflow the ancestor numbers: said, and 30 are grown.
    script->ExpectMessage(ui::Answer::Ok, "30");
    doc.BuildAncestorPages(&subject, 31);
    EXPECT_EQ(doc.m_units.size(), 273u);
}

// The family window opened from a database's list as the program does it: a tab GTK has not yet laid out
// when the tree is built and fitted. A small family stays at zoom 100 with its person at the bottom centre.
TEST(FamilyWindow, TheFirstWindowIsFittedToItsTab) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File("Berg.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    {
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        tree_test::FillBergFamily(c);
    }
    PlugInsScope plugged;
    GetPlugIns().ancestorDialog = RunAncestorDialog;
    CPelloraniaApp app;
    testing_support::UseProgramDocuments();
    script->ExpectModal(wxID_OK, "146");
    ASSERT_TRUE(testing_support::StartFromDesktop(app, path));
    testing_support::ProcessPending();
    auto* database = dynamic_cast<CListDoc*>(app.m_pDocManager->GetDocumentsVector()[0]);
    ASSERT_NE(database, nullptr);
    app.OpenFamilyTreeOfListPerson(database, database->GetListPerson(8));

    CPelloraniaView* view = nullptr;
    for (wxDocument* doc : app.m_pDocManager->GetDocumentsVector())
        if (auto* tree = dynamic_cast<CPelloraniaView*>(doc->GetFirstView()))
            view = tree;
    ASSERT_NE(view, nullptr);
    CPelloraniaDoc* doc = view->GetTreeDocument();
    EXPECT_EQ(doc->m_nZoom, 100);
    const wxSize shown = view->GetViewSize();
    EXPECT_GT(shown.GetHeight(), 300);
    ASSERT_FALSE(doc->m_units.empty());
    const CZZUnit* sven = nullptr;
    for (CZZUnit* unit : doc->m_units)
        if (unit->GetId(1) == 8)
            sven = unit;
    ASSERT_NE(sven, nullptr);
    const int x = sven->GetPosition().x - view->GetScrollOrigin().x;
    EXPECT_GT(x, shown.GetWidth() / 4);
    EXPECT_LT(x, shown.GetWidth() * 3 / 4);
    doc->Modify(false);

    // New trees are named in Swedish from 1: the family window took no number, and a closed tree's number
    // is given again.
    wxDocument* first = app.CreateTreeDocument();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetUserReadableName(), wxString::FromUTF8("Namnlös 1"));
    wxDocument* second = app.CreateTreeDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetUserReadableName(), wxString::FromUTF8("Namnlös 2"));
    first->DeleteAllViews();
    testing_support::ProcessPending();
    wxDocument* third = app.CreateTreeDocument();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetUserReadableName(), wxString::FromUTF8("Namnlös 1"));
    testing_support::CloseProgram(app);
}
