// The inflection file of "Böjningsfil" on a family file from the template: its header, the order and the
// cells of its lines, byte for byte in UTF-8 and windows-1252, and reading an edited file back, all or
// nothing.
#include <gtest/gtest.h>
#include <fstream>

#include "maintenance/AuxRules.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

using maintenance_test::Sqlite3;

wxArrayString Lines(std::initializer_list<const char*> lines) {
    wxArrayString array;
    for (const char* line : lines)
        array.Add(wxString::FromUTF8(line));
    return array;
}

void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

TEST(InflectionHeader, TakesTheTypeTableRulesThenOwnThenTheStoredOnes) {
    std::vector<wxString> tagLists;
    const wxArrayString header =
        BuildInflectionHeader("SE",
                              Lines({"Notices\tBIRT\tINDI\tGEN\tFödd", "Notices\tOCCU\tINDI\t\tYrke",
                                     "Notices\tDEAT\tINDI\tgen\tDöd", "Relations\tMARR\tFAM\tINE\tVigsel"}),
                              Lines({"ILL", "ine"}), &tagLists);
    EXPECT_EQ(std::vector<wxString>(header.begin(), header.end()),
              (std::vector<wxString>{"Place", "Count", "SE", "GEN", "INE", "OWN", "ILL"}));
    EXPECT_EQ(tagLists[3], "|BIRT|DEAT|");
    EXPECT_EQ(tagLists[4], "|MARR|");
    EXPECT_EQ(tagLists[5], "");

    wxArrayString many;
    for (int n = 1; n <= 35; ++n)
        many.Add(wxString::Format("Notices\tT%d\tINDI\tR%d\t", n, n));
    const wxArrayString full = BuildInflectionHeader("SE", many, Lines({"ILL"}), nullptr);
    ASSERT_EQ(full.size(), 33u);
    EXPECT_EQ(full[31], "R29");
    EXPECT_EQ(full[32], "OWN");
}

TEST(InflectionLines, SortAddressPartsFirstWithVAndAfterZ) {
    const char* places[] = {"Zion",     "Östermark", "Wasa", "Vasa",  "Ala-Härmä",
                            "Alahärmä", "~Socken",   "^Byn", "Vaasa", "*Gata 1"};
    std::vector<std::unique_ptr<CAuxRulesItem>> items;
    std::vector<wxObject*> order;
    for (const char* place : places) {
        items.push_back(std::make_unique<CAuxRulesItem>(wxString::FromUTF8(place), "BIRT", 1));
        order.push_back(items.back().get());
    }
    CAuxRulesComparator comparator;
    ShellSort(&order, &comparator);
    std::vector<std::string> sorted;
    for (wxObject* item : order)
        sorted.push_back(static_cast<CAuxRulesItem*>(item)->m_strPlace.utf8_string());
    EXPECT_EQ(sorted, (std::vector<std::string>{"*Gata 1", "^Byn", "~Socken", "Alahärmä", "Ala-Härmä",
                                                "Vaasa", "Vasa", "Wasa", "Zion", "Östermark"}));
    EXPECT_EQ(CAuxRulesComparator::ComparePlaces("wasa", "VASA"), 0);
    EXPECT_EQ(CAuxRulesComparator::NormalizePlace("a-"), "A ");
}

class InflectionFile : public ::testing::Test {
protected:
    InflectionFile() : path(maintenance_test::MakeFamilyFile(home, "Orter.plb")) {
        c.Open(path);
        c.Execute(wxString::FromUTF8(
            "INSERT INTO Notices (UnitId, Tag, Place, Address) VALUES (1, 'BIRT', 'Vasa', NULL), "
            "(1, 'OCCU', 'Vasa', NULL), (2, 'BIRT', 'Kemi', NULL), (2, 'DEAT', 'Wasa', NULL), "
            "(3, 'BIRT', 'Alahärmä', NULL), (3, 'DEAT', 'Ala-Härmä', NULL), (4, 'BIRT', 'Łódź', NULL), "
            "(5, 'BIRT', NULL, 'Gata 1, Byn, Socken'), (6, 'BIRT', 'Zion', NULL), (6, 'DEAT', 'Östermark', "
            "NULL)"));
        c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB, BeginPlace) VALUES ('MARR', 1, 2, 'Vasa')");
        c.Execute(wxString::FromUTF8(
            "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES ('SE', 'Vasa', NULL, 'Vasa'), "
            "('SE', 'vasa', 'GEN', 'Vasas'), ('SE', 'Wasa', 'GEN', 'Wasas'), ('SE', 'Alahärmä', 'GEN', "
            "'Alahärmän'), ('SE', 'Ala-Härmä', 'GEN', 'Ala-Härmän'), ('SE', 'Zion', 'ILL', 'Zioniin'), "
            "('FI', 'Vasa', NULL, 'Vaasa')"));
    }
    bool Write(int charset, int viewId = 0) {
        return WriteInflectionFile(c, file, "SE",
                                   Lines({"Notices\tBIRT\tINDI\tGEN\tFödd", "Notices\tDEAT\tINDI\tGEN\tDöd",
                                          "Relations\tMARR\tFAM\tINE\tVigsel"}),
                                   viewId, charset);
    }
    std::string Forms() {
        return Sqlite3(path,
                       "SELECT Language, FromText, ifnull(Rule, '-'), ToText FROM conversions "
                       "ORDER BY Language, FromText, Rule");
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    wxString path, file = home.File("orter.txt");
    db::Connection c;
};

TEST_F(InflectionFile, OneLinePerPlaceWithTheFormsKnownAndXXWhereOneIsNeeded) {
    ASSERT_TRUE(Write(2));
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "\xEF\xBB\xBFPlace\tCount\tSE\tGEN\tINE\tOWN\tILL\n"
              "*Gata 1\t1\t\tXX\t\t\t\n"
              "^Byn\t1\t\tXX\t\t\t\n"
              "~Socken\t1\t\tXX\t\t\t\n"
              "Alahärmä\t1\t\tAlahärmän\t\t\t\n"
              "Ala-Härmä\t1\t\tAla-Härmän\t\t\t\n"
              "Kemi\t1\t\tXX\t\t\t\n"
              "Vasa\t3\tVasa\tVasas\tXX\t\t\n"
              "Wasa\t1\t\tWasas\t\t\t\n"
              "Zion\t1\t\tXX\t\t\tZioniin\n"
              "Östermark\t1\t\tXX\t\t\t\n"
              "Łódź\t1\t\tXX\t\t\t\n");

    // windows-1252 has "ó" but neither "Ł" nor "ź".
    script->ExpectMessage(ui::Answer::Ok, "2 bad characters in file " + file);
    ASSERT_TRUE(Write(0));
    const std::string bytes = testing_support::ReadFileBytes(file);
    EXPECT_NE(bytes.find("Zion\t1\t\tXX\t\t\tZioniin\r\n\xD6stermark\t1\t\tXX"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n?\xF3"
                         "d?\t1\t\tXX\t\t\t\r\n"),
              std::string::npos);

    // A view: the places of its units' notices and relations only.
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (3, 1), (3, 6)");
    ASSERT_TRUE(Write(2, 3));
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "\xEF\xBB\xBFPlace\tCount\tSE\tGEN\tINE\tOWN\tILL\n"
              "Vasa\t3\tVasa\tVasas\tXX\t\t\n"
              "Zion\t1\t\tXX\t\t\tZioniin\n"
              "Östermark\t1\t\tXX\t\t\t\n");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(InflectionFile, UpdatingReplacesTheFormsTheFileGives) {
    WriteBytes(file,
               "Place\tCount\tSE\tGEN\tOWN\n"
               "Vasa\t3\tVasa stad\tXX\t\n"
               "\"\xC3\x85"
               "bo\"\t1\t\t\xC3\x85"
               "bos\t\textra\tmore\n"
               "Kemi\n"
               "\n"
               "Kemi\t1\t\tKemin\n");
    ASSERT_TRUE(ReadInflectionFile(c, file, InflectionImport::Update, "SE"));
    EXPECT_EQ(Forms(),
              "FI|Vasa|-|Vaasa\n"
              "SE|Ala-Härmä|GEN|Ala-Härmän\n"
              "SE|Alahärmä|GEN|Alahärmän\n"
              "SE|Kemi|GEN|Kemin\n"
              "SE|Vasa|-|Vasa stad\n"
              "SE|vasa|GEN|Vasas\n"
              "SE|Wasa|GEN|Wasas\n"
              "SE|Zion|ILL|Zioniin\n"
              "SE|Åbo|GEN|Åbos");
}

TEST_F(InflectionFile, ReplacingReadsUtf16AndChangesNothingOnAFailure) {
    // UTF-16 little-endian with its byte-order mark: "Place\tCount\tSE\tGEN\r\nKemi\t1\tKemi\tKemis\r\n".
    std::string utf16 = "\xFF\xFE";
    for (char ch : std::string("Place\tCount\tSE\tGEN\r\nKemi\t1\tKemi\tKemis\r\n"))
        utf16 += std::string{ch, '\0'};
    WriteBytes(file, utf16);
    ASSERT_TRUE(ReadInflectionFile(c, file, InflectionImport::ReplaceAll, "SE"));
    EXPECT_EQ(Forms(), "FI|Vasa|-|Vaasa\nSE|Kemi|-|Kemi\nSE|Kemi|GEN|Kemis");

    const std::string before = Sqlite3(path, ".dump conversions");
    WriteBytes(file, "\nKemi\t1\tx\ty\n");
    script->ExpectMessage(ui::Answer::Ok, file);
    EXPECT_FALSE(ReadInflectionFile(c, file, InflectionImport::ReplaceAll, "SE"));
    WriteBytes(file, "Place\tCount\tSE\tGEN\nA\t1\ta\n\nB\t1\tb\nC\t1\tc\t\nD\t1\td\n" +
                         std::string(51, 'x') + "\t1\t\tlong\n");
    script->ExpectMessage(ui::Answer::Ok, "Rad 7 i filen " + file);
    EXPECT_FALSE(ReadInflectionFile(c, file, InflectionImport::ReplaceAll, "SE"));
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Sqlite3(path, ".dump conversions"), before);
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
