// "Ny notis eller byt notisens typ" as a window: its sorted list, the buttons' states, and the codes it ends
// with.
#include <gtest/gtest.h>
#include <wx/button.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/TypeTable.h"
#include "database/ChooserList.h"
#include "person/PersonNewNotices.h"
#include "person/PersonNewNoticesDialog.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

// Each case runs a real modal dialog from start to finish: the user's actions are queued first,
// ShowModal then blocks and runs them, and its return value is the code under test.
TEST(NoticeTypeDialog, EndsWithTheChosenAction) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    CPelloraniaApp app;
    // The chooser reads the application's tag definitions, so they are loaded from the built
    // Types.txt before the first one is made.
    LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                  testing_support::BuildDataDir() + "/Types.txt");
    const wxString path = home.File("family.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection db;
    db.Open(path);

    // The rows and tags pick the button states: on row 2 with INDI neither button is enabled, on
    // row 3 a NAME notice allows inserting before it but no change of type. The double click is
    // expected to end like "insert after".
    const struct {
        int row;
        const char* noticeTag;
        bool before, change;
        wxEventType action;  // a button click or the double click
        int button;
        int code;
    } cases[] = {
        {2, "INDI", false, false, wxEVT_BUTTON, 1133, CPersonNewNotices::kInsertAfter},
        {3, "OCCU", true, true, wxEVT_BUTTON, 1136, CPersonNewNotices::kInsertBefore},
        {4, "OCCU", true, true, wxEVT_BUTTON, 1346, CPersonNewNotices::kChangeType},
        {3, "NAME", true, false, wxEVT_LIST_ITEM_ACTIVATED, 0, CPersonNewNotices::kInsertAfter},
        {3, "NOTE", true, false, wxEVT_BUTTON, wxID_CANCEL, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        CPersonNewNotices chooser(app.m_tagDefinitions, &db);
        chooser.m_strNoticeTag = c.noticeTag;
        chooser.m_nRow = c.row;
        CPersonNewNoticesDialog dialog(chooser);
        ASSERT_TRUE(dialog.CreateFromResource());
        auto* list = dialog.Control<CChooserList>(1214);
        // Queued before ShowModal, which does not return until the dialog ends. The lambda may
        // take everything by reference because it runs inside that call, while the locals of this
        // round still exist.
        dialog.CallAfter([&] {
            EXPECT_EQ(dialog.GetTitle(), "Ny notis eller byt notisens typ");
            EXPECT_EQ(dialog.Control<wxButton>(1136)->IsEnabled(), c.before) << c.row;
            EXPECT_EQ(dialog.Control<wxButton>(1346)->IsEnabled(), c.change) << c.noticeTag;
            ASSERT_GT(list->GetItemCount(), 30);
            // Neighbours are compared with the database's own collation, the order the list is
            // meant to have; equal texts may stand side by side.
            for (long i = 1; i < list->GetItemCount(); ++i)
                EXPECT_LE(db.CompareText(list->GetItemText(i - 1), list->GetItemText(i)), 0) << i;
            // A button without a chosen type keeps the dialog open.
            wxCommandEvent early(wxEVT_BUTTON, 1133);
            dialog.ProcessWindowEvent(early);
            EXPECT_TRUE(dialog.IsModal());

            const long yrke = list->FindItem(-1, "Yrke");
            ASSERT_GE(yrke, 0);
            // The selection is sent as an event with its row filled in, the way the list control
            // would report it.
            wxListEvent select(wxEVT_LIST_ITEM_SELECTED, 1214);
            select.m_itemIndex = yrke;
            list->GetEventHandler()->ProcessEvent(select);
            if (c.action == wxEVT_LIST_ITEM_ACTIVATED) {
                wxListEvent twice(wxEVT_LIST_ITEM_ACTIVATED, 1214);
                twice.m_itemIndex = yrke;
                list->GetEventHandler()->ProcessEvent(twice);
            } else {
                wxCommandEvent click(wxEVT_BUTTON, c.button);
                click.SetEventObject(dialog.FindWindow(c.button));
                // The click starts at the button and travels up to the dialog as a command event,
                // so Cancel takes the same route as the others.
                dialog.FindWindow(c.button)->GetEventHandler()->ProcessEvent(click);
            }
        });
        EXPECT_EQ(dialog.ShowModal(), c.code) << c.row << " " << c.noticeTag;
        // "Yrke" was selected in every case, so the empty tag after Cancel shows that selecting
        // alone hands nothing over.
        EXPECT_EQ(chooser.m_strChosenTag, c.code == wxID_CANCEL ? "" : "OCCU");
    }
}

}  // namespace
