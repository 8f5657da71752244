// Command 40002 up to the conversion dialog, with a scripted user interface.
#include <fstream>
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "gedcom/ImportVemo.h"
#include "platform/Profile.h"
#include "platform/TableFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

class OlderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        pf::ResetProfile();
        setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
    }
    void TearDown() override {
        unsetenv("PELLORAN_DATA_DIR");
        pf::ResetProfile();
    }

    void Choose(const wxString& path) {
        ui::FileAnswer answer;
        answer.ok = true;
        answer.path = path;
        ui->ExpectFile(answer);
    }
    wxString MakeOlder(const char* rows) {
        const wxString path = home.File("gammal.mdb");
        db::Connection conn;
        conn.Open(path, db::Connection::Mode::Create);
        conn.Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath("older/tables.sql"))));
        conn.Execute(rows);
        return path;
    }
    // The .plb files the command left in the temporary folder.
    size_t DatabasesMade() {
        wxArrayString files;
        wxDir::GetAllFiles(home.Path(), &files, "*.plb");
        return files.size();
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope ui;
    CPelloraniaApp app;  // the template beside the program, no open documents
};

// A Jet file without an STT table cannot be read as an older database: one Swedish message names it, with
// libmdb's words below. No database is made and the file is not touched. The reading runs behind the
// progress dialog.
TEST_F(OlderCommand, AJetFileWithoutSttIsRefusedWithOneMessage) {
    const wxString jet = testing_support::FixturePath("mdb/testV2000.mdb");
    const std::string before = testing_support::ReadFileBytes(jet);
    ASSERT_FALSE(before.empty());
    Choose(jet);
    ui->ExpectModal(wxID_OK, "223");
    ui->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Den äldre databasen"));
    OnImportOlderDatabase();
    ASSERT_EQ(ui->Messages().size(), 1u);
    EXPECT_TRUE(ui->Messages()[0].text.Contains(jet)) << ui->Messages()[0].text;
    EXPECT_TRUE(ui->Messages()[0].text.Contains("Filen har ingen tabell STT.")) << ui->Messages()[0].text;

    const std::vector<ui::FileRequest> requests = ui->FileRequests();
    ASSERT_EQ(requests.size(), 1u);
    const ui::FileRequest& open = requests[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.defaultExtension, "mdb");
    EXPECT_TRUE(open.wildcard.Contains("*.mdb")) << open.wildcard;
    EXPECT_TRUE(open.wildcard.Contains("*.[mM][dD][bB]")) << open.wildcard;
    EXPECT_EQ(pf::GetProfileString("Previous Folder", "Mdb"), wxFileName(jet).GetPath());
    EXPECT_EQ(DatabasesMade(), 0u);
    EXPECT_EQ(testing_support::ReadFileBytes(jet), before);
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

TEST_F(OlderCommand, ALastIdOfZeroIsAnEmptyDatabase) {
    Choose(MakeOlder("INSERT INTO STT VALUES (0, 'x')"));
    ui->ExpectModal(wxID_OK, "223");
    ui->ExpectMessage(ui::Answer::Ok, "Empty database");
    OnImportOlderDatabase();
    EXPECT_EQ(ui->FileRequests().size(), 1u);
    EXPECT_EQ(DatabasesMade(), 0u);
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

// The dialog fills a database under a temporary name; a run that ends with nothing worth opening leaves
// neither a new file nor a temporary one, and an existing file of the chosen name as it was.
TEST_F(OlderCommand, ARunThatConvertsNothingLeavesTheChosenFileAsItWas) {
    const wxString older = MakeOlder("INSERT INTO STT VALUES (7, NULL)");
    const wxString existing = home.File("Befintlig.plb");
    {
        std::ofstream out(existing.utf8_string(), std::ios::binary);
        out << "earlier contents";
    }
    for (const wxString& target : {home.File("Ny"), existing}) {
        Choose(older);
        ui->ExpectModal(wxID_OK, "223");
        Choose(target);
        if (target == existing)
            ui->ExpectMessage(ui::Answer::Yes, "finns redan");
        ui->ExpectModal(wxID_CANCEL, "ImportVemo");
        OnImportOlderDatabase();
    }

    const std::vector<ui::FileRequest> requests = ui->FileRequests();
    ASSERT_EQ(requests.size(), 4u);
    const ui::FileRequest& save = requests[1];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.fileName, "gammal.plb");
    EXPECT_EQ(save.defaultExtension, "plb");
    EXPECT_FALSE(wxFileExists(home.File("Ny.plb")));
    EXPECT_EQ(testing_support::ReadFileBytes(existing), "earlier contents");
    EXPECT_EQ(DatabasesMade(), 1u);  // the existing file alone
    EXPECT_EQ(pf::GetProfileString("Previous Folder", "Gdb"), home.Path());
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

// A Jet file whose catalogue libmdb reads in circles (one byte of a sample changed) froze the window until
// the reader's silence limit, then said two things, one in English. The reading runs behind the progress
// dialog: Avbryt ends it with nothing more said or asked, and without Avbryt one Swedish message names the
// file once the limit is reached.
TEST_F(OlderCommand, ALoopingJetFileIsReadBehindTheProgressDialog) {
    std::string bytes = testing_support::ReadFileBytes(testing_support::FixturePath("mdb/test2V2000.mdb"));
    bytes.at(132740) ^= static_cast<char>(236);
    const wxString looping = home.File("kretsar.mdb");
    std::ofstream(looping.utf8_string(), std::ios::binary) << bytes;

    Choose(looping);
    ui->ExpectModal(wxID_OK, "223", [](wxDialog& dialog) {
        // The dialog is not shown: its Avbryt is the cancel request it writes.
        EXPECT_TRUE(RepoProgress(static_cast<RepoRunning&>(dialog).m_pJob, wxString()).Cancel());
    });
    OnImportOlderDatabase();
    EXPECT_TRUE(ui->Messages().empty());
    EXPECT_EQ(ui->FileRequests().size(), 1u);

    pf::SetJetReaderSilenceLimit(1500);
    Choose(looping);
    ui->ExpectModal(wxID_OK, "223");
    ui->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Den äldre databasen"));
    OnImportOlderDatabase();
    pf::SetJetReaderSilenceLimit(30000);
    ASSERT_EQ(ui->Messages().size(), 1u);
    EXPECT_TRUE(ui->Messages()[0].text.Contains(looping));
    EXPECT_EQ(ui->FileRequests().size(), 2u);
    EXPECT_EQ(DatabasesMade(), 0u);
    for (const wxString& u : ui->Unexpected())
        ADD_FAILURE() << u;
}

}  // namespace
