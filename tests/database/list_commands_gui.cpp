// The database window's commands that hand the database to the tools, the reports and the trees: each stays
// disabled until its part registers, and each gets the database, the page or the person it needs.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include "core/AppCommands.h"
#include "core/DataPerson.h"
#include "core/ListPerson.h"
#include "core/TemplateDatabase.h"
#include "core/PlugIns.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ProcessPending;

// Gives the tests a family database with one known person, unit 5, "Anna Berg". The owner name and
// information are filled because an empty owner row makes the opening show the owner dialog, which
// these tests do not script. The connection closes on return, before the program opens the file.
wxString MakeDatabase(const testing_support::TempHome& home, const wxString& name) {
    const wxString path = home.File(name);
    EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
    c.Execute("INSERT INTO Units (UnitId, Tag, Surname, Givenname) VALUES (5, 'INDI', 'Berg', 'Anna')");
    return path;
}

// The members are built in the order they are declared and destroyed in reverse. The destructor's
// body runs before that, so the program is closed while the application, the scripted answers, the
// temporary home and the plug-ins still exist.
class ListCommands : public ::testing::Test {
protected:
    ListCommands() {
        testing_support::EnsureWxStarted();
        testing_support::UseProgramDocuments();
    }
    ~ListCommands() override { testing_support::CloseProgram(app); }
    CListDoc* Open(const wxString& path) {
        // The answer has to be queued before the file is opened, since the list's criteria dialog,
        // "146", comes up on the way. Pending events are run before the active document is asked
        // for.
        script->ExpectModal(wxID_OK, "146");
        if (!OpenApplicationFile(path))
            return nullptr;
        ProcessPending();
        return ActiveDatabaseDocument();
    }
    // As the main window's menu sends it to the window in front.
    bool Enabled(int id) {
        // The event starts out disabled, so a command that no handler enables also counts as
        // disabled here.
        wxUpdateUIEvent state(id);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(state);
        return state.GetEnabled();
    }
    // Goes to the handler without asking whether the command is enabled, so a test can also send a
    // command that has nothing to work on.
    void Send(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(command);
    }

    PlugInsScope plugged;
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
};

// A join that notes the database each dialog was run for.
struct NotingJoin : DatabaseJoin {
    // Documents are noted by address, so a test can tell two open databases with the same contents
    // apart.
    std::vector<DatabaseDocument*> dialogs;
    void RunJoinDialog(DatabaseDocument& target) override { dialogs.push_back(&target); }
    void JoinPersons(DatabaseDocument&, DatabaseDocument&, int) override {}
};

TEST_F(ListCommands, JoinNeedsAnotherDatabaseAndTheRegisteredDialog) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* first = Open(MakeDatabase(home, "Ett.plb"));
    ASSERT_NE(first, nullptr);
    auto join = std::make_shared<NotingJoin>();
    GetPlugIns().databaseJoin = join;
    // The dialog is registered by now, but with one database open there is nothing to join it
    // with.
    EXPECT_FALSE(Enabled(60068));
    CListDoc* second = Open(MakeDatabase(home, "Två.plb"));
    ASSERT_NE(second, first);
    EXPECT_TRUE(Enabled(60068));
    Send(60068);
    // The dialog runs once, for the database opened last, which is the active one.
    EXPECT_EQ(join->dialogs, std::vector<DatabaseDocument*>{second});
    GetPlugIns().databaseJoin.reset();
    // Both databases are still open. Taking the join away is enough to disable the command again.
    EXPECT_FALSE(Enabled(60068));
    // A database is never saved as a file.
    EXPECT_FALSE(Enabled(57603));
    EXPECT_FALSE(Enabled(57604));
}

TEST_F(ListCommands, MaintenanceOpensOnTheRememberedPage) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    ASSERT_NE(Open(MakeDatabase(home, "Släkt.plb")), nullptr);
    EXPECT_FALSE(Enabled(60069));
    std::vector<int> pages;
    GetPlugIns().maintenanceSheet = [&pages](DatabaseDocument&, int page) { pages.push_back(page); };
    EXPECT_TRUE(Enabled(60069));
    // Page 6 is passed on as it is, while 7 and -1 lie outside the sheet's pages and open page 0
    // instead. The last turn leaves 3 as the remembered page.
    for (int remembered : {6, 7, -1, 3}) {
        app.m_nLastAuxPage = remembered;
        Send(60069);
    }
    EXPECT_EQ(pages, (std::vector<int>{6, 0, 0, 3}));
    EXPECT_EQ(app.m_nLastAuxPage, 3);
}

TEST_F(ListCommands, PersonCommandsNeedAContextPerson) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* doc = Open(MakeDatabase(home, "Släkt.plb"));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(Enabled(60090));
    EXPECT_FALSE(Enabled(60088));
    EXPECT_FALSE(Enabled(60043));  // until the trees are usable
    std::vector<wxString> probands;
    std::vector<int> pages;
    GetPlugIns().reportSheet = [&probands](DatabaseDocument&, CDataPerson& proband) {
        probands.push_back(proband.FormatName(2));
    };
    GetPlugIns().personPage = [&pages](DatabaseDocument&, const wxString& path, int unitId) {
        EXPECT_TRUE(path.EndsWith("/persona.html"));
        pages.push_back(unitId);
    };
    EXPECT_TRUE(Enabled(60090));
    EXPECT_TRUE(Enabled(60088));
    // With neither a person to open nor a current person, both commands must return without
    // calling their part, although the parts are registered.
    doc->m_nOpenPersonId = doc->m_nCurrentPersonId = 0;
    Send(60090);
    Send(60088);
    EXPECT_TRUE(probands.empty());
    EXPECT_TRUE(pages.empty());
    // The current person serves when none is to be opened; a person not listed gives an empty proband.
    doc->m_nCurrentPersonId = 5;
    Send(60090);
    Send(60088);
    // The current person is still 5, so the 77 that arrives shows that the person to open goes
    // first. No unit has that id: the report gets a proband without a name, while the page gets
    // the id unchanged.
    doc->m_nOpenPersonId = 77;
    Send(60090);
    Send(60088);
    EXPECT_EQ(probands, (std::vector<wxString>{"Anna Berg", ""}));
    EXPECT_EQ(pages, (std::vector<int>{5, 77}));
}

TEST_F(ListCommands, ProgramSettingsOpenTheSettingsSheet) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    ASSERT_NE(Open(MakeDatabase(home, "Släkt.plb")), nullptr);
    script->ExpectModal(wxID_CANCEL, "60031");
    Send(60072);
    // The criteria dialog from the opening is in the list of names too, so only the last one is
    // compared.
    EXPECT_EQ(script->ModalNames().back(), "60031");
    EXPECT_TRUE(script->Unexpected().empty());
}

}  // namespace
