// The growing commands as the tree window's menu sends them: the dialogs' answers reach the growth and the
// layout, and the growing dialogs themselves. What growing does is tested without a window
// (tree_growth_test.cpp).
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/ZZPerson.h"

namespace {

// A tree in a view without a window (the document goes with its last view), tied to a family database made
// from one of the fixture scripts.
class Growing : public tree_test::TreeWithDatabase {
protected:
    // Runs the whole fixture script on a fresh copy of the template database. The persons are then
    // rows only: the tree stays empty until AddPerson or a growth makes boxes of them.
    void Open(const char* fixture) {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("grow.plb"));
        database.m_pConnection->Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath(wxString("growing/") + fixture))));
    }
    CZZPerson* AddPerson(int unitId, int x, int y) {
        return tree_test::AddFilledBox(doc, database.GetConnection(), unitId, x, y);
    }
    // A person without a box is reported as a non-fatal failure and the test goes on with null, so
    // callers must expect null here.
    CZZPerson* Person(int unitId) const {
        for (CZZUnit* unit : doc.m_units)
            if (auto* box = dynamic_cast<CZZPerson*>(unit); box && box->UnitId == unitId)
                return box;
        ADD_FAILURE() << "no box of " << unitId;
        return nullptr;
    }
    void GrowAncestors(CZZUnit* item, int generations, int numbering, int spacing) {
        // The answer is queued before the command is sent, because the command opens the dialog
        // and waits for it. The values are captured by copy and written straight into the dialog's
        // members in place of typing.
        script->ExpectModal(wxID_OK, "134", [=](wxDialog& dialog) {
            auto& d = static_cast<CDlgAncestors&>(dialog);
            EXPECT_EQ(d.m_nGenerations, 1);
            d.m_nGenerations = generations;
            d.m_nNumbering = numbering;
            d.m_nSpacing = spacing;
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
        // Set before the two events are sent, as they carry only the command's id and not the
        // item.
        view.m_pContextItem = item;
        wxUpdateUIEvent update(static_cast<int>(id));
        ASSERT_TRUE(view.ProcessEvent(update));
        ASSERT_TRUE(update.GetEnabled());
        wxCommandEvent command(wxEVT_MENU, static_cast<int>(id));
        ASSERT_TRUE(view.ProcessEvent(command));
    }
};

}  // namespace

TEST_F(Growing, TheAncestorDialogsChoicesNumberTheGrowthAndStayForTheTree) {
    Open("adoption.sql");
    CZZPerson* karl = AddPerson(1, 3000, -3000);
    GrowAncestors(karl, 2, 1, 25);
    EXPECT_EQ(doc.m_nNumbering, 1);
    // The dialog's 25 reaches the document four times as large.
    EXPECT_EQ(doc.m_nSpacing, 100);
    EXPECT_EQ(doc.m_units.size(), 4u);
    // Numbering 1 writes the generation and the place within it, so the parents are 1/1 and 1/2
    // and the father's father is 2/1.
    EXPECT_EQ(Person(2)->m_strLabel, "1/1");
    EXPECT_EQ(Person(3)->m_strLabel, "1/2");
    EXPECT_EQ(Person(5)->m_strLabel, "2/1");
    // The grown boxes stand above Karl, measured as the view measures them.
    const pf::Rect box = karl->GetBoundsView(&view, 0);
    // Heights grow upwards. The 100 is the gap between rows, not the spacing checked above: the
    // windowless tests get the same gap with m_nSpacing at 50. Dividing and multiplying by 10 cuts
    // towards zero, so a box 143 high would give -3000 + 143 + 100 = -2757 and a row at -2750.
    EXPECT_EQ(Person(2)->GetPosition().y, (karl->GetPosition().y + (box.top - box.bottom) + 100) / 10 * 10);

    view.OnEditUndo();
    EXPECT_EQ(doc.m_units.size(), 1u);
    EXPECT_TRUE(doc.m_relations.empty());
}

TEST_F(Growing, TheDescendantDialogGrowsSpousesOnlyWhenAsked) {
    Open("remarriage.sql");
    CZZPerson* erik = AddPerson(1, 0, 0);
    GrowDescendants(erik, 1, false);
    EXPECT_EQ(doc.m_units.size(), 3u);  // Anna and Nils, no wife
    // The second growth finds Anna and Nils in the tree and reuses their boxes, so the wife is the
    // one box added.
    GrowDescendants(erik, 1, true);
    EXPECT_EQ(doc.m_units.size(), 4u);
    EXPECT_NE(Person(2), nullptr);
    EXPECT_NE(erik->GetSelection(), nullptr);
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
    // TransferDataToWindow copies the members into the controls and TransferDataFromWindow reads
    // them back, so the controls are changed between the two calls.
    ancestors.TransferDataToWindow();
    auto* slider = ancestors.Control<wxSlider>(1525);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 100);
    slider->SetValue(30);
    ancestors.Control<wxTextCtrl>(1001)->ChangeValue("12");
    EXPECT_TRUE(ancestors.TransferDataFromWindow());
    EXPECT_EQ(ancestors.m_nGenerations, 12);
    EXPECT_EQ(ancestors.m_nNumbering, -1);  // no button was chosen
    // The dialog keeps the slider's position as it is; the enlargement seen in the document
    // happens outside it.
    EXPECT_EQ(ancestors.m_nSpacing, 30);
    // The message must be expected before the transfer that shows it. Text that is no number makes
    // the transfer return false.
    script->ExpectMessage(ui::Answer::Ok, "Enter an integer.");
    ancestors.Control<wxTextCtrl>(1001)->ChangeValue("tolv");
    EXPECT_FALSE(ancestors.TransferDataFromWindow());

    CDlgDescendants descendants;
    ASSERT_TRUE(descendants.CreateFromResource());
    EXPECT_EQ(descendants.GetTitle(), wxString::FromUTF8("Hämta ättlingar"));
    descendants.m_nGenerations = 1;
    descendants.TransferDataToWindow();
    script->ExpectMessage(ui::Answer::Ok, "Enter an integer between 1 and 99.");
    // 100 is the first count above the range and 99, below, the last one inside it.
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
    // ShowModal blocks, so the click is queued beforehand and runs inside the dialog's own event
    // loop. Capturing the dialog by reference holds because ShowModal returns before the dialog
    // goes out of scope.
    wxTheApp->CallAfter([&dialog, list] {
        list->Append("Anna (1850)");
        // The second string holds tab-separated fields: the database's title, the person's id,
        // which comes back as m_nUnitId 7, and the text shown in the list.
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
