// Dialog 143 running a conversion of an SQLite-backed older database, and command 40002 opening the result.
#include <gtest/gtest.h>

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "gedcom/ImportVemo.h"
#include "platform/Profile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"

namespace {

// An older database of `persons` persons with a birth each, the pairs of them married.
wxString MakeOlder(const testing_support::TempHome& home, int persons) {
    // The file is plain SQLite in spite of its .mdb name. The shared script makes the empty tables
    // and the loop below fills them.
    const wxString path = home.File("gammal.mdb");
    db::Connection conn;
    conn.Open(path, db::Connection::Mode::Create);
    conn.Execute(
        wxString::FromUTF8(testing_support::ReadFileBytes(testing_support::FixturePath("older/tables.sql"))));
    db::Transaction transaction(conn);
    // The second value comes out as OwnerInfo in the new database, which the command test checks.
    // The first must not be 0, because the command reports a zero there as an empty database.
    conn.Execute("INSERT INTO STT VALUES (1, 'Ägare')");
    for (int id = 1; id <= persons; ++id) {
        conn.Execute("INSERT INTO person (id, last, first, sex) VALUES (?, 'Berg', 'Anna', ?)", {id, id % 2});
        conn.Execute("INSERT INTO notice (id, \"order\", type, date) VALUES (?, 1, 'BIRT', '19000101')",
                     {id});
        // Each even id marries the one before it, and the link is stored from both sides. With 40
        // persons that is 40 rows for 20 couples, which the conversion merges into 20 Relations
        // rows. An odd last person stays unmarried.
        if (id % 2 == 0) {
            conn.Execute("INSERT INTO relations (id, relateid, type, \"order\") VALUES (?, ?, 'MARR', 1)",
                         {id - 1, id});
            conn.Execute("INSERT INTO relations (id, relateid, type, \"order\") VALUES (?, ?, 'MARR', 1)",
                         {id, id - 1});
        }
    }
    transaction.Commit();
    return path;
}

// Gives each test its own temporary folder with a new database expanded from the template, which
// the dialog then fills. A failed assertion in SetUp keeps the test body from running.
class ImportVemoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        target = home.File("ny.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), target));
    }
    // Opens a connection of its own on every call, so it counts what has reached the file. The
    // table name goes into the SQL as it is, so pass literals only.
    int Count(const char* table) {
        db::Connection conn;
        conn.Open(target);
        return conn.QueryValue(wxString("SELECT count(*) FROM ") + table).AsInt();
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope ui;
    wxString target;
};

TEST_F(ImportVemoDialog, ShowsEachStepAndEndsWithOk) {
    CImportVemo dialog;
    dialog.m_strSourcePath = MakeOlder(home, 40);
    dialog.m_strTargetPath = target;
    // Both paths are set before this call, since the labels checked next already show them before
    // the dialog runs.
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(1075))->GetLabel(), dialog.m_strSourcePath);
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(1076))->GetLabel(), target);
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(1079))->GetLabel(), "____");
    // Nothing presses a button here: the dialog ends itself with OK once the run is over.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog.IsRunning());

    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(1079))->GetLabel(),
              wxString::FromUTF8("Färdigt!"));
    EXPECT_EQ(dynamic_cast<wxGauge*>(dialog.FindWindow(1078))->GetValue(), 100);
    dialog.Destroy();

    EXPECT_EQ(Count("Units"), 40);
    EXPECT_EQ(Count("Relations"), 20);
    EXPECT_TRUE(ui->Messages().empty());
}

// "Avbryt" and Esc, even before the run has begun, only ask it to stop: the dialog stays open until the
// run has converted its first person, and ends with OK.
TEST_F(ImportVemoDialog, CancelAndEscapeNeverCloseTheDialog) {
    CImportVemo dialog;
    dialog.m_strSourcePath = MakeOlder(home, 30);
    dialog.m_strTargetPath = target;
    ASSERT_TRUE(dialog.Prepare());
    bool openAfterCancel = false;
    // The call is queued and runs inside the event loop that ShowModal starts, so it must be
    // queued first. The captured locals outlive it because ShowModal returns before they go out of
    // scope.
    dialog.CallAfter([&] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        dialog.ProcessWindowEvent(click);
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dialog.ProcessWindowEvent(escape);
        wxCloseEvent close(wxEVT_CLOSE_WINDOW);
        dialog.ProcessWindowEvent(close);
        // The three events above are handled synchronously, so this sees the state after all of
        // them.
        openAfterCancel = dialog.IsModal() && dialog.IsShown();
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_FALSE(dialog.IsRunning());
    dialog.Destroy();
    // Of the 30 persons only the first is converted, and the stopped run skips the relations.
    EXPECT_EQ(Count("Units"), 1);
    EXPECT_EQ(Count("Relations"), 0);
}

// A user interface that scripts the file choosers and messages but really runs the conversion dialog.
class RunsTheConversion : public ui::ScriptedUserInterface {
public:
    // Only the conversion dialog is really shown; every other name is answered at once, without a
    // scripted expectation.
    int RunModal(wxDialog& dialog, const wxString& name) override {
        if (name == "ImportVemo")
            return dialog.ShowModal();
        return wxID_CANCEL;  // the owner and search dialogs of the opened database
    }
};

TEST(ImportVemoCommand, OpensTheConvertedDatabase) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    RegisterProgramStrings();
    pf::ResetProfile();
    // Install takes ownership, so this plain pointer is good only until the previous interface is
    // put back at the end.
    auto* script = new RunsTheConversion;
    auto previous = ui::Install(std::unique_ptr<ui::UserInterface>(script));

    CPelloraniaApp app;
    testing_support::UseProgramDocuments();
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    ui::FileAnswer older, database;
    older.ok = database.ok = true;
    older.path = MakeOlder(home, 6);
    database.path = home.File("Konverterad.plb");
    // The answers are given in order: the older file to open, then the name of the new database.
    script->ExpectFile(older);
    script->ExpectFile(database);
    OnImportOlderDatabase();

    ASSERT_EQ(app.m_pDocManager->GetDocumentsVector().size(), 1u);
    auto* doc = dynamic_cast<CListDoc*>(app.m_pDocManager->GetDocumentsVector()[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(wxFileName(doc->GetFilename()).GetFullName(), "Konverterad.plb");
    {
        db::Connection conn;
        conn.Open(database.path);
        EXPECT_EQ(conn.QueryValue("SELECT count(*) FROM Units").AsInt(), 6);
        EXPECT_EQ(conn.QueryValue("SELECT OwnerInfo FROM VemoVariables").AsString(),
                  wxString::FromUTF8("Ägare"));
    }
    EXPECT_TRUE(script->Messages().empty());

    testing_support::CloseProgram(app);
    // Put back only after the program has closed, so anything asked while closing still meets the
    // script. This ends the use of the script pointer.
    ui::Install(std::move(previous));
    pf::ResetProfile();
}

}  // namespace
