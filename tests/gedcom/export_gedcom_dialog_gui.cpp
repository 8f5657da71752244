#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "platform/Profile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

class ExportGedcomDialog : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureWxStarted();
        dbPath = home.File("Släkt.plb");
        RegisterProgramStrings();
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        {
            db::Connection owner;  // a database with an owner opens without asking for one
            owner.Open(dbPath);
            owner.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
        }
        ASSERT_TRUE(doc.OnOpenDocument(dbPath));
        db::Connection& c = *doc.GetConnection();
        c.Execute("INSERT INTO Units (UnitId, Tag, Givenname, Surname) VALUES (1, 'INDI', 'Karl', 'Berg')");
        c.Execute("INSERT INTO Units (UnitId, Tag, Givenname, Surname) VALUES (2, 'INDI', 'Anna', 'Berg')");
        c.Execute(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, NoteText) VALUES (1, 1, 'NOTE', "
            "'{$SE}svensk{$FI}suomi{$}')");
        c.Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Bara Karl')");
        c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (5, 1)");
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope uiScope;
    CListDoc doc;
    wxString dbPath;
};

TEST_F(ExportGedcomDialog, ChoicesDecideTheRun) {
    const wxString target = home.File("ut.ged");
    app.m_nTextCharset = 2;
    CExportGedcom dialog;
    dialog.m_pListDoc = &doc;
    dialog.m_strSource = dbPath;
    dialog.m_strTarget = target;
    ASSERT_TRUE(dialog.Prepare());
    auto* views = dynamic_cast<wxChoice*>(dialog.FindWindow(1134));
    auto* charsets = dynamic_cast<wxChoice*>(dialog.FindWindow(1364));
    auto* removeMarkup = dynamic_cast<wxCheckBox*>(dialog.FindWindow(1201));
    ASSERT_TRUE(views && charsets && removeMarkup);
    EXPECT_EQ(views->GetCount(), 2u);
    EXPECT_EQ(views->GetString(1), "Bara Karl");
    EXPECT_EQ(charsets->GetCount(), 4u);
    EXPECT_EQ(charsets->GetSelection(), 2);
    EXPECT_FALSE(removeMarkup->GetValue());

    views->SetSelection(1);
    removeMarkup->SetValue(true);
    wxCommandEvent make(wxEVT_BUTTON, 1403);
    dialog.ProcessWindowEvent(make);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    dialog.Destroy();

    const std::string bytes = testing_support::ReadFileBytes(target);
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(bytes.find("0 @I1@ INDI"), std::string::npos);
    EXPECT_EQ(bytes.find("0 @I2@ INDI"), std::string::npos);
    EXPECT_NE(bytes.find("1 NOTE svensk\n"), std::string::npos);  // markup removed, the report language kept
}

TEST_F(ExportGedcomDialog, CancelBeforeTheRunWritesNothing) {
    CExportGedcom dialog;
    dialog.m_pListDoc = &doc;
    dialog.m_strTarget = home.File("ut.ged");
    ASSERT_TRUE(dialog.Prepare());
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    dialog.ProcessWindowEvent(cancel);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    dialog.Destroy();
    EXPECT_FALSE(wxFileExists(home.File("ut.ged")));
}

TEST_F(ExportGedcomDialog, CommandProposesTheNameAndRemembersTheFolder) {
    ASSERT_TRUE(wxMkdir(home.File("ut")));
    ui::FileAnswer answer;
    answer.ok = true;
    answer.path = home.File("ut") + "/Släkt.ged";
    uiScope->ExpectFile(answer);
    uiScope->ExpectModal(wxID_CANCEL, "ExportGedcom");
    OnExportGedcom(doc);
    ASSERT_EQ(uiScope->FileRequests().size(), 1u);
    EXPECT_EQ(uiScope->FileRequests()[0].fileName, wxString::FromUTF8("Släkt.ged"));
    EXPECT_TRUE(uiScope->FileRequests()[0].save);
    EXPECT_EQ(pf::GetProfileString("Previous Folder", "Ged"), home.File("ut"));
    EXPECT_TRUE(uiScope->Unexpected().empty());
}

}  // namespace
