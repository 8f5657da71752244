// The population-register file on a family file from the template: who is listed and how, byte for byte in
// windows-1252 and UTF-8, and what a failure leaves.
#include <gtest/gtest.h>
#include <fstream>

#include "maintenance/AuxVRK.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/LineEndCases.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

TEST(PopulationRegister, CleansTheGivenNames) {
    const struct {
        const char *given, *cleaned;
    } cases[] = {
        {"Anna* Maria (Mia) \"Majsan\"", "Anna Maria"},
        {"*Per  (Pelle) Erik", "Per Erik"},
        {"Karl (Kalle", "Karl (Kalle"},
        {"Eva \"Evi\" \"Ev\"", "Eva \"Ev\""},
        {"*", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanGivenNames(c.given), c.cleaned) << c.given;
}

class PopulationRegisterFile : public ::testing::Test {
protected:
    PopulationRegisterFile() : path(maintenance_test::MakeFamilyFile(home, "Register.plb")) {
        RegisterProgramStrings();
        c.Open(path);
        c.SetCollationLanguage("SE");
        const struct {
            int id;
            const char *tag, *refn, *first, *firstTag, *last, *prefix, *surname, *given;
        } units[] = {
            {1, "INDI", "", "18700101", "BIRT", "", "von", "Essen", "Anna* Maria (Mia) \"Majsan\""},
            {2, "INDI", "", "1870", "BIRT", "", "", "Alm", "Bo"},
            {3, "INDI", "", "187005", "BIRT", "", "", "Alm", "Bo"},
            {4, "INDI", "", "18800101", "CHR", "", "", "Alm", "Bo"},
            {5, "INDI", "R5", "18900101", "BIRT", "19750101", "", "Berg", "Per"},
            {6, "INDI", "", "18900101", "BIRT", "19500101", "", "Dahl", "Bo"},
            {7, "INDI", "", "18900101", "BIRT", "1969", "", "Ek", "Bo"},
            {8, "FAM", "", "19000101", "BIRT", "", "", "Gård", "Hus"},
            {9, "INDI", "", "19010101", "BIRT", "", "", "", "Bo"},
            {10, "INDI", "", "19020101", "BIRT", "", "", "Lind", "*"},
            {11, "INDI", "", "19030101", "BIRT", "", "", "Nowak", "Łukasz"},
        };
        for (const auto& u : units) {
            const auto text = [](const char* value) {
                return *value ? db::Value(wxString::FromUTF8(value)) : db::Value();
            };
            c.Execute(
                "INSERT INTO Units (UnitId, Tag, UserREFN, FirstDate, FirstTag, LastDate, Prefix, Surname, "
                "Givenname) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {u.id, u.tag, text(u.refn), text(u.first), text(u.firstTag), text(u.last), text(u.prefix),
                 text(u.surname), text(u.given)});
        }
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    wxString path;
    db::Connection c;
};

TEST_F(PopulationRegisterFile, ListsTheLivingBornFrom1870InWindows1252) {
    const wxString file = home.File("register.txt");
    script->ExpectMessage(ui::Answer::Ok, "1 bad characters in file " + file);
    EXPECT_TRUE(WritePopulationRegister(c, file, false, 0, 0));
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "Rad\tRefn\tF\xF6"
              "dd\tD\xF6"
              "d\tNamn\r\n"
              "1\t\t18700101\t\tvon Essen, Anna Maria\r\n"
              "2\t\t19000101\t\tG\xE5rd, Hus\r\n"
              "3\t\t19030101\t\tNowak, ?ukasz\r\n");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(PopulationRegisterFile, WithTheDeadThoseWhoDiedAfter1969InUtf8) {
    const wxString file = home.File("register.txt");
    EXPECT_TRUE(WritePopulationRegister(c, file, true, 0, 2));
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "\xEF\xBB\xBFRad\tRefn\tFödd\tDöd\tNamn\n"
              "1\tR5\t18900101\t19750101\tBerg, Per\n"
              "2\t\t18700101\t\tvon Essen, Anna Maria\n"
              "3\t\t19000101\t\tGård, Hus\n"
              "4\t\t19030101\t\tNowak, Łukasz\n");
    // A view limits the list.
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (4, 8), (4, 6)");
    EXPECT_TRUE(WritePopulationRegister(c, file, true, 4, 2));
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "\xEF\xBB\xBFRad\tRefn\tFödd\tDöd\tNamn\n1\t\t19000101\t\tGård, Hus\n");
    testing_support::ExpectScriptFinished(script.Script());
}

// A person whose line would hold a line end of any kind, in whichever cell, is left out and counted; every
// other text is written. In UTF-8, where the separators of lines and paragraphs are written as they are.
TEST_F(PopulationRegisterFile, ALineEndOfAnyKindLeavesThePersonOutCounted) {
    c.Execute("DELETE FROM Units");
    int id = 0, leftOut = 0;
    for (const auto& row : testing_support::kLineEndCases) {
        // Surname, given names, id and prefix in turn.
        db::Value cells[] = {wxString("Ek"), wxString("Bo"), db::Value(), db::Value()};
        cells[id % 4] = wxString::FromUTF8(row.text);
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, FirstDate, FirstTag, Surname, Givenname, UserREFN, Prefix) "
            "VALUES (?, 'INDI', '19000101', 'BIRT', ?, ?, ?, ?)",
            {++id, cells[0], cells[1], cells[2], cells[3]});
        leftOut += row.lineEnds > 0;
    }
    const wxString file = home.File("register.txt");
    TabbedFileCount count;
    ASSERT_TRUE(WritePopulationRegister(c, file, false, 0, 2, &count));
    EXPECT_EQ(count.leftOut, leftOut);
    EXPECT_EQ(count.written, id - leftOut);
    testing_support::ExpectLinesWithNoOtherLineEnd(testing_support::ReadFileBytes(file), 1 + count.written);
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(PopulationRegisterFile, AFailureLeavesTheEarlierFile) {
    const wxString file = home.File("register.txt");
    std::ofstream(file.utf8_string(), std::ios::binary) << "earlier\r\n";
    c.Execute("ALTER TABLE Units RENAME TO Gone");
    script->ExpectMessage(ui::Answer::Ok, "Units");
    EXPECT_FALSE(WritePopulationRegister(c, file, false, 0, 2));
    c.Execute("ALTER TABLE Gone RENAME TO Units");
    // A folder that cannot take the file.
    const wxString missing = home.File("saknas/register.txt");
    script->ExpectMessage(ui::Answer::Ok, missing);
    EXPECT_FALSE(WritePopulationRegister(c, missing, false, 0, 2));
    EXPECT_EQ(testing_support::ReadFileBytes(file), "earlier\r\n");
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
