// The text exports of the maintenance sheet never replace a file of the program's own: which targets are
// refused (by ending, by their first bytes, through a link), and that each of the three exports says so and
// leaves such a file byte for byte as it was.
#include <gtest/gtest.h>
#include <fstream>
#include <unistd.h>

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "maintenance/AuxRules.h"
#include "maintenance/AuxVRK.h"
#include "maintenance/ExportTarget.h"
#include "maintenance/SqlConsole.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

// Makes files whose names and contents disagree and asks ExportTargetRefusal about each, then runs
// the population register, the inflection file and the SQL console's row export against a real
// family database that ends in .txt. The bytes go out in binary mode and unchanged, and the
// temporary stream closes at the end of the statement, so the file is complete when the next line
// reads it.
void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

TEST(ExportTarget, RefusesTheProgramsOwnFilesByEndingOrContent) {
    testing_support::TempHome home;
    maintenance_test::MakeFamilyFile(home, "databas.txt");
    WriteBytes(home.File("tree.txt"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
    WriteBytes(home.File("backup.txt"), "\x1F\x8B\x08\x00 compressed");
    WriteBytes(home.File("backup.xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pelloran version=\"1\">");
    // The length 19 counts four leading bytes and fifteen letters and spaces; without it the
    // string would end at the first NUL and the file would be empty.
    WriteBytes(home.File("jet.txt"), std::string("\0\1\0\0Standard Jet DB", 19));
    WriteBytes(home.File("other.xml"), "<?xml version=\"1.0\"?>\n<pellorania/>");
    WriteBytes(home.File("notes.txt"), "Rad\tRefn\n");
    // No Släkt.plb is made in this test, so the link dangles and has no bytes to read: its refusal
    // can only come from the name it points to.
    ASSERT_EQ(symlink(home.File("Släkt.plb").utf8_str(), home.File("link.txt").utf8_str()), 0);
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"Släkt.plb", true},  // a database that does not exist yet: the ending alone
        {"Träd.VEM", true},   {"Släkt.xml.gz", true}, {"databas.txt", true}, {"tree.txt", true},
        {"backup.txt", true}, {"backup.xml", true},   {"jet.txt", true},     {"link.txt", true},
        {"other.xml", false}, {"notes.txt", false},   {"ny.txt", false},
    };
    for (const auto& c : cases) {
        const wxString path = home.File(wxString::FromUTF8(c.name));
        // An empty text means that the target may be written.
        const wxString refusal = ExportTargetRefusal(path);
        EXPECT_EQ(!refusal.empty(), c.refused) << c.name;
        if (c.refused) {
            EXPECT_TRUE(refusal.Contains(path)) << refusal;
        }
    }
}

class ExportOverDatabase : public ::testing::Test {
protected:
    ExportOverDatabase()
        : path(maintenance_test::MakeFamilyFile(home, "Släkt.plb")),
          victim(maintenance_test::MakeFamilyFile(home, "Annan.txt")) {
        RegisterProgramStrings();
        app.m_pSettings = &settings;
        c.Open(path);
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Surname, Givenname, FirstDate, FirstTag) VALUES "
            "(1, 'INDI', 'Berg', 'Anna', '19000101', 'BIRT'), (2, 'INDI', 'Ek', 'Per', '19010101', 'BIRT')");
        c.Execute("INSERT INTO Notices (UnitId, Tag, Place) VALUES (1, 'BIRT', 'Kemi')");
        // Taken before any export runs, as the measure for the comparison at the end of the test.
        before = testing_support::ReadFileBytes(victim);
    }
    ~ExportOverDatabase() override { app.m_pSettings = nullptr; }

    // Members are initialised in the order they are declared, whatever the constructor's list
    // says, and MakeFamilyFile needs home; it must stay above path and victim.
    testing_support::TempHome home;
    CPelloraniaApp app;  // the file chooser's remembered folders
    XmlSettings settings;
    wxString path, victim;
    std::string before;
    db::Connection c;
    ui::ScriptedUserInterfaceScope script;
};

TEST_F(ExportOverDatabase, EachExportRefusesAndLeavesTheFileAsItWas) {
    const wxString refused =
        wxString::FromUTF8("Filen ") + victim + wxString::FromUTF8(" är en släktdatabas");
    script->ExpectMessage(ui::Answer::Ok, refused);
    EXPECT_FALSE(WritePopulationRegister(c, victim, true, 0, 2));
    script->ExpectMessage(ui::Answer::Ok, refused);
    EXPECT_FALSE(WriteInflectionFile(c, victim, "SE", wxArrayString(), 0, 2));

    SqlConsole console(c);
    // Runs the work on the test's own thread, with a stop check that never asks it to stop.
    console.m_runJob = [](const std::function<void(const SqlConsole::StopCheck&)>& work) {
        work([] { return false; });
    };
    // The console's chooser refuses it and comes back; with Avbryt the rows are only shown.
    script->ExpectFile(testing_support::Chosen(victim));
    script->ExpectMessage(ui::Answer::Ok, refused);
    script->ExpectFile(ui::FileAnswer{});
    EXPECT_EQ(console.Execute("select UnitId from Units"), "UnitId\r\n1\r\n2\r\n");
    // Compared inside EXPECT_TRUE, a difference does not print two whole binary databases.
    EXPECT_TRUE(testing_support::ReadFileBytes(victim) == before);
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
