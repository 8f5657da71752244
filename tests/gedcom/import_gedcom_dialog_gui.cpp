#include <gtest/gtest.h>

#include <fstream>
#include <wx/checkbox.h>

#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "gedcom/ImportGedcom.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(ImportGedcomDialog, OptionsDefaultAndAreRememberedOnRead) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    const wxString dbPath = home.File("ny.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
    const wxString gedPath = home.File("in.ged");
    std::ofstream(gedPath.utf8_string(), std::ios::binary) << "0 HEAD\n0 @I1@ INDI\n1 REFN 123\n0 TRLR\n";

    XmlSettings settings(home.File("settings.xml"));
    {
        CImportGedcom dialog;
        dialog.m_pSettings = &settings;
        dialog.m_strSourcePath = gedPath;
        dialog.m_strTargetPath = dbPath;
        ASSERT_TRUE(dialog.Prepare());
        auto* allMarriages = dynamic_cast<wxCheckBox*>(dialog.FindWindow(1201));
        auto* noGedcomId = dynamic_cast<wxCheckBox*>(dialog.FindWindow(1430));
        ASSERT_TRUE(allMarriages && noGedcomId);
        EXPECT_FALSE(allMarriages->GetValue());
        EXPECT_TRUE(noGedcomId->GetValue());
        allMarriages->SetValue(true);

        wxCommandEvent read(wxEVT_BUTTON, 1402);
        dialog.ProcessWindowEvent(read);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        dialog.Destroy();
    }
    EXPECT_EQ(settings.GetInt("gedcom", "allmarr", 0), 1);
    EXPECT_EQ(settings.GetInt("gedcom", "refn", 0), 1);
    ASSERT_TRUE(settings.Save());
    const std::string xml = testing_support::ReadFileBytes(home.File("settings.xml"));
    EXPECT_NE(xml.find("allmarr"), std::string::npos);
    EXPECT_NE(xml.find("refn"), std::string::npos);

    db::Connection conn;
    conn.Open(dbPath);
    EXPECT_EQ(conn.QueryValue("SELECT UserREFN FROM Units WHERE UnitId = 1").AsString(), "123");
    EXPECT_TRUE(wxFileExists(home.File("ny.log")));
}

}  // namespace
