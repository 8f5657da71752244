// The kinship commands as the tree window sends them: a right drop of a person row on a box shows their
// kinship, and the menu's commands add and remove the kinship lines. What the commands do is tested without a
// window (kinship_test.cpp).
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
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
    void Open(const char* fixture) {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("kin.plb"));
        database.m_pConnection->Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath(wxString("growing/") + fixture))));
    }
    CZZPerson* AddPerson(int unitId, int x, int y) {
        return tree_test::AddFilledBox(doc, database.GetConnection(), unitId, x, y);
    }
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        ASSERT_TRUE(view.ProcessEvent(command));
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

TEST_F(Kinship, TheMenuAddsLinesBetweenAllBoxesAndRemovesThoseOfTheSelection) {
    Open("remarriage.sql");
    CZZPerson* erik = AddPerson(1, 0, 0);
    AddPerson(2, 1000, 0);
    CZZPerson* anna = AddPerson(4, 0, -1000);
    Command(kAddKinshipLines);
    EXPECT_EQ(Lines(), (std::vector<Line>{{F, 1, 4}, {M, 2, 4}, {W, 1, 2}}));
    erik->SetSelection(CZZItem::Selected());
    anna->SetSelection(CZZItem::Selected());
    Command(kRemoveKinshipLines);
    EXPECT_EQ(Lines(), (std::vector<Line>{{M, 2, 4}, {W, 1, 2}}));
    view.OnEditUndo();
    EXPECT_EQ(Lines().size(), 3u);
}

}  // namespace
