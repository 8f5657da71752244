// The restore command (60091) end to end in a running program: the backup and the new database are chosen,
// the person is asked before a file is replaced, the rows are restored behind the progress dialog and the
// database opens in its window. A database that is open is named before anything is asked, and the chooser
// comes back for another file.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "maintenance/BackupCommands.h"
#include "maintenance/XmlBackup.h"
#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ProcessPending;

void RunCommand(unsigned id) {
    for (const FrameCommand& command : BackupCommands())
        if (command.id == id)
            return command.run();
    FAIL() << "command " << id << " is not one of the backup's";
}

using testing_support::Chosen;

TEST(RestoreCommand, RestoresThroughItsDialogsAndOpensTheDatabase) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;

    // The backup of a database with an owner (so no owner dialog opens with it) and three persons.
    const wxString source = home.File("källa.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), source));
    const wxString backupPath = home.File("Släkt.xml.gz");
    {
        db::Connection c;
        c.Open(source);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Sex, Surname) VALUES (1, 'INDI', 'F', 'Ek'), "
            "(2, 'INDI', 'M', 'Ek'), (7, 'INDI', 'F', 'Al')");
        XmlBackup backup(c);
        ASSERT_EQ(backup.Backup(backupPath, true, nullptr), XmlBackup::Outcome::Written);
    }
    const wxString target = home.File("Släkt.plb");
    ASSERT_TRUE(pf::WriteFileAtomically(target, "an older file of that name"));

    CPelloraniaApp app;
    testing_support::UseProgramDocuments();
    ASSERT_TRUE(testing_support::StartFromDesktop(app));

    script->ExpectFile(Chosen(backupPath));
    script->ExpectFile(Chosen(target));
    script->ExpectMessage(ui::Answer::Yes, wxString::FromUTF8("ersätta"));
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8(" återtogs till ") + target +
                              wxString::FromUTF8(": 3 personer och andra enheter, 0 släktskap."));
    script->ExpectModal(wxID_OK, "223");
    script->ExpectModal(wxID_CANCEL, "146");  // the criteria of the first list, when the database opens
    RunCommand(60091);
    ProcessPending();
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_TRUE(script->Messages().front().noByDefault);  // Enter keeps the older file

    const std::vector<ui::FileRequest> requests = script->FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_TRUE(requests[1].save);
    EXPECT_EQ(requests[1].fileName, wxString::FromUTF8("Släkt.plb"));
    CListDoc* doc = app.FindOpenDatabaseDoc(target);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetFirstView(), nullptr);
    {
        db::Connection r;
        r.Open(target, db::Connection::Mode::ReadOnly);
        EXPECT_EQ(r.QueryValue("SELECT group_concat(UnitId) FROM (SELECT UnitId FROM Units ORDER BY UnitId)")
                      .AsString(),
                  "1,2,7");
        EXPECT_EQ(r.QueryValue("SELECT OwnerName FROM VemoVariables").AsString(), "Anna");
    }
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected()[0];

    // Onto the database that is now open: said at once, and the chooser comes back for another file with
    // the refused name; its Avbryt ends the command, nothing else is asked and the file stays.
    const std::string before = testing_support::ReadFileBytes(target);
    const size_t messages = script->Messages().size();
    script->ExpectFile(Chosen(backupPath));
    script->ExpectFile(Chosen(target));
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("är öppen"));
    script->ExpectFile(ui::FileAnswer{});
    RunCommand(60091);
    EXPECT_EQ(script->Messages().size(), messages + 1);
    const std::vector<ui::FileRequest> again = script->FileRequests();
    ASSERT_EQ(again.size(), 5u);
    EXPECT_TRUE(again[4].save);
    EXPECT_EQ(again[4].fileName, wxFileName(target).GetFullName());
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == before);
    EXPECT_EQ(script->PendingAnswers(), 0u);
    EXPECT_TRUE(script->Unexpected().empty());

    testing_support::CloseProgram(app);
}

}  // namespace
