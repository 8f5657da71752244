#include <gtest/gtest.h>

#include <fstream>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/ZNotepad.h"
#include "database/ListDoc.h"
#include "platform/Profile.h"
#include "core/XmlSettings.h"
#include "gedcom/ImportGedcom.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/GatedProgress.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/WatchedMainWindow.h"

namespace {

void ClickButton(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    dialog.ProcessWindowEvent(click);
}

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
        dialog.m_strTemplatePath = testing_support::TemplateDatabasePath();
        ASSERT_TRUE(dialog.Prepare());
        auto* allMarriages = dynamic_cast<wxCheckBox*>(dialog.FindWindow(1201));
        auto* noGedcomId = dynamic_cast<wxCheckBox*>(dialog.FindWindow(1430));
        ASSERT_TRUE(allMarriages && noGedcomId);
        EXPECT_FALSE(allMarriages->GetValue());
        EXPECT_TRUE(noGedcomId->GetValue());

        dialog.CallAfter([&] {
            allMarriages->SetValue(true);
            ClickButton(dialog, 1402);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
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
    EXPECT_TRUE(uiScope->Unexpected().empty());
}

// Persons 1..n with a birth and a note each, then couples (2k-1, 2k) with two children each: every
// reference names a person the file defines.
void WriteGeneratedGedcom(const wxString& path, int persons) {
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n";
    const int families = persons / 4;
    for (int i = 1; i <= persons; ++i) {
        out << "0 @I" << i << "@ INDI\n1 NAME Anna" << i % 97 << " /Berg" << i % 331 << "/\n1 SEX "
            << (i % 2 ? "M" : "F") << "\n1 BIRT\n2 DATE " << 1 + i % 28 << " MAR " << 1800 + i % 150
            << "\n2 PLAC Socken " << i % 500 << "\n1 NOTE Anteckning om person " << i << "\n";
        if ((i + 1) / 2 <= families)
            out << "1 FAMS @F" << (i + 1) / 2 << "@\n";
    }
    for (int f = 1; f <= families; ++f) {
        out << "0 @F" << f << "@ FAM\n1 HUSB @I" << 2 * f - 1 << "@\n1 WIFE @I" << 2 * f << "@\n";
        for (int child : {2 * families + 2 * f - 1, 2 * families + 2 * f})
            out << "1 CHIL @I" << child << "@\n";
    }
    out << "0 TRLR\n";
}

// The import dialog with its job held at a gate once the second pass has shown a percent.
class GatedImport : public CImportGedcom {
public:
    ~GatedImport() override { gate->Open(); }
    std::shared_ptr<testing_support::JobGate> gate =
        std::make_shared<testing_support::JobGate>([](int percent) { return percent > 0; });

private:
    void RunJob(JobProgress& progress) override {
        testing_support::JobGate::Progress gated(progress, gate);
        CImportGedcom::RunJob(gated);
    }
};

// The import runs beside the main window: its timer fires, it paints and idles while the file is read, and
// "Avbryt" in the second pass ends the run as it always has: the persons read so far are kept, the missing
// trailer is reported, the clean-up and the log still happen and the dialog ends with OK. The job waits at a
// gate in the second pass until Avbryt has been pressed, so that it cannot end first on a fast machine.
TEST(ImportGedcomDialog, MainWindowAnswersDuringTheImportAndAvbrytStopsIt) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    uiScope->ExpectMessage(ui::Answer::Ok, L"TRLR post saknas från GEDCOM filen");
    const int persons = 2000;
    const wxString dbPath = home.File("stor.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
    const wxString gedPath = home.File("stor.ged");
    WriteGeneratedGedcom(gedPath, persons);
    XmlSettings settings(home.File("settings.xml"));

    GatedImport dialog;
    dialog.m_pSettings = &settings;
    dialog.m_strSourcePath = gedPath;
    dialog.m_strTargetPath = dbPath;
    dialog.m_strTemplatePath = testing_support::TemplateDatabasePath();
    bool cancelled = false;
    wxString statusWhenCancelled;
    WatchedMainWindow main([&] {
        if (cancelled || !dialog.IsRunning())
            return;
        main.watching = true;
        auto* status = dynamic_cast<wxStaticText*>(dialog.FindWindow(1118));
        auto* gauge = dynamic_cast<wxGauge*>(dialog.FindWindow(1078));
        // Avbryt once the second pass is on its way and the window has shown it is alive.
        if (dialog.gate->Held() && status && gauge && gauge->GetValue() > 0 && main.ticks >= 3 &&
            main.paints > 0 && main.idles > 0) {
            statusWhenCancelled = status->GetLabel();
            // The bar and the status line came after the dialog was fitted: the buttons keep their height.
            for (const int id : {1402, static_cast<int>(wxID_CANCEL), 1078}) {
                wxWindow* control = dialog.FindWindow(id);
                EXPECT_GE(control->GetSize().y, control->GetBestSize().y) << id;
            }
            cancelled = true;
            main.watching = false;
            ClickButton(dialog, wxID_CANCEL);
            dialog.gate->Open();
        }
    });
    dialog.CallAfter([&] { ClickButton(dialog, 1402); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog.IsRunning());

    ASSERT_TRUE(cancelled) << "the import ended before the window had shown it was alive";
    EXPECT_GE(main.ticks, 3);
    EXPECT_GT(main.paints, 0);
    EXPECT_GT(main.idles, 0);
    EXPECT_EQ(statusWhenCancelled, L"Hämtas 2000 personer från GEDCOM filen");

    db::Connection conn;
    conn.Open(dbPath);
    const int kept = conn.QueryValue("SELECT count(*) FROM Units").AsInt();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, persons);
    EXPECT_EQ(conn.QueryValue("SELECT max(UnitId) FROM Units").AsInt(), kept);  // the first ones, in order
    EXPECT_EQ(
        conn.QueryValue("SELECT count(*) FROM Relations WHERE UnitIdA NOT IN (SELECT UnitId FROM Units) "
                        "OR UnitIdB NOT IN (SELECT UnitId FROM Units)")
            .AsInt(),
        0);
    const std::string log = testing_support::ReadFileBytes(home.File("stor.log"));
    EXPECT_LT(log.find("datatyper som inte tagits med i GEDCOM importen"), log.find('\n'));
    ASSERT_EQ(uiScope->Messages().size(), 1u);
    EXPECT_TRUE(uiScope->Unexpected().empty());
}

// The scripted interface, but the import dialog is shown for real and "Läs" pressed in it; every modal
// dialog's name is kept in order, and the notepad's text.
class ImportDialogShown : public ui::ScriptedUserInterface {
public:
    int RunModal(wxDialog& dialog, const wxString& name) override {
        shown.push_back(depth > 0 ? name + " over another dialog" : name);
        if (name == "ImportGedcom") {
            dialog.CallAfter([&dialog] { ClickButton(dialog, 1402); });
            return dialog.ShowModal();
        }
        ++depth;
        if (name == "ZNotepad") {
            notepadText = static_cast<ZNotepad&>(dialog).m_strText;
            // A modal dialog's own loop serves the queued events while it is open.
            wxTheApp->ProcessPendingEvents();
        }
        --depth;
        return ScriptedUserInterface::RunModal(dialog, name);
    }
    std::vector<wxString> shown;
    wxString notepadText;
    int depth = 0;
};

// Command 40006 from its first file dialog to the open database: the file chosen, the new database made under
// the chosen name (an older file of that name replaced, no temporary file left), its rows there, its window
// open, the picture folder made and named in the notepad, and the notepad shown before the list's criteria.
TEST(ImportGedcomCommand, FromTheFileDialogsToTheOpenDatabase) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    auto owned = std::make_unique<ImportDialogShown>();
    ImportDialogShown& script = *owned;
    auto previous = ui::Install(std::move(owned));

    const wxString gedPath = home.File("Släkt.ged");
    std::ofstream(gedPath.utf8_string(), std::ios::binary)
        << "0 HEAD\n1 CHAR UTF-8\n1 NOTE Släkten Berg\n0 @U1@ SUBM\n1 NAME Karl /Berg/\n"
           "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OBJE\n2 FILE C:\\bilder\\anna.jpg\n"
           "0 @I2@ INDI\n1 NAME Karl /Berg/\n0 TRLR\n";
    const wxString dbPath = home.File("Släkt.plb");
    std::ofstream(dbPath.utf8_string(), std::ios::binary) << "an older file";

    CPelloraniaApp app;
    testing_support::UseProgramDocuments();
    ASSERT_TRUE(testing_support::StartFromDesktop(app));

    ui::FileAnswer ged, plb;
    ged.ok = plb.ok = true;
    ged.path = gedPath;
    plb.path = dbPath;
    script.ExpectFile(ged);
    script.ExpectFile(plb);
    script.ExpectMessage(ui::Answer::Yes, wxString::FromUTF8("finns redan"));  // the older file goes
    script.ExpectModal(wxID_CANCEL, "146");  // the criteria of the list's first query
    script.ExpectModal(wxID_OK, "ZNotepad");
    OnImportGedcom();
    wxTheApp->ProcessPendingEvents();

    const std::vector<ui::FileRequest> requests = script.FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].wildcard.Find("Alla databaser (*.*)"), wxNOT_FOUND);
    EXPECT_EQ(script.shown, (std::vector<wxString>{"ImportGedcom", "146", "ZNotepad"}));

    auto* doc = dynamic_cast<CListDoc*>(app.m_pDocManager->GetCurrentDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDatabasePath(), dbPath);
    ASSERT_NE(doc->GetFirstView(), nullptr);
    EXPECT_NE(doc->GetFirstView()->GetFrame(), nullptr);
    EXPECT_EQ(doc->GetConnection()->QueryValue("SELECT count(*) FROM Units").AsInt(), 2);
    EXPECT_EQ(doc->GetConnection()->QueryValue("SELECT mediapath FROM VemoVariables").AsString(),
              wxString::FromUTF8("Släkt_files"));
    EXPECT_TRUE(wxDirExists(home.File("Släkt_files")));
    EXPECT_EQ(script.notepadText,
              "GEDCOM filen refererade till följande bildfiler som bör manuellt kopieras till mappen " +
                  home.File("Släkt_files") + "\r\n\r\nC:\\bilder\\anna.jpg\r\n");
    wxArrayString files;
    wxDir::GetAllFiles(home.Path(), &files, wxString::FromUTF8("Släkt.plb?*"), wxDIR_FILES);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(script.Unexpected().empty());

    // A file that names no pictures has nothing to copy: no notepad.
    const wxString plainPath = home.File("Utan bilder.ged");
    std::ofstream(plainPath.utf8_string(), std::ios::binary)
        << "0 HEAD\n1 CHAR UTF-8\n1 NOTE Släkten Ek\n0 @U1@ SUBM\n1 NAME Eva /Ek/\n0 @I1@ INDI\n1 NAME Eva "
           "/Ek/\n"
           "0 TRLR\n";
    ged.path = plainPath;
    plb.path = home.File("Utan bilder.plb");
    script.ExpectFile(ged);
    script.ExpectFile(plb);
    script.ExpectModal(wxID_CANCEL, "146");
    script.shown.clear();
    OnImportGedcom();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(script.shown, (std::vector<wxString>{"ImportGedcom", "146"}));
    EXPECT_TRUE(script.Unexpected().empty());

    testing_support::CloseProgram(app);
    ui::Install(std::move(previous));
}

}  // namespace
