// The owner dialog as a window: its resource has the numbered fields, shows the owner row, and its fields
// take no text longer than their columns allow.
#include <gtest/gtest.h>
#include <cstdlib>
#include <wx/textctrl.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/DatabaseInfo.h"
#include "database/DatabaseInfoDialog.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(DatabaseInfoDialog, ShowsTheOwnerRowAndRefusesTooLongTexts) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
    const wxString path = home.File("owner.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    {
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerPostalCode = '12345'");
    }
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));

    CDatabaseInfo info(&doc);
    ASSERT_TRUE(info.LoadOwnerInfo());
    {
        CDatabaseInfoDialog dialog(info);
        ASSERT_TRUE(dialog.CreateFromResource());
        EXPECT_EQ(dialog.GetTitle(), "Egenskaper");
        for (int id : {1008, 1162, 1163, 1164, 1165, 1166, 1284})
            EXPECT_NE(wxDynamicCast(dialog.FindWindow(id), wxTextCtrl), nullptr) << id;
        dialog.TransferDataToWindow();
        auto* name = wxDynamicCast(dialog.FindWindow(1008), wxTextCtrl);
        auto* postalCode = wxDynamicCast(dialog.FindWindow(1164), wxTextCtrl);
        EXPECT_EQ(name->GetValue(), "Anna");
        EXPECT_EQ(postalCode->GetValue(), "12345");

        // The field takes no more than its limit.
        postalCode->ChangeValue(wxString('1', 21));
        EXPECT_LE(postalCode->GetValue().length(), 20u);

        // A text that got past the field (a toolkit that lets a paste through) is refused when OK is
        // pressed: the dialog stays open and nothing is written. Then a valid text, a cleared name, OK.
        auto pressOk = [&dialog] {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.GetEventHandler()->ProcessEvent(ok);
        };
        bool openAfterRefusal = false;
        wxString storedAfterRefusal;
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Ange högst 20 tecken."));
        dialog.CallAfter([&] {
            postalCode->SetMaxLength(0);
            postalCode->ChangeValue(wxString('1', 21));
            pressOk();
            openAfterRefusal = dialog.IsModal();
            storedAfterRefusal =
                doc.GetConnection()->QueryValue("SELECT OwnerPostalCode FROM VemoVariables").AsString();
            postalCode->ChangeValue("54321");
            name->ChangeValue("");
            pressOk();
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(storedAfterRefusal, "12345");
    }
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Unexpected().empty());
    EXPECT_EQ(doc.GetConnection()->QueryValue("SELECT OwnerPostalCode FROM VemoVariables").AsString(),
              "54321");
    EXPECT_TRUE(doc.GetConnection()->QueryValue("SELECT OwnerName FROM VemoVariables").IsNull());
    unsetenv("PELLORAN_DATA_DIR");
}

}  // namespace
