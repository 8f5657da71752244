// The tree view's family-table commands after a right-button drop: a person's box, a numbered table, a family
// from Relations (tables without numbers told apart by their subject), and the person sets of the tree's
// persons.
#include <gtest/gtest.h>
#include <functional>
#include <iterator>

#include "core/ListPerson.h"
#include "database/ListDoc.h"
#include "database/ViewSetsSheet.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/tree/FamilyFixture.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

class TableCommands : public tree_test::TreeWithDatabase {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("Berg.plb"));
        tree_test::FillBergFamily(*database.m_pConnection);
        for (int id = 1; id <= 8; ++id)
            rows.push_back(
                std::make_unique<CListPerson>(UnitReads(*database.GetConnection()).ListRow(id).value()));
    }
    // The drop menu's command for person id dropped at x.
    void Run(void (CPelloraniaView::*command)(), int id, int x = 0) {
        view.m_pDropListPerson = rows[id - 1].get();
        view.m_ptInsert = wxPoint(x, -1000);
        std::invoke(command, view);
    }
    std::vector<int> Subjects() const {
        std::vector<int> subjects;
        for (CZZUnit* unit : doc.m_units)
            subjects.push_back(unit->GetId(1));
        return subjects;
    }
    bool Enabled(unsigned id) {
        wxUpdateUIEvent event(static_cast<int>(id));
        view.ProcessEvent(event);
        return event.GetEnabled();
    }
    int Members() {
        return database.GetConnection()
            ->QueryValue("SELECT COUNT(*) FROM ViewUnits WHERE ViewId = 1")
            .AsInt();
    }

    std::vector<std::unique_ptr<CListPerson>> rows;
};

}  // namespace

TEST_F(TableCommands, ANumberedTableIsCopiedOnceAndAPersonWithoutOneIsNamed) {
    Run(&CPelloraniaView::OnCopyTable, 1);
    ASSERT_EQ(doc.m_units.size(), 1u);
    auto* table = dynamic_cast<CZZTable*>(doc.m_units.front());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->m_nTableNumber, 1);
    EXPECT_EQ(table->GetPosition(), wxPoint(0, -1000));
    EXPECT_EQ(doc.m_undoList.size(), 1u);

    script->ExpectMessage(ui::Answer::Ok, "Tabellen finns redan");
    Run(&CPelloraniaView::OnCopyTable, 1, 500);
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("För tabellen Lisa Berg hittas inte"));
    Run(&CPelloraniaView::OnCopyTable, 3);
    EXPECT_EQ(doc.m_units.size(), 1u);
    EXPECT_EQ(doc.m_undoList.size(), 1u);
}

TEST_F(TableCommands, FamiliesFromRelationsAreToldApartByTheirSubject) {
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 1);
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 4, 3000);
    EXPECT_EQ(Subjects(), (std::vector<int>{1, 4}));
    script->ExpectMessage(ui::Answer::Ok, "Tabellen finns redan");
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 1, 6000);
    // Sven has neither spouse nor child: no table, nothing said.
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 8, 6000);
    EXPECT_EQ(Subjects(), (std::vector<int>{1, 4}));

    // Undoing Erik's table leaves Karl's, though both have number 0.
    view.OnEditUndo();
    EXPECT_EQ(Subjects(), (std::vector<int>{1}));
}

// A family dropped onto a table of the tree stands beside it, not on top of it; a numbered table too.
TEST_F(TableCommands, ATableDroppedOntoAnotherStandsBesideIt) {
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 1);
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 4, 100);
    Run(&CPelloraniaView::OnCopyTable, 1, 50);
    ASSERT_EQ(doc.m_units.size(), 3u);
    std::vector<pf::Rect> bounds;
    for (CZZUnit* unit : doc.m_units)
        bounds.push_back(unit->GetBoundsView(&view, 1).YUp());
    for (size_t i = 0; i < bounds.size(); ++i)
        for (size_t j = i + 1; j < bounds.size(); ++j) {
            const pf::Rect& a = bounds[i];
            const pf::Rect& b = bounds[j];
            EXPECT_FALSE(a.left < b.right && a.right > b.left && a.bottom < b.top && a.top > b.bottom)
                << i << " covers " << j;
        }
    EXPECT_EQ(doc.m_units.front()->GetPosition(), wxPoint(0, -1000));
    EXPECT_EQ((*std::next(doc.m_units.begin()))->GetPosition().y, -1000);
    // One undo takes the moved table away as it came.
    view.OnEditUndo();
    EXPECT_EQ(doc.m_units.size(), 2u);
}

TEST_F(TableCommands, APersonIsCopiedOnce) {
    Run(&CPelloraniaView::OnCopyPerson, 2);
    EXPECT_EQ(view.m_pDropListPerson, nullptr);
    script->ExpectMessage(ui::Answer::Ok, "Personen (personerna) finns redan");
    Run(&CPelloraniaView::OnCopyPerson, 2);
    ASSERT_EQ(doc.m_units.size(), 1u);
    EXPECT_EQ(static_cast<CZZPerson*>(doc.m_units.front())->GivenName, "Anna");
    EXPECT_EQ(doc.m_undoList.size(), 1u);
}

TEST_F(TableCommands, TheSelectedPersonsGoIntoAPersonSet) {
    Run(&CPelloraniaView::OnCopyTableWithSpouses, 4);
    Run(&CPelloraniaView::OnCopyPerson, 6, 3000);
    const auto chooseSet = [](wxDialog& dialog) {
        static_cast<CViewSetsSheet&>(dialog).m_insert.m_nViewId = 1;
    };
    // Nothing selected: no set changes.
    script->ExpectModal(CViewInsert::RESULT_ADD_SELECTED, "60045", chooseSet);
    view.OnInsertInView();
    EXPECT_EQ(Members(), 1);
    // Erik's table (Erik, Maja, Sven) and Nils's box.
    doc.SelectAll(true);
    script->ExpectModal(CViewInsert::RESULT_ADD_SELECTED, "60045", chooseSet);
    view.OnInsertInView();
    EXPECT_EQ(Members(), 5);
    doc.m_units.front()->SetSelection(nullptr);
    script->ExpectModal(CViewInsert::RESULT_REMOVE_SELECTED, "60045", chooseSet);
    view.OnInsertInView();
    EXPECT_EQ(Members(), 4);

    EXPECT_TRUE(Enabled(ID_ADD_TO_VIEW));
    doc.m_pDatabaseDoc = nullptr;
    EXPECT_FALSE(Enabled(ID_ADD_TO_VIEW));
}
