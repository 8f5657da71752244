#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/gauge.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/ZNotepad.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/GatedProgress.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/WatchedMainWindow.h"

namespace {

void ClickButton(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    dialog.ProcessWindowEvent(click);
}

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
    CExportGedcom dialog;
    dialog.m_nCharset = 2;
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

    // ShowModal fills the lists again; the choices are made once it runs.
    dialog.CallAfter([&] {
        views->SetSelection(1);
        removeMarkup->SetValue(true);
        ClickButton(dialog, 1403);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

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
    ClickButton(dialog, wxID_CANCEL);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    dialog.Destroy();
    EXPECT_FALSE(wxFileExists(home.File("ut.ged")));
}

// The export dialog with its job held at a gate once its records have begun: the file has, which is written
// under a hidden temporary name until it is whole (the family tables come first and show percents of their
// own).
class GatedExport : public CExportGedcom {
public:
    explicit GatedExport(const wxString& folder)
        : gate(std::make_shared<testing_support::JobGate>([folder](int percent) {
              wxArrayString begun;
              wxDir::GetAllFiles(folder, &begun, ".ut.ged.*", wxDIR_FILES | wxDIR_HIDDEN);
              return percent > 0 && !begun.empty();
          })) {}
    ~GatedExport() override { gate->Open(); }
    std::shared_ptr<testing_support::JobGate> gate;

private:
    void RunJob(JobProgress& progress) override {
        testing_support::JobGate::Progress gated(progress, gate);
        CExportGedcom::RunJob(gated);
    }
};

// The export runs beside the main window, which goes on ticking, painting and idling; "Avbryt" during the
// individual records stops them, and the families and the trailer are still written, as before. The job waits
// at a gate among the records until Avbryt has been pressed, so that it cannot end first on a fast machine.
TEST_F(ExportGedcomDialog, MainWindowAnswersDuringTheExportAndAvbrytStopsThePersons) {
    const int persons = 3000;
    db::Connection& c = *doc.GetConnection();
    c.Execute(wxString::Format(
        "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) SELECT i, 'INDI', 'M', 'Per', 'Ek' FROM n",
        persons));
    c.Execute(wxString::Format(
        "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place) SELECT i, 1, 'BIRT', '18500101', "
        "'Turku' FROM n",
        persons));
    testing_support::InsertRelation(c, "MARR", 1, 2, 1, 1);
    const wxString target = home.File("ut.ged");
    GatedExport dialog(home.Path());
    dialog.m_pListDoc = &doc;
    dialog.m_strSource = dbPath;
    dialog.m_strTarget = target;
    bool cancelled = false;
    WatchedMainWindow main([&] {
        if (cancelled || !dialog.IsRunning())
            return;
        main.watching = true;
        auto* gauge = dynamic_cast<wxGauge*>(dialog.FindWindow(1078));
        if (dialog.gate->Held() && gauge && gauge->GetValue() > 0 && main.ticks >= 2 && main.paints > 0 &&
            main.idles > 0) {
            cancelled = true;
            main.watching = false;
            ClickButton(dialog, wxID_CANCEL);
            dialog.gate->Open();
        }
    });
    dialog.CallAfter([&] { ClickButton(dialog, 1403); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog.IsRunning());

    ASSERT_TRUE(cancelled) << "the export ended before the window had shown it was alive";
    EXPECT_GE(main.ticks, 2);
    EXPECT_GT(main.paints, 0);
    EXPECT_GT(main.idles, 0);
    const std::string bytes = testing_support::ReadFileBytes(target);
    EXPECT_NE(bytes.find("0 @I1@ INDI"), std::string::npos);
    EXPECT_EQ(bytes.find(wxString::Format("0 @I%d@ INDI", persons).utf8_string()), std::string::npos);
    EXPECT_NE(bytes.find("0 @F1@ FAM"), std::string::npos);
    EXPECT_EQ(bytes.rfind("0 TRLR"), bytes.size() - 8);  // the last line, with CR LF
    // The closing line says the file was cut short.
    EXPECT_TRUE(dialog.m_bStopped);
    EXPECT_TRUE(dialog.m_strClosing.StartsWith(wxString::FromUTF8("Exporten avbröts: ")))
        << dialog.m_strClosing;
    EXPECT_TRUE(uiScope->Unexpected().empty());
}

// The scripted interface, but the export dialog is run for real, and the notepad's text is kept.
class ExportDialogShown : public ui::ScriptedUserInterface {
public:
    int RunModal(wxDialog& dialog, const wxString& name) override {
        if (name == "ExportGedcom") {
            dialog.CallAfter([&dialog] { ClickButton(dialog, 1403); });
            return dialog.ShowModal();
        }
        if (name == "ZNotepad")
            notepadText = static_cast<ZNotepad&>(dialog).m_strText;
        return ScriptedUserInterface::RunModal(dialog, name);
    }
    wxString notepadText;
};

// The note after an export lists the pictures to copy and names where to: the folder the file's FILE lines
// point into, which a reader looks for beside the GEDCOM file.
TEST_F(ExportGedcomDialog, ThePictureNoteNamesTheFolderBesideTheFile) {
    ASSERT_TRUE(wxMkdir(home.File("ut")));
    doc.GetConnection()->Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, MediaFilename) VALUES (2, 1, 'PHOT', 'anna.jpg')");
    const struct {
        const char* stored;  // the picture folder's name as the database keeps it
        const char* file;    // the FILE line
        wxString folder;
    } cases[] = {
        {"bilder", "3 FILE bilder/anna.jpg", home.File("ut/bilder")},
        {"", "3 FILE anna.jpg", home.File("ut")},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        doc.GetConnection()->Execute("UPDATE VemoVariables SET mediapath = ?",
                                     {wxString::FromUTF8(c.stored)});
        auto owned = std::make_unique<ExportDialogShown>();
        ExportDialogShown& script = *owned;
        auto previous = ui::Install(std::move(owned));
        const wxString target = home.File(wxString::Format("ut/export%d.ged", ++run));
        script.ExpectFile(testing_support::Chosen(target));
        script.ExpectMessage(ui::Answer::Ok, "skrevs");
        script.ExpectModal(wxID_OK, "ZNotepad");
        OnExportGedcom(doc);
        EXPECT_NE(testing_support::ReadFileBytes(target).find(wxString::FromUTF8(c.file).utf8_string()),
                  std::string::npos);
        EXPECT_EQ(script.notepadText,
                  pf::LoadResourceString(40075) + " " + c.folder + "\r\n\r\nanna.jpg\r\n");
        EXPECT_TRUE(script.Unexpected().empty());
        ui::Install(std::move(previous));
    }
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
