// "Databasens hjälpfunktioner" in the running program: the page it opens on and the index each page stores,
// the database it works on, the "Vy" combo, the notice ordering that Apply starts (and what stops it), its
// progress dialog, and the picture-folder page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "core/AppCommands.h"
#include "core/XmlSettings.h"
#include "database/DatabaseSeams.h"
#include "maintenance/AuxMediadir.h"
#include "maintenance/AuxOrderNotices.h"
#include "maintenance/AuxOrderThread.h"
#include "maintenance/AuxRunner.h"
#include "maintenance/AuxSQL.h"
#include "maintenance/MaintenanceSheet.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

namespace fs = std::filesystem;
using maintenance_test::kAsMade;
using maintenance_test::kReordered;
using maintenance_test::NoticeRows;
using Rows = std::vector<std::string>;

class MaintenanceSheet : public ::testing::Test {
protected:
    MaintenanceSheet() {
        testing_support::EnsureWxStarted();
        testing_support::UseProgramDocuments(app);
        RegisterMaintenanceSheet();
    }
    ~MaintenanceSheet() override {
        database_seams::SetMaintenanceSheet({});
        testing_support::CloseProgram(app);
    }

    // A database in a folder of its own, with three persons whose notices the order NAME, BIRT moves.
    wxString MakeDatabase(const wxString& folder) {
        fs::create_directories(fs::path(home.File(folder).utf8_string()));
        const wxString path = home.File(folder + "/Släkt.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        maintenance_test::AddPersonsOutOfOrder(c, 3);
        return path;
    }
    CListDoc* Open(const wxString& path) {
        script->ExpectModal(wxID_OK, "146");
        if (!OpenApplicationFile(path))
            return nullptr;
        testing_support::ProcessPending();
        return ActiveDatabaseDocument();
    }
    // 60069 as the menu sends it to the database window in front, with the sheet shown to `act`.
    void Maintain(int remembered, std::function<void(ui::PropertySheet&)> act, int code = wxID_CANCEL) {
        app.m_nLastAuxPage = remembered;
        script->ExpectModal(code, "60069",
                            [act](wxDialog& shown) { act(dynamic_cast<ui::PropertySheet&>(shown)); });
        wxCommandEvent command(wxEVT_MENU, 60069);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(command);
    }
    static wxString ShownCaption(ui::PropertySheet& sheet) {
        return sheet.GetBookCtrl()->GetPageText(sheet.GetBookCtrl()->GetSelection());
    }
    void SaveOrder(std::initializer_list<const char*> tags) {
        int n = 0;
        for (const char* tag : tags)
            app.m_pSettings->SetString("default", wxString::Format("default-%d", ++n), tag);
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
};

template <class Page>
Page& PageOf(ui::PropertySheet& sheet, int position) {
    return dynamic_cast<Page&>(*sheet.GetPage(position));
}

TEST_F(MaintenanceSheet, OpensOnTheRememberedPageOfTheSendingDatabase) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* first = Open(MakeDatabase("ett"));
    ASSERT_NE(first, nullptr);
    const struct {
        int remembered;
        const char* caption;
        int stored;
    } cases[] = {{2, "Ordna notiser", 2},
                 {4, "Utför SQL -kommando", 4},
                 {6, "Byt bildfil", 6},
                 {3, "Ordna notiser", 2},
                 {0, "Ordna notiser", 2}};
    for (const auto& c : cases) {
        wxString caption;
        Maintain(c.remembered, [&caption](ui::PropertySheet& sheet) { caption = ShownCaption(sheet); });
        EXPECT_EQ(caption, c.caption) << c.remembered;
        EXPECT_EQ(app.m_nLastAuxPage, c.stored) << c.remembered;
    }
    // Each page shown stores its own index, which is no tab position; the pages stand in the order of their
    // indexes.
    std::vector<int> stored, indexes;
    Maintain(2, [this, &stored, &indexes](ui::PropertySheet& sheet) {
        for (int position = static_cast<int>(sheet.GetPageCount()) - 1; position >= 0; --position) {
            sheet.SetActivePage(position);
            stored.push_back(app.m_nLastAuxPage);
            indexes.push_back(PageOf<CAuxAbstract>(sheet, position).m_nPageIndex);
        }
    });
    EXPECT_EQ(stored, indexes);
    EXPECT_GE(stored.size(), 3u);
    EXPECT_TRUE(std::is_sorted(indexes.rbegin(), indexes.rend()));
    EXPECT_EQ(indexes.front(), 6);
    EXPECT_EQ(indexes.back(), 2);

    // With two databases open, the sheet works on the one whose window sent the command.
    CListDoc* second = Open(MakeDatabase("två"));
    ASSERT_NE(second, first);
    std::vector<CListDoc*> databases;
    Maintain(2, [&databases](ui::PropertySheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            databases.push_back(PageOf<CAuxAbstract>(sheet, i).m_pDoc);
    });
    EXPECT_EQ(databases, std::vector<CListDoc*>(stored.size(), second));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, TheViewComboShowsTheViewTheToolWorksOn) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* doc = Open(MakeDatabase("ett"));
    ASSERT_NE(doc, nullptr);
    doc->GetConnection()->Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Fem'), (6, 'Alla')");
    Maintain(2, [doc](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxOrderNotices>(sheet, 0);
        auto* combo = page.Control<wxComboBox>(CAuxAbstract::IDC_VIEW);
        EXPECT_EQ(combo->GetCount(), 3u);
        EXPECT_EQ(combo->GetSelection(), 0);
        combo->SetSelection(2);
        page.OnSelChangeView();
        EXPECT_EQ(page.m_view.m_nViewId, 5);
        page.OnDropDownView();  // closed again without a choice
        EXPECT_EQ(combo->GetValue(), "Fem");
        EXPECT_EQ(page.m_view.m_nViewId, 5);
        doc->GetConnection()->Execute("DELETE FROM Views WHERE ViewId = 5");
        page.OnDropDownView();
        EXPECT_EQ(combo->GetCount(), 2u);
        EXPECT_EQ(combo->GetSelection(), 0);
        EXPECT_EQ(page.m_view.m_nViewId, 0);
    });
}

TEST_F(MaintenanceSheet, ApplyOrdersTheNoticesOnlyFromItsPage) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    SaveOrder({"NAME"});
    // Apply with the media page shown last runs nothing.
    Maintain(2, [](ui::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        EXPECT_TRUE(sheet.PressApply());
    });
    EXPECT_EQ(NoticeRows(path), (Rows{kAsMade, kAsMade, kAsMade}));

    // The person moves BIRT behind NAME and presses Apply: the order is stored first, then used.
    Maintain(2, [this](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxOrderNotices>(sheet, 0);
        auto* all = page.Control<wxListBox>(CAuxOrderNotices::IDC_ALL);
        all->SetSelection(all->FindString(wxString::FromUTF8("Född")));
        testing_support::ClickButton(page, CAuxOrderNotices::IDC_ADD);
        EXPECT_EQ(page.Control<wxListBox>(CAuxOrderNotices::IDC_CHOSEN)->GetCount(), 2u);
        script->ExpectModal(wxID_OK, "249");
        EXPECT_TRUE(sheet.PressApply());
    });
    wxArrayString order;
    app.m_pSettings->GetNoticeOrder(order);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kReordered}));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, DatabaseErrorsAreShownOnce) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    SaveOrder({"NAME", "BIRT"});
    // Unit 3's second update fails: units 1 and 2 keep their new order, unit 3 is as it was.
    doc->GetConnection()->Execute(
        "CREATE TEMP TRIGGER refuse_third BEFORE UPDATE OF NoticeRow ON Notices WHEN new.NoticeId = 7 "
        "BEGIN SELECT RAISE(ABORT, 'stopp i enhet 3'); END");
    script->ExpectMessage(ui::Answer::Ok, "stopp i enhet 3");
    Maintain(
        2,
        [this](ui::PropertySheet& sheet) {
            script->ExpectModal(wxID_OK, "249");
            EXPECT_TRUE(sheet.PressOk());
        },
        wxID_OK);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kAsMade}));
    doc->GetConnection()->Execute("DROP TRIGGER refuse_third");

    // The units cannot be read: the error is shown, nothing runs and OK leaves the sheet open.
    doc->GetConnection()->Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Fem')");
    doc->GetConnection()->Execute("ALTER TABLE ViewUnits RENAME TO ViewUnitsGone");
    script->ExpectMessage(ui::Answer::Ok, "ViewUnits");
    Maintain(2, [](ui::PropertySheet& sheet) {
        PageOf<CAuxOrderNotices>(sheet, 0).m_view.m_nViewId = 5;
        EXPECT_FALSE(sheet.PressOk());
    });
    doc->GetConnection()->Execute("ALTER TABLE ViewUnitsGone RENAME TO ViewUnits");
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kAsMade}));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, ThePictureFolderPageStoresWhatWasChosenOnLeaving) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    for (const char* name : {"bilder", "O'Brien bilder"})
        fs::create_directory(fs::path(home.File(wxString("ett/") + name).utf8_string()));
    ASSERT_NE(Open(path), nullptr);
    const auto stored = [&path] {
        return maintenance_test::Sqlite3(path, "SELECT mediapath FROM VemoVariables");
    };
    Maintain(6, [this, &stored](ui::PropertySheet& sheet) {
        const int last =
            static_cast<int>(sheet.GetPageCount()) - 1;  // the picture folder's page ends the sheet
        auto& page = PageOf<CAuxMediadir>(sheet, last);
        auto* folders = page.Control<wxListBox>(CAuxMediadir::IDC_FOLDERS);
        EXPECT_EQ(folders->GetCount(), 2u);
        // A selection that no click or key made (GTK's, when the list takes the focus) is no choice.
        folders->SetSelection(0);
        wxCommandEvent selected(wxEVT_LISTBOX, CAuxMediadir::IDC_FOLDERS);
        selected.SetEventObject(folders);
        folders->GetEventHandler()->ProcessEvent(selected);
        EXPECT_EQ(folders->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(page.m_choice.m_strMediaPath.empty());
        folders->SetSelection(folders->FindString("O'Brien bilder"));
        page.OnSelChangeFolder();
        EXPECT_EQ(page.Control<wxTextCtrl>(CAuxMediadir::IDC_MEDIA_PATH)->GetValue(), "O'Brien bilder");
        sheet.SetActivePage(0);
        EXPECT_EQ(stored(), "O'Brien bilder");
        // Shown again, the page keeps its state and reads nothing.
        fs::create_directory(fs::path(home.File("ett/nya").utf8_string()));
        sheet.SetActivePage(last);
        EXPECT_EQ(folders->GetCount(), 2u);
        EXPECT_EQ(app.m_nLastAuxPage, 6);
        // Cancel stores nothing.
        folders->SetSelection(folders->FindString("bilder"));
        page.OnSelChangeFolder();
        sheet.PressCancel();
    });
    EXPECT_EQ(stored(), "O'Brien bilder");
}

TEST(AuxRunner, ClosesOnlyWhenTheRunHasFinished) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = maintenance_test::MakeFamilyFile(home, "Släkt.plb");
    db::Connection c;
    c.Open(path);
    maintenance_test::AddPersonsOutOfOrder(c, 5);
    {
        // Nothing to do: no progress, and the first tick after the worker ended closes the dialog.
        CAuxOrderThread job;
        job.m_pConnection = &c;
        RepoWorker worker;
        worker.Start(job, [](RepoThread& block) { OrderNoticesWorker(&block); });
        CAuxRunner dialog;
        dialog.m_pJob = &job;
        ASSERT_TRUE(dialog.CreateFromResource());
        while (job.GetStatus() != WorkerStatus::kFinished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        dialog.SetReturnCode(0);
        dialog.PollJob();
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog.Control<wxGauge>(CAuxRunner::IDC_PROGRESS)->GetValue(), 0);
        worker.Join();
    }
    {
        // Cancel only asks; the close box does nothing.
        CAuxOrderThread job;
        job.m_pLock = nullptr;
        CAuxRunner dialog;
        dialog.m_pJob = &job;
        ASSERT_TRUE(dialog.CreateFromResource());
        dialog.SetReturnCode(0);
        testing_support::ClickButton(dialog, wxID_CANCEL);
        EXPECT_EQ(job.GetStatus(), WorkerStatus::kCancelRequest);
        dialog.PollJob();
        EXPECT_FALSE(dialog.FindWindow(wxID_CANCEL)->IsEnabled());
        EXPECT_FALSE(dialog.Close());
        EXPECT_EQ(dialog.GetReturnCode(), 0);
    }
    {
        // A real run behind the modal dialog: it closes by itself when the worker is done.
        CAuxOrderThread job;
        job.m_unitIds = {1, 2, 3, 4, 5};
        job.m_nTotal = 5;
        job.m_order.Add("NAME");
        job.m_pConnection = &c;
        RepoWorker worker;
        worker.Start(job, [](RepoThread& block) { OrderNoticesWorker(&block); });
        CAuxRunner dialog;
        dialog.m_pJob = &job;
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        worker.Join();
        EXPECT_EQ(dialog.Control<wxGauge>(CAuxRunner::IDC_PROGRESS)->GetValue(), 100);
    }
    EXPECT_EQ(NoticeRows(path), (Rows(5, kReordered)));
}

TEST_F(MaintenanceSheet, TheSqlPageRunsTheTypedOrLoadedCommand) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    ASSERT_NE(Open(MakeDatabase("ett")), nullptr);
    const wxString file = home.File("kommando.sql");
    {
        std::ofstream out(file.utf8_string(), std::ios::binary);
        out << "  select Givenname\n   from Units where UnitId = 2\n";
    }
    wxString loaded, result;
    script->ExpectFile(testing_support::Chosen(file));
    Maintain(4, [&](ui::PropertySheet& sheet) {
        script->ExpectModal(wxID_OK, "223");  // the statement's progress
        auto& page = dynamic_cast<CAuxSQL&>(*sheet.GetPage(sheet.GetBookCtrl()->GetSelection()));
        testing_support::ClickButton(page, CAuxSQL::IDC_LOAD);
        loaded = page.Control<wxTextCtrl>(CAuxSQL::IDC_COMMAND)->GetValue();
        testing_support::ClickButton(page, CAuxSQL::IDC_EXECUTE);
        result = page.Control<wxTextCtrl>(CAuxSQL::IDC_RESULT)->GetValue();
    });
    EXPECT_EQ(loaded, "select Givenname\r\nfrom Units where UnitId = 2\r\n");
    EXPECT_EQ(result, "Givenname\r\nAnna\r\n");
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
