// The inflection file of "Böjningsfil" on a family file from the template: its header, the order and the
// cells of its lines, byte for byte in UTF-8 and windows-1252, and reading an edited file back, all or
// nothing.
#include <gtest/gtest.h>
#include <fstream>

#include "maintenance/AuxRules.h"
#include "maintenance/TabbedText.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/LineEndCases.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

using maintenance_test::Sqlite3;

// The literals hold UTF-8, so each goes through FromUTF8; otherwise letters such as "ö" could be
// read in another encoding and the byte comparisons further down would fail.
wxArrayString Lines(std::initializer_list<const char*> lines) {
    wxArrayString array;
    for (const char* line : lines)
        array.Add(wxString::FromUTF8(line));
    return array;
}

// Binary mode keeps "\n", "\r\n" and UTF-16 bytes as given. The stream is a temporary that is
// flushed and closed at the end of the statement, so the file is complete before the next line
// reads it.
void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

// The rule is the fourth tab-separated field of a type line. OCCU has none and adds no column,
// while "gen" joins GEN because case is ignored. Of the stored rules, "ine" is already there and
// only ILL is appended.
TEST(InflectionHeader, TakesTheTypeTableRulesThenOwnThenTheStoredOnes) {
    std::vector<wxString> tagLists;
    const wxArrayString header =
        BuildInflectionHeader("SE",
                              Lines({"Notices\tBIRT\tINDI\tGEN\tFödd", "Notices\tOCCU\tINDI\t\tYrke",
                                     "Notices\tDEAT\tINDI\tgen\tDöd", "Relations\tMARR\tFAM\tINE\tVigsel"}),
                              Lines({"ILL", "ine"}), &tagLists);
    EXPECT_EQ(std::vector<wxString>(header.begin(), header.end()),
              (std::vector<wxString>{"Place", "Count", "SE", "GEN", "INE", "OWN", "ILL"}));
    // The tag lists run parallel to the header, so index 3 belongs to GEN and collects the tags of
    // both lines that named it. OWN, at index 5, comes from no type line and has no tags.
    EXPECT_EQ(tagLists[3], "|BIRT|DEAT|");
    EXPECT_EQ(tagLists[4], "|MARR|");
    EXPECT_EQ(tagLists[5], "");

    wxArrayString many;
    for (int n = 1; n <= 35; ++n)
        many.Add(wxString::Format("Notices\tT%d\tINDI\tR%d\t", n, n));
    // Shows the upper limit of 33 columns: Place, Count and the language take three, R1 to R29
    // take 29, and OWN keeps the last one. R30 to R35 and the stored ILL are dropped. The tag
    // lists are optional, hence the nullptr.
    const wxArrayString full = BuildInflectionHeader("SE", many, Lines({"ILL"}), nullptr);
    ASSERT_EQ(full.size(), 33u);
    EXPECT_EQ(full[31], "R29");
    EXPECT_EQ(full[32], "OWN");
}

// The marks "*", "^" and "~" must come before every letter, which plain byte order would not give:
// there "^" falls after "Z" and "~" after "z". Swedish order also puts "Östermark" after "Zion".
TEST(InflectionLines, SortAddressPartsFirstWithVAndAfterZ) {
    const char* places[] = {"Zion",     "Östermark", "Wasa", "Vasa",  "Ala-Härmä",
                            "Alahärmä", "~Socken",   "^Byn", "Vaasa", "*Gata 1"};
    // ShellSort moves plain wxObject pointers, so this vector owns the items and must outlive the
    // order vector that points into it.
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
    // Case and the difference between V and W do not count when places are compared. Normalizing
    // also turns a hyphen into a space, so "a-" becomes "A " with the space kept at the end.
    EXPECT_EQ(CAuxRulesComparator::ComparePlaces("wasa", "VASA"), 0);
    EXPECT_EQ(CAuxRulesComparator::NormalizePlace("a-"), "A ");
}

class InflectionFile : public ::testing::Test {
protected:
    // The rows are chosen so that each rule of the file shows in some line. "Vasa" is counted 3
    // times: the BIRT and OCCU of unit 1 and the marriage below. Unit 5 has only an address, whose
    // three parts become the places "*Gata 1", "^Byn" and "~Socken".
    InflectionFile() : path(maintenance_test::MakeFamilyFile(home, "Orter.plb")) {
        c.Open(path);
        c.Execute(wxString::FromUTF8(
            "INSERT INTO Notices (UnitId, Tag, Place, Address) VALUES (1, 'BIRT', 'Vasa', NULL), "
            "(1, 'OCCU', 'Vasa', NULL), (2, 'BIRT', 'Kemi', NULL), (2, 'DEAT', 'Wasa', NULL), "
            "(3, 'BIRT', 'Alahärmä', NULL), (3, 'DEAT', 'Ala-Härmä', NULL), (4, 'BIRT', 'Łódź', NULL), "
            "(5, 'BIRT', NULL, 'Gata 1, Byn, Socken'), (6, 'BIRT', 'Zion', NULL), (6, 'DEAT', 'Östermark', "
            "NULL)"));
        c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB, BeginPlace) VALUES ('MARR', 1, 2, 'Vasa')");
        // A NULL rule marks the base form, which goes in the language column. The key "vasa" must
        // still be found for the place "Vasa", ILL is a rule that only the stored forms know, and
        // the FI row must neither show up in nor be changed by work on SE.
        c.Execute(wxString::FromUTF8(
            "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES ('SE', 'Vasa', NULL, 'Vasa'), "
            "('SE', 'vasa', 'GEN', 'Vasas'), ('SE', 'Wasa', 'GEN', 'Wasas'), ('SE', 'Alahärmä', 'GEN', "
            "'Alahärmän'), ('SE', 'Ala-Härmä', 'GEN', 'Ala-Härmän'), ('SE', 'Zion', 'ILL', 'Zioniin'), "
            "('FI', 'Vasa', NULL, 'Vaasa')"));
    }
    // Charset 2 gives UTF-8 with a byte-order mark and "\n", charset 0 gives windows-1252 with
    // "\r\n". View 0 means the whole database. OCCU is left out of the type lines on purpose: its
    // notice is still counted but asks for no form.
    bool Write(int charset, int viewId = 0) {
        return WriteInflectionFile(c, file, "SE",
                                   Lines({"Notices\tBIRT\tINDI\tGEN\tFödd", "Notices\tDEAT\tINDI\tGEN\tDöd",
                                          "Relations\tMARR\tFAM\tINE\tVigsel"}),
                                   viewId, charset);
    }
    // The expected texts depend on this order: FromText sorts without regard to case, so "vasa"
    // stands beside "Vasa", and SQLite puts a NULL rule before the named ones. The "-" makes a
    // base form visible in the output.
    std::string Forms() {
        return Sqlite3(path,
                       "SELECT Language, FromText, ifnull(Rule, '-'), ToText FROM conversions "
                       "ORDER BY Language, FromText, Rule");
    }

    // Member order matters: path and file are built from home, so home must come first. The
    // connection is last and is therefore destroyed first, before the home that holds its
    // database.
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    wxString path, file = home.File("orter.txt");
    db::Connection c;
};

TEST_F(InflectionFile, OneLinePerPlaceWithTheFormsKnownAndXXWhereOneIsNeeded) {
    // A cell gets XX when the place occurs with a tag of that column and no form is stored. "Vasa"
    // has a MARR, so INE shows XX, while "Zion" has none and its INE cell stays empty.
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
    // Here \xD6 is "Ö" in windows-1252, one byte where UTF-8 takes two.
    EXPECT_NE(bytes.find("Zion\t1\t\tXX\t\t\tZioniin\r\n\xD6stermark\t1\t\tXX"), std::string::npos);
    // Each character without a windows-1252 code is written as "?", so "Łódź" becomes "?ód?" and
    // accounts for both bad characters in the message. The literal is split after \xF3 because the
    // "d" that follows would be taken as another hex digit.
    EXPECT_NE(bytes.find("\r\n?\xF3"
                         "d?\t1\t\tXX\t\t\t\r\n"),
              std::string::npos);

    // A view: the places of its units' notices and relations only.
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (3, 1), (3, 6)");
    // View 3 holds units 1 and 6. "Vasa" still counts 3, since the marriage has unit 1 on one
    // side, while "Kemi" and "Wasa" belong to unit 2 alone and disappear.
    ASSERT_TRUE(Write(2, 3));
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "\xEF\xBB\xBFPlace\tCount\tSE\tGEN\tINE\tOWN\tILL\n"
              "Vasa\t3\tVasa\tVasas\tXX\t\t\n"
              "Zion\t1\t\tXX\t\t\tZioniin\n"
              "Östermark\t1\t\tXX\t\t\t\n");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(InflectionFile, UpdatingReplacesTheFormsTheFileGives) {
    // Besides new forms, the file has what an edited one may contain: a quoted place, cells beyond
    // the header, a line with only a place, an empty line, and a line that ends before the OWN
    // column. None of these may stop the reading.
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
    // XX is a placeholder and not a form, so "Vasas" survives the XX in its GEN cell. "Vasa stad"
    // replaces the old base form, and places the file does not mention, such as "Zion", keep
    // theirs.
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
    // The braces matter: they build a string of two characters, the letter and a zero byte. With
    // parentheses the letter would be taken as a repeat count.
    for (char ch : std::string("Place\tCount\tSE\tGEN\r\nKemi\t1\tKemi\tKemis\r\n"))
        utf16 += std::string{ch, '\0'};
    WriteBytes(file, utf16);
    // ReplaceAll removes all earlier forms of SE, also for places missing from the file, but
    // leaves other languages alone.
    ASSERT_TRUE(ReadInflectionFile(c, file, InflectionImport::ReplaceAll, "SE"));
    EXPECT_EQ(Forms(), "FI|Vasa|-|Vaasa\nSE|Kemi|-|Kemi\nSE|Kemi|GEN|Kemis");

    const std::string before = Sqlite3(path, ".dump conversions");
    // The first line must be the header, so an empty one refuses the whole file even though a
    // plausible line follows.
    WriteBytes(file, "\nKemi\t1\tx\ty\n");
    script->ExpectMessage(ui::Answer::Ok, file);
    EXPECT_FALSE(ReadInflectionFile(c, file, InflectionImport::ReplaceAll, "SE"));
    // Empty lines count in the reported number: the header is 1, A is 2, the gap is 3, B, C and D
    // are 4 to 6, and the place of 51 characters is 7. Four good forms come before it, so the
    // check below shows that they were undone too.
    WriteBytes(file, "Place\tCount\tSE\tGEN\nA\t1\ta\n\nB\t1\tb\nC\t1\tc\t\nD\t1\td\n" +
                         std::string(51, 'x') + "\t1\t\tlong\n");
    script->ExpectMessage(ui::Answer::Ok, "Rad 7 i filen " + file);
    EXPECT_FALSE(ReadInflectionFile(c, file, InflectionImport::ReplaceAll, "SE"));
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Sqlite3(path, ".dump conversions"), before);
    testing_support::ExpectScriptFinished(script.Script());
}

TEST(TabbedText, CellsReadBackAsTheyWereWritten) {
    const std::vector<std::vector<std::string>> lines = {
        {"Pla\tce", "1", "\"Vasa\"", "a \"b\" c", ""},
        {"\"", "\"\"", "\t", "", "x"},
        {"Kemi", "Kemin"},
    };
    // Writing and splitting must be exact opposites even for cells that hold tabs, quotes or
    // nothing. The size is asserted first because the loop after it indexes by the written cells;
    // a lost empty cell at the end would otherwise read out of range.
    for (const auto& cells : lines) {
        wxString line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i > 0 ? "\t" : "") + QuoteTabbedCell(wxString::FromUTF8(cells[i]));
        const wxArrayString read = SplitTabbedLine(line);
        ASSERT_EQ(read.size(), cells.size()) << line;
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(read[i].utf8_string(), cells[i]) << line;
    }
    // What a person or an older file writes: enclosing quotes go, anything else stays as it is.
    const struct {
        // A quote that is opened but not closed does not swallow the tab, so "abc and x stay two
        // cells. Three quotes lose the enclosing pair and leave one, and an empty line gives one
        // empty cell.
        const char* line;
        std::vector<std::string> cells;
    } typed[] = {
        {"\"Åbo\"\t1", {"Åbo", "1"}},
        {"\"abc\tx", {"\"abc", "x"}},
        {"\"a\"b\"\ty", {"a\"b", "y"}},
        {"\"\"\"", {"\""}},
        {"", {""}},
    };
    for (const auto& t : typed) {
        const wxArrayString read = SplitTabbedLine(wxString::FromUTF8(t.line));
        EXPECT_EQ(std::vector<std::string>(read.begin(), read.end()), t.cells) << t.line;
    }
}

TEST_F(InflectionFile, AFileTheProgramWroteReadsBackTheSame) {
    c.Execute("DELETE FROM Notices");
    c.Execute("DELETE FROM Relations");
    c.Execute("DELETE FROM conversions");
    // char(9) is a tab, which quoting can carry, and char(10) a line feed, which would break the
    // line in two. That is why three of the four places are written and one is left out.
    c.Execute(
        "INSERT INTO Notices (UnitId, Tag, Place) VALUES (1, 'BIRT', 'Ny' || char(9) || 'by'), "
        "(1, 'DEAT', '\"Gamla\" stan'), (2, 'BIRT', 'Rad' || char(10) || 'byte'), (2, 'DEAT', 'Kemi')");
    c.Execute(
        "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES "
        "('SE', 'Ny' || char(9) || 'by', 'GEN', 'Ny' || char(9) || 'bys'), ('SE', 'Kemi', NULL, 'Kemi')");
    TabbedFileCount count;
    ASSERT_TRUE(WriteInflectionFile(c, file, "SE", Lines({"Notices\tBIRT\tINDI\tGEN\tFödd"}), 0, 2, &count));
    EXPECT_EQ(count.written, 3);
    EXPECT_EQ(count.leftOut, 1);
    // A cell with a tab or a quote is enclosed in quotes, and quotes inside it are doubled. No XX
    // appears: only BIRT asks for GEN here, and the one written place with a BIRT has its form
    // stored.
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "\xEF\xBB\xBFPlace\tCount\tSE\tGEN\tOWN\n"
              "\"\"\"Gamla\"\" stan\"\t1\t\t\t\n"
              "Kemi\t1\tKemi\t\t\n"
              "\"Ny\tby\"\t1\t\t\"Ny\tbys\"\t\n");
    const std::string forms = Forms();
    // The first round shows that nothing is altered by reading the file back, the second that
    // repeating it adds no duplicates.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ReadInflectionFile(c, file, InflectionImport::Update, "SE"));
        EXPECT_EQ(Forms(), forms);
    }
    testing_support::ExpectScriptFinished(script.Script());
}

// A place whose line would hold a line end of any kind is left out and counted, as the population register's
// persons are; every other place is written.
TEST_F(InflectionFile, APlaceWithALineEndOfAnyKindIsLeftOutCounted) {
    c.Execute("DELETE FROM Notices");
    c.Execute("DELETE FROM Relations");
    int places = 0, leftOut = 0;
    // Equal places share one line, so the totals below hold only while the texts in kLineEndCases
    // are different places.
    for (const auto& row : testing_support::kLineEndCases) {
        c.Execute("INSERT INTO Notices (UnitId, Tag, Place) VALUES (1, 'BIRT', ?)",
                  {wxString::FromUTF8(row.text)});
        ++places;
        leftOut += row.lineEnds > 0;
    }
    TabbedFileCount count;
    ASSERT_TRUE(WriteInflectionFile(c, file, "SE", Lines({"Notices\tBIRT\tINDI\tGEN\tFödd"}), 0, 2, &count));
    EXPECT_EQ(count.leftOut, leftOut);
    EXPECT_EQ(count.written, places - leftOut);
    // One line for the header plus one for each written place.
    testing_support::ExpectLinesWithNoOtherLineEnd(testing_support::ReadFileBytes(file), 1 + count.written);
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(InflectionFile, RefusedFilesChangeNothingAndSayTheLine) {
    const std::string before = Sqlite3(path, ".dump conversions");
    // The first case has a good "Kemi" line before a form of more than 1 MiB (1048576 + 10
    // characters), so a refusal in the middle of the file must also take back what was already
    // read.
    const struct {
        std::string bytes;
        const char* said;
    } cases[] = {
        {"Place\tCount\tSE\nKemi\t1\tKemi\nVasa\t1\t" + std::string((1 << 20) + 10, 'v') + "\n",
         "Rad 3 i filen"},
        {"Place\tCount\t\tGEN\nKemi\t1\tKemi\tKemin\n", "Rad 1 i filen"},
        {"Place\tCount\tSE\tGEN\nKemi\t1\tKemi\t" + std::string(51, 'n') + "\n", "Rad 2 i filen"},
        // The language and the rule names are keys of the forms: one of blanks is no language, and none
        // may pass its column.
        {"Place\tCount\t \tGEN\nKemi\t1\tKemi\tKemin\n", "Rad 1 i filen"},
        {"Place\tCount\t" + std::string(300, 'S') + "\tGEN\nKemi\t1\tKemi\tKemin\n", "Rad 1 i filen"},
        {"Place\tCount\tSE\t" + std::string(300, 'G') + "\nKemi\t1\tKemi\tKemin\n", "Rad 1 i filen"},
    };
    for (const auto& test : cases) {
        WriteBytes(file, test.bytes);
        // Both modes must refuse the same files. ReplaceAll is the harder one, since the old forms
        // of the language must still be there afterwards. Each read shows one message, so one is
        // expected per round.
        for (const InflectionImport mode : {InflectionImport::Update, InflectionImport::ReplaceAll}) {
            script->ExpectMessage(ui::Answer::Ok, test.said);
            EXPECT_FALSE(ReadInflectionFile(c, file, mode, "SE")) << test.said;
            EXPECT_EQ(Sqlite3(path, ".dump conversions"), before) << test.said;
        }
    }
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(InflectionFile, AFormGivenTwiceIsStoredOnce) {
    // GEN stands twice in the header and the later column wins, giving "Kemin". "KEMI" is the same
    // place as "Kemi", so its line replaces the base form and its spelling, but it ends before GEN
    // and leaves that form alone.
    WriteBytes(file, "Place\tCount\tSE\tGEN\tGEN\nKemi\t1\tKemi\tKemis\tKemin\nKEMI\t1\tKemi stad\n");
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(ReadInflectionFile(c, file, InflectionImport::Update, "SE"));
    EXPECT_EQ(Sqlite3(path,
                      "SELECT FromText, ifnull(Rule, '-'), ToText FROM conversions WHERE FromText = "
                      "'Kemi' ORDER BY Rule"),
              "KEMI|-|Kemi stad\nKemi|GEN|Kemin");
}

TEST_F(InflectionFile, ReadingReportsItsProgressAndAStopChangesNothing) {
    std::string bytes = "Place\tCount\tSE\n";
    for (int n = 0; n < 3000; ++n)
        bytes += "Ort" + std::to_string(n) + "\t1\tOrt " + std::to_string(n) + "\n";
    WriteBytes(file, bytes);
    const std::string before = Sqlite3(path, ".dump conversions");
    {
        testing_support::RecordingProgress progress;
        // The stop comes once three positions have been recorded, so the reading has begun by
        // then. The lambda refers to the object it is stored in, which works because both live in
        // the same block.
        progress.stopWhen = [&progress] { return progress.positions.size() >= 3; };
        InflectionFileRead read(c, file, InflectionImport::ReplaceAll, "SE");
        // Read only returns the outcome; the message comes from ShowOutcome, which is why it is
        // expected after this call and not before it.
        EXPECT_EQ(read.Read(&progress), InflectionFileRead::Outcome::Cancelled);
        EXPECT_FALSE(c.InTransaction());
        EXPECT_EQ(Sqlite3(path, ".dump conversions"), before);
        script->ExpectMessage(ui::Answer::Ok, "avbröts");
        read.ShowOutcome();
    }
    // A new recorder is needed, since the first one still holds its positions and would stop at
    // once.
    testing_support::RecordingProgress progress;
    InflectionFileRead read(c, file, InflectionImport::ReplaceAll, "SE");
    EXPECT_EQ(read.Read(&progress), InflectionFileRead::Outcome::Read);
    // The header is not counted as a line, and each line gives one form.
    EXPECT_EQ(read.m_nLines, 3000);
    EXPECT_EQ(read.m_nForms, 3000);
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_EQ(progress.steps.back().percent, 100);
    // The first step must lie strictly between 0 and 100, which shows that progress is reported
    // while the file is being read and not only at its end.
    EXPECT_GT(progress.steps.front().percent, 0);
    EXPECT_LT(progress.steps.front().percent, 100);
    // Exactly 3000 also proves that the six SE forms of the fixture were removed; had they stayed,
    // the count would be 3006.
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM conversions WHERE Language = 'SE'"), "3000");
    script->ExpectMessage(ui::Answer::Ok, "3000 böjningar från 3000 rader");
    read.ShowOutcome();
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
