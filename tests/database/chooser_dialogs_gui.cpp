// "Grupper" and "Referenser" as windows: made from their resources, shown modally, their lists in the
// database's collation, and the person's clicks and typing reaching the managers. A picture of the group
// dialog is left in the working folder.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ChooserList.h"
#include "database/GroupMgr.h"
#include "database/GroupMgrDialog.h"
#include "database/ListDoc.h"
#include "database/SourceMgr.h"
#include "database/SourceMgrDialog.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ClickButton;

// A person's click on a row of a chooser list.
void ClickRow(CChooserList& list, long row) {
    // The row is marked as selected before the event is handed on, so a handler that asks the list
    // for its selection finds the clicked row and not the one before it.
    wxListEvent click(wxEVT_LIST_ITEM_SELECTED, list.GetId());
    click.m_itemIndex = row;
    click.SetEventObject(&list);
    list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list.GetEventHandler()->ProcessEvent(click);
}

std::vector<wxString> Rows(const CChooserList& list) {
    std::vector<wxString> texts;
    for (long i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItemText(i));
    return texts;
}

// The id has to belong to a text field of the dialog: wxDynamicCast gives null for a missing
// window or another kind of control, and the result is used at once.
wxString Text(wxDialog& dialog, int id) {
    return wxDynamicCast(dialog.FindWindow(id), wxTextCtrl)->GetValue();
}

using testing_support::SavePicture;

// The database is filled through a connection of its own and then opened as a document, so the
// managers read everything from the file. If an ASSERT in SetUp fails, the test body is not run.
class ChooserDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        const wxString path = home.File(wxString::FromUTF8("Släkt.plb"));
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            // The block ends this connection's life before the document opens the same file.
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
            // The ids run against the alphabet on purpose: by id the rows would be zeta, Ärla,
            // Alfa, in the list they are Alfa, zeta, Ärla.
            c.Execute(
                "INSERT INTO Groups (GroupId, Name, Description) VALUES (1, 'zeta', NULL), (2, ?, ?), (3, "
                "'Alfa', NULL)",
                {wxString::FromUTF8("Ärla"), wxString::FromUTF8("Gården vid ån")});
            // This one unit makes group 2 a group in use, and it is the "1" in the question asked
            // when the group is deleted.
            c.Execute("INSERT INTO Units (Tag, GroupId) VALUES ('INDI', 2)");
            // One transaction around the 602 inserts spares a commit for every single row.
            db::Transaction tx(c);
            // The zero-padded number makes text order the same as number order. The second line of
            // the note must not show in the list, where row 1 reads "Kyrkbok 000".
            for (int i = 0; i < 600; ++i)
                c.Execute("INSERT INTO Sources (SourceNote) VALUES (?)",
                          {wxString::Format("Kyrkbok %03d\nsidan %d", i, i)});
            // Ö comes last in the Swedish alphabet, so this source sorts after the 600 others and
            // lies outside the limited list until the rest is fetched.
            c.Execute("INSERT INTO Sources (SourceId, SourceNote) VALUES (1000, ?)",
                      {wxString::FromUTF8("Ödeshög husförhör")});
            c.Execute("INSERT INTO Notices (UnitId, Tag, SourceId) VALUES (1, 'BIRT', 1000)");
            tx.Commit();
        }
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    // Members are destroyed in reverse order: the document goes first, while the script, the
    // application and the temporary folder still exist.
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
};

TEST_F(ChooserDialogs, GroupsAreAddedAndChosenInTheWindow) {
    CGroupMgr groups;
    groups.m_pListDoc = &doc;
    groups.m_nGroupId = 2;
    CGroupMgrDialog dialog(groups);
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.GetTitle(), "Grupper");
    auto* list = dialog.Control<CChooserList>(1225);
    // The lambda is only queued here and runs once ShowModal has started its event loop. It has to
    // end by closing the dialog, or ShowModal would not return. For that reason the checks inside
    // are EXPECT: a failed ASSERT would leave the lambda before the click on OK.
    dialog.CallAfter([&] {
        EXPECT_EQ(Rows(*list), (std::vector<wxString>{"Alfa", "zeta", wxString::FromUTF8("Ärla")}));
        EXPECT_EQ(list->GetSelectedRow(), 2);
        EXPECT_EQ(Text(dialog, 1007), wxString::FromUTF8("Ärla"));
        EXPECT_EQ(Text(dialog, 1228), wxString::FromUTF8("Gården vid ån"));
        EXPECT_FALSE(Text(dialog, 1127).empty());
        SavePicture(dialog, "group_dialog.png");

        wxDynamicCast(dialog.FindWindow(1007), wxTextCtrl)->SetValue("Bergs");
        wxDynamicCast(dialog.FindWindow(1228), wxTextCtrl)->SetValue("Nya");
        // The new group is made from what the two fields show, sorted in between Alfa and zeta,
        // and selected, hence row 1. Ärla moves from row 2 to row 3, which is the row clicked
        // next.
        ClickButton(dialog, 1133);
        EXPECT_EQ(Rows(*list), (std::vector<wxString>{"Alfa", "Bergs", "zeta", wxString::FromUTF8("Ärla")}));
        EXPECT_EQ(list->GetSelectedRow(), 1);

        // Deleting a group in use asks first.
        ClickRow(*list, 3);
        EXPECT_EQ(groups.m_nGroupId, 2);
        script->ExpectMessage(ui::Answer::No, "1");
        ClickButton(dialog, 1085);
        EXPECT_EQ(list->GetItemCount(), 4);

        ClickRow(*list, 0);
        EXPECT_EQ(Text(dialog, 1007), "Alfa");
        ClickButton(dialog, wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // Row 0 was Alfa, whose id is 3. OK hands the id and name back in the manager and also
    // remembers the id in the document.
    EXPECT_EQ(groups.m_nGroupId, 3);
    EXPECT_EQ(groups.m_strGroupName, "Alfa");
    EXPECT_EQ(doc.m_nLastGroupId, 3);
    EXPECT_EQ(
        doc.GetConnection()->QueryValue("SELECT count(*) FROM Groups WHERE Description = 'Nya'").AsInt(), 1);

    // "Avlägsna" in "Huvudperson".
    CGroupMgrDialog again(groups);
    again.CallAfter([&] { ClickButton(again, 1132); });
    // The button closes the dialog with a code of the manager's own, which the caller has to
    // handle besides wxID_OK.
    EXPECT_EQ(again.ShowModal(), CGroupMgr::kRemoveFromPerson);
}

TEST_F(ChooserDialogs, SourcesAreFoundByTypingAndChosen) {
    CSourceMgr sources;
    sources.m_pDatabase = &doc;
    CSourceMgrDialog dialog(sources);
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.GetTitle(), "Referenser");
    auto* list = dialog.Control<CChooserList>(1225);
    auto* search = dialog.Control<wxTextCtrl>(1235);
    auto* fetch = dialog.Control<wxButton>(1233);
    dialog.CallAfter([&] {
        // Every source but the row limit: 502 and "..." first.
        EXPECT_EQ(list->GetItemCount(), 503);
        EXPECT_EQ(list->GetItemText(0), "...");
        EXPECT_EQ(list->GetItemText(1), "Kyrkbok 000");
        EXPECT_TRUE(fetch->IsEnabled());
        // Fetching replaces the cut list with the whole: 600 church books and one more source make
        // 601 rows, and the "..." row is gone, so the last index is 600.
        ClickButton(dialog, 1233);
        EXPECT_EQ(list->GetItemCount(), 601);
        EXPECT_EQ(list->GetItemText(600), wxString::FromUTF8("Ödeshög husförhör"));

        // SetValue sends a text event, which ChangeValue would not, and so the list is filtered as
        // if by typing. The small ö finds the capital Ö.
        search->SetValue(wxString::FromUTF8("öde"));
        EXPECT_EQ(Rows(*list), std::vector<wxString>{wxString::FromUTF8("Ödeshög husförhör")});
        EXPECT_FALSE(fetch->IsEnabled());
        ClickRow(*list, 0);
        EXPECT_EQ(sources.m_nSourceId, 1000);
        EXPECT_EQ(dialog.Control<wxStaticText>(1253)->GetLabel(),
                  wxString::FromUTF8("Användning: personer 0, notiser 1, släktskap 0"));

        // Searching does not touch a note being edited; OK takes the note as shown.
        wxDynamicCast(dialog.FindWindow(1228), wxTextCtrl)->SetValue(wxString::FromUTF8("Ödeshög, rättad"));
        search->SetValue(wxString::FromUTF8("Ödeshög"));
        EXPECT_EQ(Text(dialog, 1228), wxString::FromUTF8("Ödeshög, rättad"));
        // An empty search brings back the limited list, so there is again something to fetch.
        // Source 1000 is not among those rows, yet it stays the chosen one when OK is clicked.
        search->SetValue("");
        EXPECT_TRUE(fetch->IsEnabled());
        ClickButton(dialog, wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(sources.m_nSourceId, 1000);
    // The corrected text goes back to the caller only. The stored note is unchanged, as the dialog
    // opened next shows the old wording.
    EXPECT_EQ(sources.m_strSourceText, wxString::FromUTF8("Ödeshög, rättad"));
    EXPECT_EQ(doc.m_nLastSourceId, 1000);

    // Opened again for a field without a source: the last one chosen, selected in the list.
    CSourceMgr next;
    next.m_pDatabase = &doc;
    CSourceMgrDialog again(next);
    ASSERT_TRUE(again.CreateFromResource());
    auto* nextList = again.Control<CChooserList>(1225);
    again.CallAfter([&] {
        EXPECT_EQ(Text(again, 1228), wxString::FromUTF8("Ödeshög husförhör"));
        EXPECT_EQ(nextList->GetSelectedRow(), -1);  // beyond the row limit
        ClickButton(again, 1233);
        EXPECT_EQ(nextList->GetSelectedRow(), 600);
        ClickButton(again, 1084);
    });
    EXPECT_EQ(again.ShowModal(), wxID_OK);
    // This button also ends the dialog with wxID_OK, but with id 0 and no text. A caller must look
    // at the id to tell a cleared source from a chosen one.
    EXPECT_EQ(next.m_nSourceId, 0);
    EXPECT_TRUE(next.m_strSourceText.empty());
}

}  // namespace
