// The GEDCOM writer: value encodings, long texts, the records written from a small family database, the
// round trip through the importer, and failures that must leave the target as it was.
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "bench/GeneratedFiles.h"
#include "core/Log.h"
#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "family/FamilyTables.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "family/DescendantTables.h"
#include "gedcom/GedcomExportText.h"
#include "gedcom/GedcomExporter.h"
#include "gedcom/GedcomLineWriter.h"
#include "core/ZZTextIO.h"
#include "gedcom/GedcomImporter.h"
#include "platform/Process.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/LineEndCases.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/AddressForms.h"

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

TEST(GedcomExportText, DatePhrasesAndNames) {
    const struct {
        const char *prefix, *from, *to, *phrase;
    } cases[] = {
        {"abt", "190003", "", "ABT MAR 1900"},
        {"", "19000305", "", "5 MAR 1900"},
        {"", "1900", "", "1900"},
        // A month or day of 00 is one not known: what is known is written, never the 0.
        {"", "19500500", "", "MAY 1950"},
        {"", "19500000", "", "1950"},
        {"", "195000", "", "1950"},
        {"ABT", "19500500", "", "ABT MAY 1950"},
        {"FROM", "1900", "", "FROM 1900"},
        {"INT", "1900", "", "INT 1900"},
        {"FROM", "19000101", "1905", "FROM 1 JAN 1900 TO 1905"},
        {"BET", "1900", "1910", "BET 1900 AND 1910"},
        {"bet", "1900", "", "BET 1900"},
        {"", "0099", "", "0099"},
        // A day the month does not have is still a day GEDCOM writes; readers keep it as written.
        {"", "19500431", "", "31 APR 1950"},
        {"", "19000229", "", "29 FEB 1900"},
        {"", "", "", ""},
        // What no GEDCOM date can say whole (a year 0000, which a reader takes for the year 0, a month 13,
        // a day 32, a day without its month, a qualifier or a to-date the date form has no room for, a
        // date that is no stored date) is the stored date as a date phrase, every part of it kept.
        {"", "190013", "", "(190013)"},
        {"ABT", "190013", "", "(ABT 190013)"},
        {"", "19500132", "", "(19500132)"},
        {"EST", "19500100", "", "EST JAN 1950"},
        {"EST", "19501300", "", "(EST 19501300)"},
        {"", "19500005", "", "(19500005)"},
        {"BET", "19500005", "19600700", "(BET 19500005 AND 19600700)"},
        {"", "00000101", "", "(00000101)"},
        {"", "0000", "", "(0000)"},
        {"ABT", "000005", "", "(ABT 000005)"},
        {"BEF", "0000", "", "(BEF 0000)"},
        {"aft", "19500132", "", "(aft 19500132)"},
        {"BET", "0000", "1977", "(BET 0000 AND 1977)"},
        {"BET", "1975", "0000", "(BET 1975 AND 0000)"},
        {"BET", "1900", "190013", "(BET 1900 AND 190013)"},
        {"FROM", "1980", "0000", "(FROM 1980 TO 0000)"},
        {"from", "0000", "19800101", "(from 0000 TO 19800101)"},
        {"FROM", "1900", "19001", "(FROM 1900 TO 19001)"},
        {"BEF", "1900", "1910", "(BEF 1900 AND 1910)"},
        {"", "1900", "1910", "(1900 AND 1910)"},
        {"XYZ", "1900", "", "(XYZ 1900)"},
        {"RO", "1900", "", "(RO 1900)"},  // a part of a qualifier is none
        {"", "19001", "", "(19001)"},
        {"", "19x0", "", "(19x0)"},
        {"", "195O", "", "(195O)"},
        {"", " 1950", "", "( 1950)"},
        {"ABT", "1950 ", "", "(ABT 1950 )"},
        {"BET", "1950", " 1960", "(BET 1950 AND  1960)"},
        // Without its from-date the phrase keeps the from-date's place, empty between its blanks, so that
        // the prefix and the to-date stand where the import reads them back.
        {"BET", "", "1977", "(BET  AND 1977)"},
        {"from", "", "1980", "(from  TO 1980)"},
        {"", "", "1977", "( AND 1977)"},
        {"ABT", "", "", "(ABT )"},
        {"BET", "", "195O", "(BET  AND 195O)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGedcomDate(c.prefix, c.from, c.to), c.phrase) << c.prefix << " " << c.from;
    EXPECT_EQ(FormatGedcomName("von", "Karl Johan", "Berg", "jr"), "Karl Johan/von Berg/jr");
    EXPECT_EQ(FormatGedcomName("", "", "Berg", ""), "/Berg/");
}

// A line in the code page is made from its UTF-8 bytes without wide text in between: the bytes must be those
// the file writes for the wide text, with the same characters counted as not written, the typographic quotes
// made plain. Bytes that are no UTF-8 go the wide way, as before.
TEST(GedcomExportText, CodePageLinesAsTheWideTextWrites) {
    testing_support::TempHome home;
    const std::string cases[] = {
        "1 NAME Anna /Berg/",
        "2 PLAC \xC3\x85"
        "by, \xC3\xB6stra \xC3\xA4ngen \xC3\xBC\xC3\xA9\xC3\xBF",  // Åby, östra ängen üéÿ
        "1 NOTE \xE2\x82\xAC 5, \xE2\x80\x9Eq\xE2\x80\x9C \xE2\x80\x98s\xE2\x80\x99 \xE2\x80\x94",  // € „q“
                                                                                                    // ‘s’ —
        "1 NAME \xCE\x97\xCE\xBB\xCE\xAF\xCE\xB1\xCF\x82 /\xF0\x9F\x98\x80/",  // Greek and an emoji
        "2 TYPE two\nlines\r with a CR",
        "1 NOTE \xC2\x81\xC2\x8D\xC2\x9D \xC2\xA0 \x7F",  // C1 controls the code page lacks
        "1 NOTE broken \xC3 and \xE2\x80 and \xFF",       // not UTF-8
        "1 NOTE \xED\xA0\x80 surrogate",
        "",
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        ZZTextIO made, wide;
        const wxString madePath = home.File("made.ged"), widePath = home.File("wide.ged");
        ASSERT_TRUE(made.OpenWrite(madePath, GedcomExporter::kCodePage));
        ASSERT_TRUE(wide.OpenWrite(widePath, GedcomExporter::kCodePage));
        GedcomLineWriter::WriteLine(made, line);
        GedcomLineWriter::WriteLine(made, line);
        // The signs the writer makes plain, then the wide text as the file writes it.
        std::string plain = line;
        int replaced = 0;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xE2\x80\x98", "'"},
                                       {"\xE2\x80\x99", "'"},
                                       {"\xE2\x80\x9C", "\""},
                                       {"\xE2\x80\x9D", "\""},
                                       {"\xE2\x80\x9E", "\""},
                                       {"\xE2\x80\x94", "--"},
                                       {"\xE2\x82\xAC", "EUR"}})
            for (size_t at; (at = plain.find(from)) != std::string::npos; replaced += 2)
                plain.replace(at, from.size(), to);
        wide.WriteLine(wxString::FromUTF8(plain.data(), plain.size()));
        wide.WriteLine(wxString::FromUTF8(plain.data(), plain.size()));
        EXPECT_EQ(made.GetUnconvertedCount(), wide.GetUnconvertedCount());
        EXPECT_EQ(made.GetReplacedCount(), replaced);
        ASSERT_TRUE(made.Close());
        ASSERT_TRUE(wide.Close());
        EXPECT_EQ(testing_support::ReadFileBytes(madePath), testing_support::ReadFileBytes(widePath));
    }
}

class GedcomExport : public ::testing::Test {
protected:
    void SetUp() override {
        dbPath = home.File("släkt.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        ASSERT_TRUE(doc.OnOpenDocument(dbPath));
        target = home.File("ut.ged");
    }

    db::Connection& Db() { return *doc.m_pConnection; }

    int Person(const char* given, const char* surname, const char* sex) {
        db::ColumnValues v;
        v.Set("Tag", "INDI");
        v.Set("Givenname", U(given));
        v.Set("Surname", U(surname));
        v.Set("Sex", sex);
        return static_cast<int>(Db().InsertRow("Units", v));
    }
    void Notice(int unit, int row, const char* tag,
                std::initializer_list<std::pair<const char*, const char*>> more) {
        db::ColumnValues v;
        v.Set("UnitId", unit);
        v.Set("NoticeRow", row);
        v.Set("Tag", tag);
        for (const auto& [column, value] : more)
            v.Set(column, U(value));
        Db().InsertRow("Notices", v);
    }
    void Relation(const char* tag, int a, int b, int rowA, int rowB, const char* description = nullptr) {
        testing_support::InsertRelation(Db(), tag, a, b, rowA, rowB, description);
    }

    GedcomExporter::Result Export(int charset = GedcomExporter::kUtf8, bool keepMarkup = true,
                                  int viewId = 0) {
        FamilyTables(Db()).Build(true, viewId, nullptr);
        GedcomExporter exporter(Db());
        exporter.m_nCharset = charset;
        exporter.m_bKeepMarkup = keepMarkup;
        exporter.m_nViewId = viewId;
        exporter.m_pProgress = &progress;
        exporter.m_nThreads = threads;
        exporter.m_nUnitsPerBlock = unitsPerBlock;
        GedcomExporter::Result result = exporter.Run(target);
        pictures = exporter.GetPictureFiles();
        cancelled = exporter.WasCancelled();
        blanked = exporter.GetBlankedLineEndCount();
        personThreads = exporter.PersonTimes().threads;
        return result;
    }
    std::string Bytes() { return testing_support::ReadFileBytes(target); }
    // The file's lines (UTF-8 files end their lines with LF).
    std::vector<wxString> Lines() {
        std::vector<wxString> lines;
        std::string bytes = Bytes();
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
            bytes.erase(0, 3);
        size_t start = 0;
        while (start < bytes.size()) {
            size_t lf = bytes.find('\n', start);
            lines.push_back(wxString::FromUTF8(bytes.substr(start, lf - start)));
            start = lf == std::string::npos ? bytes.size() : lf + 1;
        }
        return lines;
    }
    // The lines of one record, from its "0 @X@ ..." line to the next level-0 line.
    std::vector<wxString> Record(const wxString& head) {
        std::vector<wxString> all = Lines(), out;
        bool in = false;
        for (const wxString& l : all) {
            if (l.StartsWith("0 "))
                in = l == head;
            if (in)
                out.push_back(l);
        }
        return out;
    }
    static bool Has(const std::vector<wxString>& lines, const wxString& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static int Count(const std::vector<wxString>& lines, const wxString& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    CListDoc doc;
    wxString dbPath, target, pictures;
    bool cancelled = false;
    int blanked = 0;  // line ends the last export wrote as blanks
    testing_support::RecordingProgress progress;
    // How the person records are made; a small database needs small blocks to be made on threads at all.
    int threads = 0;
    long long unitsPerBlock = 2048;
    int personThreads = 0;  // the threads the last export made the person records on (0: none)
};

TEST_F(GedcomExport, WriteLongTextCutsAtLineEndsBlanksAndSixty) {
    GedcomExporter exporter(Db());
    ASSERT_TRUE(exporter.m_file.OpenWrite(target, GedcomExporter::kUtf8));
    const wxString sixty(60, 'x');
    exporter.WriteLongText(1, "NOTE", wxString(130, 'a'));
    exporter.WriteLongText(1, "NOTE", "a\r\nb");
    exporter.WriteLongText(1, "NOTE", "\r\nrest");
    exporter.WriteLongText(1, "NOTE", wxString(59, 'c'));
    exporter.WriteLongText(1, "NOTE", sixty);
    exporter.WriteLongText(1, "NOTE", "abcd " + wxString(70, 'd'));  // a blank at 4 is too near the start
    exporter.WriteLongText(1, "NOTE", wxString(20, 'e') + " " + wxString(50, 'f'));
    exporter.WriteLongText(2, "ADDR", "Storgatan 5\nByn");
    exporter.WriteLongText(1, "NOTE", "");
    exporter.WriteCitation(1, 0, "s. 12");
    exporter.WriteCitation(1, 0, "");
    // A line whose tag is no text tag would lose a blank at its end: there the blank starts the next line.
    exporter.WriteLongText(1, "SOUR", wxString(20, 'g') + " " + wxString(50, 'h'));
    // A run of blanks at a cut: a reader keeps one at a text tag's line end and all at a CONC's start.
    exporter.WriteLongText(1, "NOTE", wxString(20, 'i') + "   " + wxString(50, 'j'));
    exporter.WriteLongText(1, "SOUR", wxString(20, 'k') + "  " + wxString(50, 'l'));
    // A text that ends with a line break ends with an empty line.
    exporter.WriteLongText(1, "NOTE", "slut\r\n");
    // A CR alone ends a stored line as a LF does, and a CR LF is one line end also where its LF stands after
    // the first 60 characters; no other line end is written as one.
    exporter.WriteLongText(1, "NOTE", "a\rb\n\rc");
    exporter.WriteLongText(1, "NOTE", wxString(59, 'm') + "\r\nn");
    exporter.WriteLongText(1, "NOTE", "o\x0Bp\x0C\x1Dq" + U("\u2028r\u0085s\u2029t"));
    ASSERT_TRUE(exporter.m_file.Close());
    const std::vector<wxString> expected = {
        "1 NOTE " + wxString(60, 'a'),
        "2 CONC " + wxString(60, 'a'),
        "2 CONC " + wxString(10, 'a'),
        "1 NOTE a",
        "2 CONT b",
        "1 NOTE ",
        "2 CONT rest",
        "1 NOTE " + wxString(59, 'c'),
        "1 NOTE " + sixty,
        "1 NOTE abcd " + wxString(55, 'd'),
        "2 CONC " + wxString(15, 'd'),
        "1 NOTE " + wxString(20, 'e') + " ",
        "2 CONC " + wxString(50, 'f'),
        "2 ADDR Storgatan 5",
        "3 CONT Byn",
        "1 SOUR s. 12",
        "1 SOUR " + wxString(20, 'g'),
        "2 CONC  " + wxString(50, 'h'),
        "1 NOTE " + wxString(20, 'i') + " ",
        "2 CONC   " + wxString(50, 'j'),
        "1 SOUR " + wxString(20, 'k'),
        "2 CONC   " + wxString(50, 'l'),
        "1 NOTE slut",
        "2 CONT ",
        "1 NOTE a",
        "2 CONT b",
        "2 CONT ",
        "2 CONT c",
        "1 NOTE " + wxString(59, 'm'),
        "2 CONT n",
        "1 NOTE o p  q r s t",
    };
    EXPECT_EQ(Lines(), expected);
}

TEST_F(GedcomExport, EmptyDatabaseWithoutOwnerInEachCharacterSet) {
    Db().Execute("DELETE FROM VemoVariables");
    ASSERT_EQ(Export(GedcomExporter::kCodePage), GedcomExporter::Result::Written);
    std::string plain = Bytes();
    EXPECT_NE(plain.find("2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n0 @U1@ SUBM"), std::string::npos);
    EXPECT_NE(plain.find("0 @U1@ SUBM\r\n1 NAME na\r\n1 ADDR na\r\n0 TRLR\r\n"), std::string::npos);
    EXPECT_EQ(plain.rfind("0 HEAD\r\n1 SOUR Pellorania\r\n2 VERS ", 0), 0u);
    EXPECT_NE(plain.find("1 SUBM @U1@\r\n1 GEDC\r\n2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n"),
              std::string::npos);

    ASSERT_EQ(Export(GedcomExporter::kAnsel), GedcomExporter::Result::Written);
    EXPECT_NE(Bytes().find("2 FORM LINEAGE-LINKED\r\n1 CHAR ANSEL\r\n0 @U1@ SUBM"), std::string::npos);
    ASSERT_EQ(Export(GedcomExporter::kUtf8), GedcomExporter::Result::Written);
    EXPECT_EQ(Bytes().rfind("\xEF\xBB\xBF"
                            "0 HEAD\n",
                            0),
              0u);
    EXPECT_TRUE(Has(Lines(), "1 CHAR UNICODE"));
    ASSERT_EQ(Export(GedcomExporter::kUtf16), GedcomExporter::Result::Written);
    EXPECT_EQ(Bytes().rfind(std::string("\xFF\xFE"
                                        "0\0",
                                        4),
                            0),
              0u);
}

TEST_F(GedcomExport, OwnerAddressAndAnselNames) {
    Db().Execute(
        "UPDATE VemoVariables SET OwnerName = 'Åsa Berg', OwnerAddress = 'Storgatan 5' || char(13, 10) || "
        "'Lgh 2', "
        "OwnerPostalCode = '12345', OwnerPostOffice = 'Byn', OwnerCountry = 'Sverige', "
        "OwnerEmail = 'asa@example.se', OwnerInfo = 'Om databasen'");
    ASSERT_EQ(Export(GedcomExporter::kAnsel), GedcomExporter::Result::Written);
    const std::string bytes = Bytes();
    EXPECT_NE(bytes.find("1 NOTE Om databasen\r\n0 @U1@ SUBM\r\n1 NAME \xEA"
                         "Asa Berg\r\n1 ADDR Storgatan 5\r\n"
                         "2 CONT Lgh 2\r\n2 ADR1 Storgatan 5\r\n2 ADR2 Lgh 2\r\n2 CITY "
                         "Byn\r\n2 POST 12345\r\n2 CTRY Sverige\r\n1 _EMAIL "
                         "asa@example.se\r\n0 "),
              std::string::npos);
}

TEST_F(GedcomExport, IndividualAndFamilyRecords) {
    Db().Execute("UPDATE VemoVariables SET mediapath = 'bilder'");
    const int karl = Person("Karl", "Berg", "M");
    const int anna = Person("Anna", "Ek", "F");
    const int olof = Person("Olof", "Berg", "U");  // husband of unknown sex
    const int eva = Person("Eva", "Berg", "F");    // Karl and Anna's child; mother in two families
    const int per = Person("Per", "Lund", "M");
    const int lisa = Person("Lisa", "Berg", "F");  // adopted by Karl and Anna
    const int nils = Person("Nils", "Ek", "M");    // adopted by Anna alone
    // Karl and Anna's marriage stored with row 0: it is still their family's marriage.
    Relation("MARR", karl, anna, 0, 1);
    Db().Execute(
        "UPDATE Relations SET BeginType = 'ENGA', BeginFromDate = '19000305', BeginPlace = 'Byn', "
        "EndType = 'DIV', NoteText = 'Gifta' WHERE Tag = 'MARR'");
    Relation("CHIL", eva, karl, 1, 1);
    Relation("CHIL", eva, anna, 1, 1);
    Relation("MARR", olof, eva, 1, 1);
    Relation("MARR", per, eva, 1, 2);
    Relation("CHIL", lisa, karl, 1, 2, "adopted");
    Relation("CHIL", lisa, anna, 1, 2, "adopted");
    Relation("CHIL", nils, anna, 1, 3, "adoption");
    Notice(karl, 1, "BIRT", {{"FromDate", "18700102"}, {"Description", "hemma"}});
    Notice(karl, 2, "OCCU", {{"Description", "Smed"}});
    Notice(karl, 3, "_PHOT", {{"MediaFilename", "karl.jpg"}, {"MediaTitle", "Karl"}});
    Notice(karl, 4, "MILT", {{"Description", "dold"}, {"Place", "Ystad"}});
    Notice(karl, 5, "NOTE", {{"NoteText", "rad ett\r\nrad två"}});
    Notice(karl, 6, "RESI", {{"Address", "Storgatan 5"}, {"PostalCode", "12345"}, {"PostOffice", "Byn"}});
    Notice(lisa, 1, "ADOP", {{"FromDate", "1905"}, {"Place", "Ystad"}});
    Notice(9999, 1, "BIRT", {});  // a notice of no unit is passed over

    ASSERT_EQ(Export(), GedcomExporter::Result::Written);
    const std::vector<wxString> karlLines = Record("0 @I1@ INDI");
    // Descriptions are the values of their lines, user tags' included.
    const std::vector<wxString> expectedKarl = {
        "0 @I1@ INDI",
        "1 NAME Karl/Berg/",
        "1 SEX M",
        "1 BIRT hemma",
        "2 DATE 2 JAN 1870",
        "1 OCCU Smed",
        "1 _PHOT",
        "2 OBJE",
        "3 FORM jpeg",
        "3 TITL Karl",
        "3 FILE bilder/karl.jpg",
        "1 _MILT dold",
        "2 PLAC Ystad",
        "1 NOTE rad ett",
        "2 CONT rad två",
        "1 RESI",
        "2 ADDR Storgatan 5",
        "3 ADR1 Storgatan 5",
        "3 CITY Byn",
        "3 POST 12345",
    };
    ASSERT_GE(karlLines.size(), expectedKarl.size());
    EXPECT_EQ(std::vector<wxString>(karlLines.begin(), karlLines.begin() + expectedKarl.size()),
              expectedKarl);
    EXPECT_EQ(Count(karlLines, "1 FAMS @F1@"), 1);
    EXPECT_EQ(pictures, "karl.jpg\r\n");

    // An independent reader finds nothing wrong with the structure.
    const wxString report = home.File("validate.txt");
    const pf::ProcessResult check =
        pf::RunProcess({"perl", testing_support::FixturePath("validate_gedcom.pl"), target}, -1, report);
    ASSERT_TRUE(check.started) << check.errorText;
    EXPECT_EQ(check.exitCode, 0) << testing_support::ReadFileBytes(report);

    const std::vector<wxString> evaLines = Record("0 @I4@ INDI");
    EXPECT_EQ(Count(evaLines, "1 FAMC @F1@"), 1);
    EXPECT_EQ(Count(evaLines, "1 FAMS @F2@") + Count(evaLines, "1 FAMS @F3@"), 2);
    EXPECT_TRUE(Has(Record("0 @I3@ INDI"), "1 FAMS @F2@") || Has(Record("0 @I3@ INDI"), "1 FAMS @F3@"));
    EXPECT_FALSE(Has(Record("0 @I3@ INDI"), "1 SEX U"));

    // Lisa's adoption by the married couple points to their family; her ADOP notice completes it and, as she
    // has an adoption, is written with GEDCOM's own tag.
    const std::vector<wxString> lisaLines = Record("0 @I6@ INDI");
    const std::vector<wxString> expectedLisa = {"1 ADOP", "2 DATE 1905", "2 PLAC Ystad", "2 FAMC @F1@",
                                                "3 ADOP BOTH"};
    auto adop = std::find(lisaLines.rbegin(), lisaLines.rend(), "1 ADOP").base() - 1;
    ASSERT_LE(adop + 5, lisaLines.end());
    EXPECT_EQ(std::vector<wxString>(adop, adop + 5), expectedLisa);
    EXPECT_EQ(Count(lisaLines, "1 ADOP"), 2);
    EXPECT_FALSE(Has(lisaLines, "1 _ADOP"));
    EXPECT_TRUE(Has(Record("0 @I7@ INDI"), "3 ADOP WIFE"));

    const std::vector<wxString> family = Record("0 @F1@ FAM");
    const std::vector<wxString> expectedFamily = {"0 @F1@ FAM",  "1 ENGA",       "2 DATE 5 MAR 1900",
                                                  "2 PLAC Byn",  "1 DIV",        "1 HUSB @I1@",
                                                  "1 WIFE @I2@", "1 NOTE Gifta", "1 CHIL @I4@"};
    EXPECT_EQ(std::vector<wxString>(family.begin(), family.begin() + std::min<size_t>(family.size(), 9)),
              expectedFamily);
    EXPECT_EQ(Count(family, "1 CHIL @I4@"), 1);
    const std::vector<wxString> lines = Lines();
    EXPECT_EQ(lines.back(), "0 TRLR");

    // Family tables built without the adoptive children: Nils' adoptive mother alone has no family, so the
    // adoption gets one of its own after the ordinary families.
    FamilyTables(Db()).Build(false, 0, nullptr);
    GedcomExporter exporter(Db());
    exporter.m_nCharset = GedcomExporter::kUtf8;
    ASSERT_EQ(exporter.Run(target), GedcomExporter::Result::Written);
    const int families = Db().QueryValue("SELECT count(*) FROM WorkFamily").AsInt();
    const wxString own = wxString::Format("@F%d@", families + 1);
    EXPECT_TRUE(Has(Record("0 @I7@ INDI"), "2 FAMC " + own));
    const std::vector<wxString> expectedAdoption = {"0 " + own + " FAM", "1 WIFE @I2@", "1 CHIL @I7@"};
    EXPECT_EQ(Record("0 " + own + " FAM"), expectedAdoption);
}

// What the export must write for data it once lost or wrote wrongly: one row per case, the database built by
// its own steps, the lines the file must hold (and those it must not) and the last message.
TEST_F(GedcomExport, EveryLinkAndLetterTable) {
    struct Case {
        const char* name;
        int charset;
        bool keepMarkup;
        std::function<void()> build;
        std::vector<const char*> lines, absent;
        const char* message;
        // The ADDR texts a reader warns about while it keeps their text (a street of more pieces than its
        // structured lines hold).
        std::vector<std::string> warned = {};
    };
    const std::vector<Case> cases = {
        {"children of a parent of unknown sex keep both links",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int u = Person("Olof", "Berg", "U"), w = Person("Eva", "Berg", "F"),
                       c = Person("Per", "Berg", "M");
             Relation("CHIL", c, u, 1, 1);
             Relation("CHIL", c, w, 1, 1);
             (void)u;
         },
         {"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 FAMC @F1@"},
         {},
         ""},
        {"a child of two couples: each family keeps its own two parents",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int h1 = Person("A", "X", "M"), w1 = Person("B", "X", "F"), h2 = Person("C", "Y", "M"),
                       w2 = Person("D", "Y", "F"), c = Person("E", "X", "F");
             Relation("MARR", h1, w1, 1, 1);
             Relation("MARR", h2, w2, 1, 1);
             // The rows come in an order that paired the wrong parents: the second father first.
             Relation("CHIL", c, h2, 2, 1);
             Relation("CHIL", c, w1, 1, 1);
             Relation("CHIL", c, h1, 1, 1);
             Relation("CHIL", c, w2, 2, 1);
         },
         {"0 @F1@ FAM|1 MARR|1 HUSB @I1@|1 WIFE @I2@|1 CHIL @I5@",
          "0 @F2@ FAM|1 MARR|1 HUSB @I3@|1 WIFE @I4@|1 CHIL @I5@"},
         {},
         ""},
        {"a parent's families follow the parent's children: a family without a marriage row after the "
         "marriage "
         "whose children come first",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int f = Person("A", "X", "M"), w1 = Person("B", "X", "F"), w2 = Person("C", "Y", "F"),
                       c1 = Person("D", "X", "F"), c2 = Person("E", "Y", "F");
             Relation("MARR", f, w1, 1, 1);
             Relation("CHIL", c1, f, 1, 1);
             Relation("CHIL", c1, w1, 2, 1);
             Relation("CHIL", c2, f, 1, 2);
             Relation("CHIL", c2, w2, 2, 1);
         },
         {"0 @I1@ INDI|1 NAME A/X/|1 SEX M|1 FAMS @F1@|1 FAMS @F2@"},
         {},
         ""},
        {"a family without a marriage row before the marriage when its children come first",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int f = Person("A", "X", "M"), w1 = Person("B", "X", "F"), w2 = Person("C", "Y", "F"),
                       c1 = Person("D", "X", "F"), c2 = Person("E", "Y", "F");
             Relation("MARR", f, w1, 1, 1);
             Relation("CHIL", c1, f, 1, 2);
             Relation("CHIL", c1, w1, 2, 1);
             Relation("CHIL", c2, f, 1, 1);
             Relation("CHIL", c2, w2, 2, 1);
         },
         {"0 @I1@ INDI|1 NAME A/X/|1 SEX M|1 FAMS @F2@|1 FAMS @F1@"},
         {},
         ""},
        {"parents of unknown sex without a marriage stand in one family",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int a = Person("Kim", "Berg", "U"), b = Person("Alex", "Berg", ""),
                       c = Person("Per", "Berg", "M");
             Relation("CHIL", c, a, 1, 1);
             Relation("CHIL", c, b, 2, 1);
         },
         {"0 @F1@ FAM|1 HUSB @I1@|1 WIFE @I2@|1 CHIL @I3@"},
         {"0 @F2@ FAM"},
         ""},
        {"an adoptive parent of unknown sex takes the side its marriages give it",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int h = Person("A", "X", "U"), w = Person("B", "X", "U"), c = Person("C", "X", "F"),
                       d = Person("D", "X", "M");
             Relation("MARR", h, w, 1, 1);
             Relation("CHIL", c, w, 1, 1, "adopted");
             Relation("CHIL", d, h, 1, 1, "adopted");
         },
         {"1 WIFE @I2@|1 CHIL @I3@", "1 HUSB @I1@|1 CHIL @I4@"},
         {},
         ""},
        {"a sex other than M, F and U and a range without its end are written as stored",
         GedcomExporter::kUtf8,
         true,
         [&] {
             Notice(Person("Kim", "Ek", "X"), 1, "BIRT", {{"FromDatePrefix", "BET"}, {"FromDate", "1900"}});
         },
         {"1 SEX X", "1 BIRT|2 DATE BET 1900"},
         {},
         ""},
        {"user tags keep their values",
         GedcomExporter::kUtf8,
         true,
         [&] {
             Notice(Person("A", "B", "M"), 1, "MILT", {{"Description", "Stockholm"}});
         },
         {"1 _MILT Stockholm"},
         {},
         ""},
        {"the default character set names itself and counts what it cannot write",
         GedcomExporter::kCodePage,
         true,
         [&] { Person("Ηλίας", "Åberg", "M"); },
         {"1 CHAR ANSI",
          "1 NAME ?????"
          "/\xC5"
          "berg/"},
         {},
         "5 tecken finns inte i den valda teckenuppsättningen"},
        {"ANSEL writes every sign and marked letter its table has, as the standard has them",
         GedcomExporter::kAnsel,
         true,
         [&] { Person("Ā®°ʼʻĐđıÐ", "Ǎberg", "M"); },
         {"1 NAME \xE5"
          "A\xAA\xC0\xAE\xB0\xA3\xB3\xB8\xA3/\xE9"
          "Aberg/"},
         {},
         ""},
        {"the adoption place and the picture title are converted and lose their markup like every text",
         GedcomExporter::kAnsel,
         false,
         [&] {
             Db().Execute("UPDATE VemoVariables SET mediapath = 'bilder'");
             const int h = Person("A", "X", "M"), w = Person("B", "X", "F"), c = Person("C", "X", "F");
             Relation("MARR", h, w, 1, 1);
             Relation("CHIL", c, h, 1, 1, "adopted");
             Relation("CHIL", c, w, 1, 1, "adopted");
             Db().Execute("UPDATE Relations SET BeginPlace = 'Åbo' WHERE Tag = 'CHIL'");
             Notice(h, 1, "PHOT", {{"MediaFilename", "a.jpg"}, {"MediaTitle", "{O<1Äng>}"}});
         },
         {"2 PLAC \xEA"
          "Abo",
          "3 TITL \xE8"
          "Ang"},
         {},
         ""},
        {"two fathers of a child stand in one family with the child once",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int a = Person("Karl", "Berg", "M"), b = Person("Olof", "Ek", "M"),
                       c = Person("Per", "Berg", "M");
             Relation("CHIL", c, a, 1, 1);
             Relation("CHIL", c, b, 2, 1);
         },
         {"0 @F1@ FAM|1 HUSB @I1@|1 WIFE @I2@|1 CHIL @I3@", "1 FAMC @F1@|0 @F1@ FAM"},
         {"0 @F2@ FAM"},
         ""},
        {"a child row with an empty description is the couple's own child, as one without",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int h = Person("Karl", "Berg", "M"), w = Person("Anna", "Berg", "F"),
                       c = Person("Per", "Berg", "M");
             Relation("MARR", h, w, 1, 1);
             Relation("CHIL", c, h, 1, 1, "");
             Relation("CHIL", c, w, 1, 1);
         },
         {"0 @F1@ FAM|1 MARR|1 HUSB @I1@|1 WIFE @I2@|1 CHIL @I3@"},
         {"1 ADOP", "0 @F2@ FAM"},
         ""},
        {"two married mothers of a child: their marriage is the child's family, the only one",
         GedcomExporter::kUtf8,
         true,
         [&] {
             const int a = Person("Anna", "Berg", "F"), b = Person("Eva", "Ek", "F"),
                       c = Person("Per", "Berg", "M");
             Relation("MARR", a, b, 1, 1);
             Relation("CHIL", c, a, 1, 1);
             Relation("CHIL", c, b, 2, 1);
         },
         {"0 @F1@ FAM|1 MARR|1 HUSB @I1@|1 WIFE @I2@|1 CHIL @I3@"},
         {"0 @F2@ FAM"},
         ""},
        {"an address: the street's lines under ADDR and again on ADR1 and ADR2, the parts stored apart under "
         "their tags, the e-mail beside the ADDR under a user tag; without a street ADDR names one part, "
         "none "
         "for an e-mail alone; a picture's title without a file",
         GedcomExporter::kUtf8,
         true,
         [&] {
             Db().Execute(
                 "UPDATE VemoVariables SET OwnerName = 'Karl', OwnerAddress = NULL, OwnerPostalCode = "
                 "NULL, OwnerPostOffice = NULL, OwnerCountry = NULL, OwnerEmail = 'karl.berg'");
             const int a = Person("Anna", "Berg", "F");
             Notice(a, 1, "RESI",
                    {{"Address", "c/o Berg\r\nStorgatan 5"},
                     {"PostalCode", "12345"},
                     {"PostOffice", "Byn"},
                     {"Country", "Sverige"},
                     {"Email", "a@example.se"}});
             Notice(a, 2, "RESI", {{"PostalCode", "12345"}, {"Country", "Sverige"}});
             Notice(a, 3, "PHOT", {{"MediaTitle", "Porträtt"}});
         },
         {"1 NAME Karl|1 _EMAIL karl.berg|0 @I1@ INDI",
          "1 RESI|2 ADDR c/o Berg|3 CONT Storgatan 5|3 ADR1 c/o Berg|3 ADR2 Storgatan 5|3 CITY Byn|3 POST "
          "12345|3 CTRY Sverige|2 _EMAIL a@example.se|1 RESI|2 ADDR 12345|3 POST 12345|3 CTRY Sverige|1 "
          "_PHOT|2 OBJE|3 TITL Porträtt"},
         {"3 CONT 12345 Byn", "3 CONT Sverige", "3 CONT a@example.se", "1 ADDR"},
         ""},
        {"every address shape in a form a reader keeps whole: a street alone and one of many pieces without "
         "structured lines, a street with a comma, a post office with a comma, a post office alone, a "
         "country alone, a street equal to its post office, the owner's lines; a street of more pieces than "
         "ADR1 and ADR2 hold beside a post office stands whole on them, with the reader's warning",
         GedcomExporter::kUtf8,
         true,
         [&] {
             Db().Execute(
                 "UPDATE VemoVariables SET OwnerName = 'Denis', OwnerAddress = '149 Kimrose Lane' || "
                 "char(13, "
                 "10) || 'Broadview Heights, Ohio 44147-1258' || char(13, 10) || 'Internet Email address:  "
                 "ah189@cleveland.freenet.edu', OwnerPostalCode = NULL, OwnerPostOffice = NULL, OwnerCountry "
                 "= NULL, OwnerEmail = NULL");
             const int a = Person("Anna", "Berg", "F");
             Notice(a, 1, "RESI", {{"Address", "Storgatan 5"}});
             Notice(a, 2, "RESI",
                    {{"Address", "Box 12, Storgatan 5\r\nLgh 1102"},
                     {"PostalCode", "123 45"},
                     {"PostOffice", "Byn"}});
             Notice(a, 3, "RESI", {{"PostOffice", "Gainesville, TX"}, {"Country", "USA"}});
             Notice(a, 4, "RESI", {{"PostOffice", "Uppsala"}});
             Notice(a, 5, "RESI", {{"Country", "Sverige"}});
             Notice(a, 6, "RESI", {{"Address", "Lund"}, {"PostOffice", "Lund"}});
             Notice(a, 7, "RESI", {{"PostOffice", "A, B, C"}, {"PostalCode", "123"}});
             Notice(a, 8, "RESI", {{"Address", "Gamla v\u00E4gen 3, Berga, Lilla Mon, Norra"}});
             Notice(a, 9, "RESI",
                    {{"Address", "Box 12, Storgatan 5, Lgh 3\r\nAnnex"}, {"PostOffice", "Byn"}});
             Notice(a, 10, "RESI",
                    {{"Address",
                      "Gamla landsv\u00E4gen mellan byarna 12, Berga g\u00E5rd, Lilla Mon, Norra "
                      "\u00E4ngen"}});
             Notice(a, 11, "RESI",
                    {{"Address", "Byn, 12345, Sverige"},
                     {"PostalCode", "12345"},
                     {"PostOffice", "Byn"},
                     {"Country", "Sverige"}});
         },
         {"1 NAME Denis|1 ADDR 149 Kimrose Lane|2 CONT Broadview Heights, Ohio 44147-1258|2 CONT Internet "
          "Email address:  ah189@cleveland.freenet.edu|0 @I1@ INDI",
          "1 RESI|2 ADDR Storgatan 5|1 RESI|2 ADDR Box 12, Storgatan 5|3 CONT Lgh 1102|3 ADR1 Box 12, "
          "Storgatan 5|3 ADR2 Lgh 1102|3 CITY Byn|3 POST 123 45|1 RESI|2 ADDR Gainesville, TX|3 CITY "
          "Gainesville|3 STAE TX|3 CTRY USA|1 RESI|2 ADDR Uppsala|3 CITY Uppsala|1 RESI|2 ADDR Sverige|3 "
          "CTRY Sverige|1 RESI|2 ADDR Lund|3 ADR1 Lund|3 CITY Lund|1 RESI|2 ADDR 123|3 CITY A|3 STAE B, C|3 "
          "POST 123",
          // A long street line is cut as any text is.
          "1 RESI|2 ADDR Gamla v\u00E4gen 3, Berga, Lilla Mon, Norra|1 RESI|2 ADDR Box 12, Storgatan 5, Lgh "
          "3|3 CONT Annex|3 ADR1 Box 12, Storgatan 5, Lgh 3|3 ADR2 Annex|3 CITY Byn|1 RESI|2 ADDR Gamla "
          "landsv\u00E4gen mellan byarna 12, Berga g\u00E5rd, Lilla Mon,|3 CONC  Norra \u00E4ngen|1 RESI",
          // Every piece a part holds: the first still stands on ADR1, as a street beside parts always does.
          "2 ADDR Byn, 12345, Sverige|3 ADR1 Byn|3 CITY Byn|3 POST 12345|3 CTRY Sverige"},
         {"3 ADR3", "3 CONT 123 45 Byn", "2 ADDR"},
         "",
         {"Box 12, Storgatan 5,Lgh 1102", "Box 12, Storgatan 5, Lgh 3,Annex"}},
        {"the code page set writes typographic quotes as plain ones",
         GedcomExporter::kCodePage,
         true,
         [&] { Person("Anna \u2018Nan\u2019", "\u201CBerg\u201D", "F"); },
         {"1 NAME Anna 'Nan'/\"Berg\"/"},
         {},
         "4 tecken som andra program kan tappa i den valda teckenuppsättningen"},
        {"the code page set writes the other signs it has only among its control bytes as plain ones and "
         "counts them",
         GedcomExporter::kCodePage,
         true,
         [&] {
             Notice(Person("Anna", "Berg", "F"), 1, "OCCU",
                    {{"Description",
                      "1\u20132 \u2014 \u2026 5\u20AC \u0153\u0152 \u0160\u0161\u017D\u017E\u0178 "
                      "\u2020\u2021\u2022\u2122 \u201Aq\u201E \u2039x\u203A \u0192\u02C6\u02DC\u2030"}});
         },
         {"1 OCCU 1-2 -- ... 5EUR oeOE SsZzY +++*(TM) ,q\" <x> f^~o/oo"},
         {},
         "23 tecken som andra program kan tappa i den valda teckenuppsättningen (som – … € œ) skrevs med "
         "enkla motsvarigheter"},
        {"the ANSEL set writes the signs it lacks as the code page's plain ones and counts them, and those "
         "it has (the euro sign, the ligatures, letters with a caron) in ANSEL",
         GedcomExporter::kAnsel,
         true,
         [&] {
             Notice(
                 Person("Anna", "Berg", "F"), 1, "OCCU",
                 {{"Description", "1\u20132 \u2014 \u2026 5\u20AC \u0153\u0160 \u201Eq\u201D \u2022\u2122"}});
         },
         {"1 OCCU 1-2 -- ... 5\xC8 \xB6\xE9S \"q\" *(TM)"},
         {},
         "7 tecken som den valda teckenuppsättningen saknar (som – … „ ™) skrevs med enkla motsvarigheter"},
        // Last: the notices' description keeps numbers as numbers from here on.
        {"texts stored otherwise than as texts: a blob goes as its bytes, a number in a column of no text "
         "type as SQLite's text of it; null and an empty text are alike no value",
         GedcomExporter::kUtf8,
         true,
         [&] {
             testing_support::RedeclareColumn(Db(), "Notices", "Description", "MEMO");
             const int a = Person("Anna", "Berg", "F"), b = Person("Eva", "Ek", "F");
             Db().Execute("UPDATE Units SET Givenname = X'C3856B65', Prefix = '' WHERE UnitId = ?", {a});
             Db().Execute("UPDATE Units SET Givenname = X'41C3', Postfix = 1e20 WHERE UnitId = ?", {b});
             Notice(a, 1, "MILT", {{"Description", "1900"}});
             Notice(a, 2, "MILT", {{"Description", "1e20"}});
             Notice(a, 3, "MILT", {{"Description", "1.5"}});
             Notice(a, 4, "MILT", {{"Description", ""}});
             Notice(a, 5, "MILT", {});
             Notice(a, 6, "OCCU", {{"Place", "x"}});
             Db().Execute("UPDATE Notices SET Place = X'C3857465', NoteText = X'41C3' WHERE Tag = 'OCCU'");
             // Texts the export reads as wide texts: a marriage's types and an adoption's place and note.
             const int h = Person("Per", "Berg", "M"), c = Person("Olle", "Berg", "M");
             Relation("MARR", h, a, 1, 1);
             Relation("CHIL", c, h, 1, 1, "adopted");
             Db().Execute(
                 "UPDATE Relations SET BeginType = X'C3856B', EndType = X'41C3', EndPlace = 'Lund' WHERE Tag "
                 "= 'MARR'");
             Notice(c, 1, "ADOP", {{"Place", "x"}});
             Db().Execute("UPDATE Notices SET Place = X'C385626F', NoteText = X'41C3' WHERE Tag = 'ADOP'");
         },
         {"1 NAME \xC3\x85ke/Berg/|1 SEX F|1 _MILT 1900|1 _MILT 1.0e+20|1 _MILT 1.5|1 _MILT|1 _MILT|1 OCCU|2 "
          "PLAC \xC3\x85te|2 NOTE A\xC3|1 FAMS @F1@",
          "1 NAME /Ek/1.0e+20",
          // The adoption notice as stored; the adoption read as text, its note of no UTF-8 as nothing.
          "1 ADOP|2 PLAC \xC3\x85"
          "bo|2 NOTE A\xC3|1 ADOP|2 PLAC \xC3\x85"
          "bo|2 FAMC @F2@|3 ADOP HUSB",
          "0 @F1@ FAM|1 MARR|2 TYPE \xC3\x85k|1 DIV|2 PLAC Lund|1 HUSB @I3@"},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"Units", "Notices", "Relations"})
            Db().Execute(wxString("DELETE FROM ") + table);
        Db().Execute("DELETE FROM sqlite_sequence WHERE name IN ('Units', 'Relations', 'Notices')");
        c.build();
        const size_t messagesBefore = uiScope->Messages().size();
        ASSERT_EQ(Export(c.charset, c.keepMarkup), GedcomExporter::Result::Written);
        // The file's lines joined with "|", in the file's own bytes.
        std::string bytes = Bytes();
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
            bytes.erase(0, 3);
        std::string joined = "|";
        for (char ch : bytes)
            if (ch != '\r')
                joined += ch == '\n' ? '|' : ch;
        for (const char* line : c.lines)
            EXPECT_NE(joined.find("|" + std::string(line) + "|"), std::string::npos) << line << "\n"
                                                                                     << joined;
        for (const char* line : c.absent)
            EXPECT_EQ(joined.find("|" + std::string(line) + "|"), std::string::npos) << line;
        std::vector<std::string> lost;
        EXPECT_EQ(address_forms::Warned(bytes, lost), c.warned);
        EXPECT_EQ(lost, std::vector<std::string>());
        testing_support::ExpectLastMessage(uiScope.Script(), messagesBefore, c.message);
    }
}

TEST_F(GedcomExport, SavedQueryIsReplacedAndFollowsThePersonSet) {
    Db().Execute("DROP VIEW zzGedExport");
    Db().Execute("CREATE VIEW ZZGEDEXPORT AS SELECT 1 AS FamilyId");
    const int a = Person("A", "X", "M"), b = Person("B", "X", "F");
    Relation("MARR", a, b, 1, 1);
    Db().Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Set')");
    Db().Execute(wxString::Format("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, %d)", a));
    ASSERT_EQ(Export(GedcomExporter::kUtf8, true, 7), GedcomExporter::Result::Written);
    wxString sql =
        Db().QueryValue("SELECT sql FROM sqlite_master WHERE name = 'zzGedExport' COLLATE NOCASE").AsString();
    EXPECT_NE(sql.Find("ViewId = 7"), wxNOT_FOUND);
    EXPECT_TRUE(Has(Lines(), "0 @I1@ INDI"));
    EXPECT_FALSE(Has(Lines(), "0 @I2@ INDI"));
    ASSERT_EQ(Export(), GedcomExporter::Result::Written);
    sql =
        Db().QueryValue("SELECT sql FROM sqlite_master WHERE name = 'zzGedExport' COLLATE NOCASE").AsString();
    EXPECT_EQ(sql.Find("ViewId"), wxNOT_FOUND);
    EXPECT_TRUE(Has(Lines(), "1 MARR"));
    // The same person set again: the query the last export made is left as it is, the schema unchanged.
    const int schema = Db().QueryValue("PRAGMA schema_version").AsInt();
    GedcomExporter again(Db());
    again.m_nCharset = GedcomExporter::kUtf8;
    ASSERT_EQ(again.Run(target), GedcomExporter::Result::Written);
    EXPECT_EQ(Db().QueryValue("PRAGMA schema_version").AsInt(), schema);
    EXPECT_TRUE(Has(Lines(), "1 MARR"));
}

// Also while threads make the blocks ahead of the writer: they stop with it, and the file is the one the
// calling thread alone writes.
TEST_F(GedcomExport, CancelStopsPersonsButFinishesTheFile) {
    {
        db::Transaction t(Db());
        for (int i = 0; i < 600; ++i)
            Person("P", "Q", "M");
        t.Commit();
    }
    std::string alone;
    for (const int t : {1, 4}) {
        SCOPED_TRACE(t);
        threads = t;
        unitsPerBlock = 5;
        progress = testing_support::RecordingProgress();
        // The first look is at the pass's start, the second at the first person, the third at the sixth.
        progress.stopWhen = [this] { return progress.looks >= 3; };
        ASSERT_EQ(Export(), GedcomExporter::Result::Written);
        EXPECT_TRUE(cancelled);
        const std::vector<wxString> lines = Lines();
        EXPECT_TRUE(Has(lines, "0 @I6@ INDI"));
        EXPECT_FALSE(Has(lines, "0 @I7@ INDI"));
        EXPECT_EQ(lines.back(), "0 TRLR");
        EXPECT_EQ(personThreads, t == 1 ? 0 : t);
        if (t == 1)
            alone = Bytes();
        else
            EXPECT_EQ(Bytes(), alone);
    }
}

// A control character other than tab (BEL, BS, ESC, SOH, STX, US, ...) is written as a blank in any text, as
// a line end is in a text of one line: readers drop such characters without a word. Each is counted with the
// line ends. The shared table's rows as places and as notes, in UTF-8 and in the code page.
TEST_F(GedcomExport, ControlCharactersAreWrittenAsBlanksAndCounted) {
    // The line ends a note keeps as its CONT lines: CR, LF and CR LF.
    const auto breaks = [](std::string_view text) {
        int n = 0;
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\r' || text[at] == '\n') {
                ++n;
                at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
            }
        }
        return n;
    };
    int blanks = 0;
    std::vector<std::pair<int, std::string>> places;
    for (const auto& row : testing_support::kLineEndCases) {
        const int p = Person("P", "Q", "M");
        Notice(p, 1, "BIRT", {{"Place", row.text}});
        Notice(p, 2, "NOTE", {{"NoteText", row.text}});
        std::string place = row.blanked;
        for (char& ch : place)
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
                ch = ' ';
        places.emplace_back(p, place);
        blanks += 2 * (row.lineEnds + row.controls) - breaks(row.text);
    }
    for (const int charset : {GedcomExporter::kUtf8, GedcomExporter::kCodePage}) {
        SCOPED_TRACE(charset);
        ASSERT_EQ(Export(charset), GedcomExporter::Result::Written);
        EXPECT_EQ(blanked, blanks);
        const std::string bytes = Bytes();
        const std::string terminator = charset == GedcomExporter::kUtf8 ? "\n" : "\r\n";
        for (size_t at = 0, next; at < bytes.size(); at = next + terminator.size()) {
            next = std::min(bytes.find(terminator, at), bytes.size());
            const std::string line = bytes.substr(at, next - at);
            EXPECT_TRUE(std::ranges::none_of(line, [](char ch) {
                return static_cast<unsigned char>(ch) < 0x20 && ch != '\t';
            })) << line;
            for (const char* end : testing_support::kLineEndBytes)
                EXPECT_TRUE(charset != GedcomExporter::kUtf8 || line.find(end) == std::string::npos) << line;
        }
        if (charset == GedcomExporter::kUtf8) {
            for (const auto& [person, place] : places)
                EXPECT_TRUE(
                    Has(Record(wxString::Format("0 @I%d@ INDI", person)), "2 PLAC " + U(place.c_str())))
                    << place;
        }
    }
}

// The person records are made in blocks of unit ids, on threads with connections of their own; the file does
// not tell how: in every character set the same bytes and picture list as the calling thread alone makes.
TEST_F(GedcomExport, BlocksOnThreadsWriteTheSameFile) {
    bench::GenerateFamilies(dbPath, 300, 4);
    Db().Execute("UPDATE VemoVariables SET mediapath = 'bilder'");
    const int a = Person("Åsa", "Öhman", "F"), b = Person("Erik", "Lund", "M"),
              c = Person("Ivan", "Lund", "M");
    Relation("MARR", b, a, 1, 1);
    Relation("CHIL", c, b, 1, 1, "adopted");
    Relation("CHIL", c, a, 1, 1, "adopted");
    Notice(a, 1, "_PHOT", {{"MediaFilename", "åsa.jpg"}, {"MediaTitle", "Åsa"}});
    Notice(a, 2, "RESI", {{"Address", "Storgatan 5"}, {"PostalCode", "12345"}, {"PostOffice", "Byn"}});
    Notice(c, 1, "ADOP", {{"Place", "Lund"}, {"FromDate", "19010203"}});
    Notice(c, 2, "RESI", {{"Place", "Lund\r\nSkåne"}, {"PostOffice", "Byn\nNorr"}});
    Db().Execute("INSERT INTO Sources (SourceNote) VALUES ('Kyrkbok')");
    Db().Execute(
        "UPDATE Notices SET SourceId = (SELECT max(SourceId) FROM Sources), SourceText = 's. 5' "
        "WHERE NoticeId % 7 = 0");
    for (const int charset :
         {GedcomExporter::kCodePage, GedcomExporter::kAnsel, GedcomExporter::kUtf8, GedcomExporter::kUtf16}) {
        SCOPED_TRACE(charset);
        threads = 1;
        unitsPerBlock = 1 << 30;
        ASSERT_EQ(Export(charset), GedcomExporter::Result::Written);
        const std::string alone = Bytes();
        const wxString alonePictures = pictures;
        EXPECT_EQ(blanked, 2);
        threads = 4;
        unitsPerBlock = 7;
        ASSERT_EQ(Export(charset), GedcomExporter::Result::Written);
        EXPECT_EQ(personThreads, 4);
        EXPECT_EQ(Bytes(), alone);
        EXPECT_EQ(pictures, alonePictures);
        EXPECT_EQ(blanked, 2);
        EXPECT_NE(pictures.Find(U("åsa.jpg")), wxNOT_FOUND);
    }
}

// Dates and names are made from the stored bytes where they allow it and through wxString otherwise (letters
// beyond ASCII in a date, bytes that are no UTF-8 in a name): either way a line says what the text functions
// make of the stored values.
TEST_F(GedcomExport, DatesAndNamesAsTheTextFunctionsMake) {
    const struct {
        const char *prefix, *from, *to;
    } dates[] = {
        {"abt", "190003", ""},
        {"Bet", "1900", "1910"},
        {"bet", "1900", ""},
        {"FROM", "19000101", "1905"},
        {"to", "1900", "1901"},
        {"", "19000300", ""},
        {"", "19000003", ""},
        {"", "190000", ""},
        {"from", "19500500", "19600000"},
        {"", "1900031x", ""},
        {"ABT", "190013", ""},
        {"ab", "1900", ""},
        {"", "12345", ""},
        {"", "ÅÅÅÅ03", ""},
        {"ınt", "1900", ""},
        {"fromto", "1900", ""},
        {"", "{x}y", ""},
        {"EST", "20000229", "x"},
        {"", "00000101", ""},
        {"FROM", "1900", "0000"},
        {"ÅBT", "195013", ""},
        {"", "", "1900"},
        {"ABT", "", ""},
        {"bet", "", "1977"},
        {"", " 1950", ""},
        {"FROM", "195O ", "1960"},
    };
    const int p = Person("P", "Q", "M");
    int row = 0;
    for (const auto& d : dates)
        Notice(p, ++row, "BIRT", {{"FromDatePrefix", d.prefix}, {"FromDate", d.from}, {"ToDate", d.to}});
    const int plain = Person("Karl Johan", U("Åberg"), "M"), broken = Person("A", "B", "F");
    Db().Execute("UPDATE Units SET Prefix = 'von', Postfix = ? WHERE UnitId = ?", {U("d.ä."), plain});
    Db().Execute(
        "UPDATE Units SET Givenname = CAST(x'41C3' AS TEXT), Prefix = CAST(x'80' AS TEXT) "
        "WHERE UnitId = ?",
        {broken});
    ASSERT_EQ(Export(), GedcomExporter::Result::Written);
    std::vector<wxString> expected;
    for (const auto& d : dates)
        if (const wxString phrase = FormatGedcomDate(U(d.prefix), U(d.from), U(d.to)); !phrase.empty())
            expected.push_back("2 DATE " + phrase);
    std::vector<wxString> written;
    for (const wxString& line : Record(wxString::Format("0 @I%d@ INDI", p))) {
        if (line.StartsWith("2 DATE")) {
            written.push_back(line);
            EXPECT_TRUE(line.StartsWith("2 DATE ") && line.length() > 7 && line.Last() != ' ') << line;
            // A year 0000 stays in the stored date's phrase: no date of the file says the year 0.
            if (!line.StartsWith("2 DATE (")) {
                EXPECT_FALSE(line.StartsWith("2 DATE 0 ") || line.Contains(" 0 ") || line.Contains("0000"))
                    << line;
            }
        }
    }
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(Has(Record(wxString::Format("0 @I%d@ INDI", plain)),
                    "1 NAME " + FormatGedcomName("von", "Karl Johan", U("Åberg"), U("d.ä."))));
    EXPECT_TRUE(Has(Record(wxString::Format("0 @I%d@ INDI", broken)), "1 NAME /B/"));
}

// The dialog's run on a worker thread builds the family tables itself, with the job's progress: "Avbryt" in
// that phase ends the export with no file made and the previous tables kept; during the persons it stops
// them while the families and the trailer are still written.
TEST_F(GedcomExport, RunOnAWorkerStopsWhereAsked) {
    for (int i = 0; i < 600; ++i)
        Person("P", "Q", i % 2 ? "F" : "M");
    Relation("MARR", 1, 2, 1, 1);
    // The tables' build shows six percents (10 to 80, then 0 for the next phase); the persons come after. A
    // stop seen before the tables are written keeps the previous ones; one seen while they are written no
    // longer does, but still ends the export.
    const struct {
        int stopAfter;
        bool file, allPersons, tablesKept;
    } cases[] = {
        {0, true, true, false}, {1, false, false, true}, {5, false, false, false}, {7, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAfter);
        if (wxFileExists(target))
            wxRemoveFile(target);
        Db().Execute("DELETE FROM WorkFamily");
        Db().Execute("UPDATE VemoVariables SET WorkFamilyDate = '2001-02-03 04:05:06'");
        testing_support::StopAfterSteps job;
        job.stopAfter = c.stopAfter;
        GedcomExportRun run;
        run.m_pConnection = &Db();
        run.m_strTarget = target;
        run.m_nCharset = GedcomExporter::kUtf8;
        RepoWorker worker;
        worker.Start(job, [&](JobProgress& progress) { run.Run(progress); });
        worker.Join();
        EXPECT_EQ(job.m_nStatus, RepoThread::kFinished);
        EXPECT_EQ(run.m_bStopped, !c.file);
        EXPECT_EQ(
            Db().QueryValue("SELECT WorkFamilyDate FROM VemoVariables").AsString() == "2001-02-03 04:05:06",
            c.tablesKept);
        EXPECT_EQ(Db().QueryValue("SELECT count(*) FROM WorkFamily").AsInt() == 0, c.tablesKept);
        wxArrayString files;
        wxDir::GetAllFiles(home.Path(), &files, "ut.ged*", wxDIR_FILES);
        if (!c.file) {
            EXPECT_TRUE(files.empty()) << files.size();
            continue;
        }
        EXPECT_EQ(files.size(), 1u);
        EXPECT_EQ(run.m_result, GedcomExporter::Result::Written);
        const std::vector<wxString> lines = Lines();
        EXPECT_EQ(Has(lines, "0 @I600@ INDI"), c.allPersons);
        EXPECT_TRUE(Has(lines, "0 @F1@ FAM"));
        EXPECT_EQ(lines.back(), "0 TRLR");
        if (c.allPersons) {
            EXPECT_EQ(job.m_nPercent, 100);
        }
    }
    EXPECT_TRUE(uiScope->Messages().empty());
}

// The progress of an export that asks to stop once k persons are in the file. The persons' pass shows a
// percent as it begins and one after each person's lines went to the file (a file of fewer than 100 persons
// changes the percent at each), and looks for a stop before each. Only what it shows once the export's
// temporary file exists counts, not the family tables' steps before.
class StopAfterPersons : public testing_support::RecordingProgress {
public:
    StopAfterPersons(const wxString& target, long long persons) : m_target(target), m_persons(persons) {
        stopWhen = [this] { return Begun() && m_shown >= m_persons; };
    }
    void SetPercent(int percent) override {
        RecordingProgress::SetPercent(percent);
        m_shown += Begun();
    }

private:
    bool Begun() {
        if (!m_begun) {
            const wxFileName name(m_target);
            wxArrayString files;
            wxDir::GetAllFiles(name.GetPath(), &files, "." + name.GetFullName() + ".*",
                               wxDIR_FILES | wxDIR_HIDDEN);
            m_begun = !files.empty();
        }
        return m_begun;
    }
    const wxString m_target;
    const long long m_persons;
    long long m_shown = 0;
    bool m_begun = false;
};

// A GEDCOM file's lines read for their links: the records by id ("@I1@") with their lines, in the file's
// order, and the pointers, each with the id of the record it stands in.
struct FileLinks {
    struct Record {
        wxString id, tag;
        std::vector<wxString> lines;
    };
    std::vector<Record> records;
    std::map<wxString, size_t> byId;
    std::vector<std::pair<wxString, wxString>> pointers;  // (record, pointer)

    explicit FileLinks(const std::vector<wxString>& lines) {
        for (const wxString& line : lines) {
            const wxString level = line.BeforeFirst(' '), rest = line.AfterFirst(' ');
            if (level == "0") {
                const bool named = rest.StartsWith("@");
                records.push_back(
                    {named ? rest.BeforeFirst(' ') : wxString(), named ? rest.AfterFirst(' ') : rest, {}});
                if (named)
                    byId[records.back().id] = records.size() - 1;
            }
            if (records.empty())
                continue;
            records.back().lines.push_back(line);
            // A value that is one "@...@" whole is a pointer; an "@@" is an "@" of a text.
            const wxString value = rest.AfterFirst(' ');
            if (level != "0" && value.length() > 2 && value.StartsWith("@") && value.EndsWith("@") &&
                value.Mid(1, value.length() - 2).Find('@') == wxNOT_FOUND)
                pointers.push_back({records.back().id, value});
        }
    }
    std::vector<wxString> Ids(const wxString& tag) const {
        std::vector<wxString> ids;
        for (const Record& r : records)
            if (r.tag == tag)
                ids.push_back(r.id);
        return ids;
    }
    const Record* Find(const wxString& id) const {
        const auto at = byId.find(id);
        return at == byId.end() ? nullptr : &records[at->second];
    }
    // The pointers that name no record of the file.
    std::vector<std::string> Unresolved() const {
        std::vector<std::string> out;
        for (const auto& [in, to] : pointers)
            if (!Find(to))
                out.push_back((in + " -> " + to).utf8_string());
        return out;
    }
    // The records no other record points to: only the header and the trailer, which have no id, stand so
    // in a file of no loose ends.
    std::vector<std::string> Unpointed() const {
        std::set<wxString> pointed;
        for (const auto& [in, to] : pointers)
            if (in != to)
                pointed.insert(to);
        std::vector<std::string> out;
        for (const Record& r : records)
            if (!r.id.empty() && !pointed.count(r.id))
                out.push_back(r.id.utf8_string());
        return out;
    }
    // The HUSB, WIFE and CHIL lines of a family record.
    static int Members(const Record& family) {
        return static_cast<int>(
            std::count_if(family.lines.begin(), family.lines.end(), [](const wxString& l) {
                return l.StartsWith("1 HUSB ") || l.StartsWith("1 WIFE ") || l.StartsWith("1 CHIL ");
            }));
    }
};

// Avbryt among the persons leaves a file of the persons written so far that stands on its own: each of their
// records as a whole run writes it, every pointer naming a record of the file and every record pointed to,
// a family none of whose persons was written left out, the persons not written left out of the families
// written, and a source cited only by persons not written left out; the export counts what it left out. A
// stop before the first person leaves the earlier file as it was; one after the last cut nothing, and the
// file is the whole run's. Of the whole database and of a person set; families of two, of one parent, of an
// adoption, and the adoptions' families of their own where the tables hold no adoptive children.
TEST_F(GedcomExport, AStopAmongThePersonsWritesNoPointerToAPersonNotWritten) {
    Db().Execute("INSERT INTO Sources (SourceId, SourceNote) VALUES (1, 'Kyrkbok'), (2, 'Bouppteckning')");
    const int karl = Person("Karl", "Berg", "M"), anna = Person("Anna", "Berg", "F"),
              eva = Person("Eva", "Berg", "F"), per = Person("Per", "Lund", "M"),
              nils = Person("Nils", "Ek", "M"), olle = Person("Olle", "Lund", "M"),
              sven = Person("Sven", "Ek", "M"), maja = Person("Maja", "Ek", "F"),
              lisa = Person("Lisa", "Berg", "F"), tor = Person("Tor", "Ek", "M");
    Relation("MARR", karl, anna, 1, 1);
    Relation("CHIL", eva, karl, 1, 1);
    Relation("CHIL", eva, anna, 1, 1);
    Relation("CHIL", olle, per, 1, 1);  // a father alone
    Relation("MARR", sven, maja, 1, 1);
    Relation("CHIL", tor, sven, 1, 1);
    Relation("CHIL", tor, maja, 1, 1);
    Relation("CHIL", lisa, karl, 1, 2, "adopted");  // by the couple
    Relation("CHIL", lisa, anna, 1, 2, "adopted");
    Relation("CHIL", nils, maja, 1, 2, "adopted");  // by the wife alone, who comes after him
    Notice(karl, 1, "BIRT", {{"FromDate", "18700102"}});
    Db().Execute("UPDATE Notices SET SourceId = 1, SourceText = 's. 4' WHERE UnitId = ?", {karl});
    Notice(maja, 1, "BIRT", {{"FromDate", "18750304"}});
    Db().Execute("UPDATE Notices SET SourceId = 2, SourceText = 's. 9' WHERE UnitId = ?", {maja});
    Db().Execute("INSERT INTO Views (ViewId, Description) VALUES (3, 'Bergs och Lunds')");
    for (const int member : {karl, anna, eva, per, olle, lisa})
        Db().Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (3, ?)", {member});

    const std::string earlier = "0 HEAD\n0 TRLR\n";
    const auto run = [&](int viewId, bool adoptionsInTables, JobProgress* job) {
        FamilyTables(Db()).Build(adoptionsInTables, viewId, nullptr);
        GedcomExporter exporter(Db());
        exporter.m_nCharset = GedcomExporter::kUtf8;
        exporter.m_nViewId = viewId;
        exporter.m_nThreads = threads;
        exporter.m_nUnitsPerBlock = 3;  // blocks of three ids: a stop within a block and between two
        exporter.m_pProgress = job;
        const GedcomExporter::Result result = exporter.Run(target);
        return std::make_pair(result, GedcomCut{exporter.GetTotalPersonCount(), exporter.GetFamiliesLeftOut(),
                                                exporter.GetPointersLeftOut()});
    };
    const struct {
        const char* name;
        int viewId;
        bool adoptionsInTables;
        long long stopAfter;
        std::vector<const char*> absent;  // besides what the checks of every row find
    } cases[] = {
        {"before the first", 0, true, 0, {}},
        {"after the first", 0, true, 1, {"1 WIFE @I2@", "1 CHIL @I3@", "0 @S2@ SOUR"}},
        {"among them", 0, true, 5, {"1 CHIL @I6@", "1 CHIL @I9@", "1 HUSB @I7@", "0 @S2@ SOUR"}},
        {"among them, adoptions in families of their own", 0, false, 5, {"1 WIFE @I8@", "0 @S2@ SOUR"}},
        {"after the last", 0, true, 10, {}},
        {"a set, before the first", 3, true, 0, {}},
        {"a set, after the first", 3, true, 1, {"1 WIFE @I2@", "1 CHIL @I3@"}},
        {"a set, among them", 3, true, 4, {"1 CHIL @I6@", "1 CHIL @I9@"}},
        {"a set, after the last", 3, true, 6, {}},
    };
    for (const int t : {1, 3}) {
        threads = t;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (t == 1 ? "" : ", on threads"));
            ASSERT_EQ(run(c.viewId, c.adoptionsInTables, nullptr).first, GedcomExporter::Result::Written);
            const std::string whole = Bytes();
            const std::vector<wxString> wholeLines = Lines();
            const FileLinks all(wholeLines);
            const std::vector<wxString> persons = all.Ids("INDI");
            ASSERT_GE(persons.size(), static_cast<size_t>(c.stopAfter));

            std::ofstream(target.utf8_string(), std::ios::binary | std::ios::trunc) << earlier;
            StopAfterPersons job(target, c.stopAfter);
            const auto [result, cut] = run(c.viewId, c.adoptionsInTables, &job);
            EXPECT_EQ(cut.totalPersons, static_cast<long long>(persons.size()));
            if (c.stopAfter == 0) {
                EXPECT_EQ(result, GedcomExporter::Result::Stopped);
                EXPECT_EQ(Bytes(), earlier);
                continue;
            }
            ASSERT_EQ(result, GedcomExporter::Result::Written);
            if (c.stopAfter == static_cast<long long>(persons.size())) {
                EXPECT_EQ(Bytes(), whole);
                EXPECT_EQ(cut.familiesLeftOut + cut.pointersLeftOut, 0);
                continue;
            }
            const std::vector<wxString> lines = Lines();
            const FileLinks file(lines);
            EXPECT_EQ(file.Ids("INDI"),
                      std::vector<wxString>(persons.begin(), persons.begin() + c.stopAfter));
            for (const wxString& id : file.Ids("INDI"))
                EXPECT_EQ(file.Find(id)->lines, all.Find(id)->lines) << id;
            EXPECT_EQ(file.Unresolved(), std::vector<std::string>());
            EXPECT_EQ(file.Unpointed(), std::vector<std::string>());
            EXPECT_EQ(lines.back(), "0 TRLR");
            // What the whole file has more in its families is what the export counted as left out.
            long long pointersLeftOut = 0;
            for (const wxString& id : file.Ids("FAM")) {
                ASSERT_TRUE(all.Find(id)) << id;
                pointersLeftOut += FileLinks::Members(*all.Find(id)) - FileLinks::Members(*file.Find(id));
            }
            EXPECT_EQ(cut.familiesLeftOut,
                      static_cast<long long>(all.Ids("FAM").size() - file.Ids("FAM").size()));
            EXPECT_EQ(cut.pointersLeftOut, pointersLeftOut);
            EXPECT_GT(cut.familiesLeftOut + cut.pointersLeftOut, 0);
            for (const char* line : c.absent) {
                EXPECT_TRUE(Has(wholeLines, U(line))) << line;
                EXPECT_FALSE(Has(lines, U(line))) << line;
            }
        }
    }
}

// The run says a stop in its closing line and in the program's log: the persons written of how many, and
// what it left out with the persons not written; a stop before the first person that no file was written
// (the earlier one is as it was); a stop after the last nothing, as no person was left out.
TEST_F(GedcomExport, TheClosingLineAndTheLogSayThatTheExportWasStopped) {
    const int karl = Person("Karl", "Berg", "M"), anna = Person("Anna", "Berg", "F"),
              eva = Person("Eva", "Berg", "F");
    Person("Per", "Lund", "M");
    const int sven = Person("Sven", "Ek", "M"), maja = Person("Maja", "Ek", "F");
    Relation("MARR", karl, anna, 1, 1);
    Relation("CHIL", eva, karl, 1, 1);
    Relation("CHIL", eva, anna, 1, 1);
    Relation("MARR", sven, maja, 1, 1);
    const wxString log = home.File("Pelloran.log");
    const std::string earlier = "0 HEAD\n0 TRLR\n";
    const struct {
        long long stopAfter;
        const char* closing;  // %s: the file
        bool file;
    } cases[] = {
        {0, "Exporten avbröts innan någon person skrevs: GEDCOM filen %s skrevs inte.", false},
        {1,
         "Exporten avbröts: 1 av 6 personer och 1 familjer skrevs i GEDCOM filen %s.\n1 familjer utan någon "
         "skriven person och 2 hänvisningar till personer som inte skrevs lämnades ute.",
         true},
        {4,
         "Exporten avbröts: 4 av 6 personer och 1 familjer skrevs i GEDCOM filen %s.\n1 familjer utan någon "
         "skriven person och 0 hänvisningar till personer som inte skrevs lämnades ute.",
         true},
        {6, "GEDCOM filen %s skrevs: 6 personer och 2 familjer.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAfter);
        std::ofstream(target.utf8_string(), std::ios::binary | std::ios::trunc) << earlier;
        if (wxFileExists(log))
            wxRemoveFile(log);
        SetLogFile(log);
        GedcomExportRun run;
        run.m_pConnection = &Db();
        run.m_strTarget = target;
        run.m_nCharset = GedcomExporter::kUtf8;
        StopAfterPersons job(target, c.stopAfter);
        run.Run(job);
        SetLogFile("");
        EXPECT_EQ(run.m_bStopped, !c.file);
        const wxString closing = wxString::Format(U(c.closing), target);
        EXPECT_EQ(run.ClosingText().utf8_string(), closing.utf8_string());
        wxString line = closing;
        line.Replace("\n", " ");
        const std::string logged = testing_support::ReadFileBytes(log);
        EXPECT_EQ(logged.find(line.utf8_string() + "\n") != std::string::npos, c.stopAfter < 6) << logged;
        EXPECT_EQ(logged.find("avbröts") == std::string::npos, c.stopAfter == 6) << logged;
        if (!c.file)
            EXPECT_EQ(Bytes(), earlier);
        else
            EXPECT_EQ(FileLinks(Lines()).Ids("INDI").size(), static_cast<size_t>(c.stopAfter));
    }
    EXPECT_TRUE(uiScope->Messages().empty());
}

// The export rebuilds the family tables of what it writes; the descendant tables numbered in them stay
// numbered where their families are built again, and the closing line names those that are not (here the
// families outside the exported set).
TEST_F(GedcomExport, TheRunKeepsTheNumberedTablesAndItsClosingLineSaysWhatWasLost) {
    const int father = Person("Karl", "Berg", "M"), mother = Person("Anna", "Berg", "F"),
              son = Person("Per", "Berg", "M"), wife = Person("Eva", "Ek", "F"),
              grandchild = Person("Bo", "Berg", "M");
    Relation("MARR", father, mother, 1, 1);
    Relation("MARR", son, wife, 1, 1);
    for (const auto& [child, parent] :
         {std::pair{son, father}, {son, mother}, {grandchild, son}, {grandchild, wife}})
        Relation("CHIL", child, parent, 1, 1);
    FamilyTables(Db()).Build(true, 0, nullptr);
    ASSERT_EQ(DescendantTables(Db()).Number(father, "M", 0, 1, 99, 0, nullptr), 2);
    const auto numbers = [this] {
        return Db()
            .QueryValue(
                "SELECT group_concat(FatherId || '=' || TableNumber, ' ') FROM (SELECT * FROM WorkFamily "
                "WHERE TableNumber IS NOT NULL ORDER BY TableNumber)")
            .AsString();
    };
    const wxString before = numbers();
    GedcomExportRun run;
    run.m_pConnection = &Db();
    run.m_strTarget = target;
    run.m_nCharset = GedcomExporter::kUtf8;
    testing_support::RecordingProgress progress;
    run.Run(progress);
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_EQ(numbers(), before);
    EXPECT_TRUE(run.m_lostTables.empty());
    EXPECT_EQ(
        GedcomClosingText(target, run.m_nPersons, run.m_nFamilies, run.m_lostTables, run.m_nBlankedLineEnds),
        wxString::Format(wxString::FromUTF8("GEDCOM filen %s skrevs: 5 personer och 2 familjer."), target));

    // A set without the son's family: its table cannot be kept, and the closing line says which.
    Db().Execute("INSERT INTO Views (ViewId, Description) VALUES (3, 'Föräldrar')");
    Db().Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (3, ?), (3, ?), (3, ?)",
                 {father, mother, son});
    run.m_nViewId = 3;
    run.Run(progress);
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_EQ(run.m_lostTables, std::vector<int>{2});
    EXPECT_EQ(numbers(), wxString::Format("%d=1", father));
    EXPECT_NE(
        GedcomClosingText(target, run.m_nPersons, run.m_nFamilies, run.m_lostTables, run.m_nBlankedLineEnds)
            .Find(wxString::FromUTF8("1 numrerade ättlingstabeller kunde inte behållas, eftersom deras "
                                     "familjer inte finns i de nya familjetabellerna: 2.")),
        wxNOT_FOUND);
    EXPECT_TRUE(uiScope->Messages().empty());
}

// A line end of a text of one line, and a control character, is written as a blank: the closing line counts
// them, and so does the program's log; an export without one says nothing of them.
TEST_F(GedcomExport, TheClosingLineAndTheLogCountTheLineEndsWrittenAsBlanks) {
    const int anna = Person("Anna", "Berg", "F");
    Notice(anna, 1, "BIRT", {{"Place", "Lund"}});
    GedcomExportRun run;
    run.m_pConnection = &Db();
    run.m_strTarget = target;
    run.m_nCharset = GedcomExporter::kCodePage;
    const wxString log = home.File("Pelloran.log");
    SetLogFile(log);
    run.Run(progress);
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_EQ(run.m_nBlankedLineEnds, 0);
    EXPECT_EQ(
        GedcomClosingText(target, run.m_nPersons, run.m_nFamilies, run.m_lostTables, run.m_nBlankedLineEnds),
        wxString::Format(U("GEDCOM filen %s skrevs: 1 personer och 0 familjer."), target));

    Db().Execute(
        U("UPDATE Notices SET Place = 'Lund' || char(13, 10) || 'Skåne' || char(13) || 'Sverige' || "
          "char(27) || '!'"));
    run.Run(progress);
    SetLogFile("");
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_NE(Bytes().find("2 PLAC Lund Sk\xE5ne Sverige !\r\n"), std::string::npos);
    EXPECT_EQ(run.m_nBlankedLineEnds, 3);
    const wxString counted =
        U("3 radbyten i texter som GEDCOM skriver på en rad (som orter, namn och typer) och styrtecken "
          "skrevs som mellanslag.");
    EXPECT_EQ(
        GedcomClosingText(target, run.m_nPersons, run.m_nFamilies, run.m_lostTables, run.m_nBlankedLineEnds),
        wxString::Format(U("GEDCOM filen %s skrevs: 1 personer och 0 familjer.\n"), target) + counted);
    // The log has the family tables' lines too: one line of the export's own, of the second run alone.
    const std::string logged = testing_support::ReadFileBytes(log);
    const std::string line = "GEDCOM filen " + target.utf8_string() + ": " + counted.utf8_string() + "\n";
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find("radbyten"), logged.rfind("radbyten")) << logged;
}

// A stored date that no GEDCOM date can say whole is written as a date phrase holding the stored date, its
// good year kept beside the one that does not read: the closing line counts such dates, and so does the
// program's log; an export without one says nothing of them.
TEST_F(GedcomExport, TheClosingLineAndTheLogCountTheDatesWrittenAsPhrases) {
    const int anna = Person("Anna", "Berg", "F"), karl = Person("Karl", "Berg", "M");
    Notice(anna, 1, "BIRT", {{"FromDatePrefix", "BET"}, {"FromDate", "1975"}, {"ToDate", "1977"}});
    Relation("MARR", karl, anna, 1, 1);
    Db().Execute("UPDATE Relations SET EndType = 'DIV', EndFromDate = '1980'");
    GedcomExportRun run;
    run.m_pConnection = &Db();
    run.m_strTarget = target;
    run.m_nCharset = GedcomExporter::kUtf8;
    const wxString log = home.File("Pelloran.log");
    SetLogFile(log);
    run.Run(progress);
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_TRUE(Has(Lines(), "2 DATE BET 1975 AND 1977"));
    EXPECT_EQ(run.m_nDatePhrases, 0);
    const wxString closing =
        wxString::Format(U("GEDCOM filen %s skrevs: 2 personer och 1 familjer."), target);
    EXPECT_EQ(GedcomClosingText(target, run.m_nPersons, run.m_nFamilies, run.m_lostTables,
                                run.m_nBlankedLineEnds, run.m_nDatePhrases),
              closing);

    Db().Execute("UPDATE Notices SET FromDate = '0000'");
    Db().Execute("UPDATE Relations SET EndFromDate = '198013'");
    run.Run(progress);
    SetLogFile("");
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_TRUE(Has(Record("0 @I1@ INDI"), "2 DATE (BET 0000 AND 1977)"));
    EXPECT_TRUE(Has(Record("0 @F1@ FAM"), "2 DATE (198013)"));
    EXPECT_EQ(run.m_nDatePhrases, 2);
    const wxString counted =
        U("2 datum som GEDCOM inte kan skriva som datum (som år 0000 eller månad 13) skrevs som text inom "
          "parentes.");
    EXPECT_EQ(GedcomClosingText(target, run.m_nPersons, run.m_nFamilies, run.m_lostTables,
                                run.m_nBlankedLineEnds, run.m_nDatePhrases),
              closing + "\n" + counted);
    const std::string logged = testing_support::ReadFileBytes(log);
    const std::string line = "GEDCOM filen " + target.utf8_string() + ": " + counted.utf8_string() + "\n";
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find("inom parentes"), logged.rfind("inom parentes")) << logged;

    // A date without its from-date (a row of the SQL console or of an older database) is no less written
    // and counted, and a marriage's end of no type is written for such a date alone.
    Db().Execute("UPDATE Notices SET FromDate = NULL");
    Db().Execute("UPDATE Relations SET EndType = NULL, EndFromDate = NULL, EndToDate = '1980'");
    run.Run(progress);
    ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
    EXPECT_TRUE(Has(Record("0 @I1@ INDI"), "2 DATE (BET  AND 1977)"));
    const std::vector<wxString> family = Record("0 @F1@ FAM");
    EXPECT_TRUE(Has(family, "1 DIV") && Has(family, "2 DATE ( AND 1980)"));
    EXPECT_EQ(run.m_nDatePhrases, 2);
}

TEST_F(GedcomExport, FailuresLeaveTheTargetAsItWas) {
    // A folder that is not there: reported with its reason, nothing made.
    target = home.File("saknas") + "/ut.ged";
    EXPECT_EQ(Export(), GedcomExporter::Result::NotOpened);
    ASSERT_FALSE(uiScope->Messages().empty());
    EXPECT_NE(uiScope->Messages().back().text.Find("saknas"), wxNOT_FOUND);
    EXPECT_NE(uiScope->Messages().back().text.Find("Mappen finns inte"), wxNOT_FOUND);

    // A database error half-way: the earlier file stays untouched. Also when it comes while the persons'
    // records are made on other threads (here the notices of the second block of persons cannot be read):
    // the threads stop and the error is reported as any other.
    target = home.File("gammal.ged");
    std::ofstream(target.utf8_string(), std::ios::binary) << "old";
    for (int i = 0; i < 6; ++i)
        Notice(Person("A", "B", "M"), 1, "BIRT", {{"FromDate", "1900"}});
    Db().Execute("ALTER TABLE Notices RENAME TO NoticesRead");
    Db().Execute(
        "CREATE VIEW Notices AS SELECT * FROM NoticesRead WHERE UnitId < 3 OR abs(-9223372036854775807 - 1) "
        "> 0");
    for (const int t : {1, 3}) {
        SCOPED_TRACE(t);
        threads = t;
        unitsPerBlock = 2;
        const size_t shown = uiScope->Messages().size();
        EXPECT_EQ(Export(), GedcomExporter::Result::Failed);
        EXPECT_EQ(uiScope->Messages().size(), shown + 1);
        EXPECT_EQ(Bytes(), "old");
    }
    Db().Execute("DROP VIEW Notices");
    Db().Execute("ALTER TABLE NoticesRead RENAME TO Notices");
    FamilyTables(Db()).Build(true, 0, nullptr);
    Db().Execute("DROP TABLE WorkFamilyRelation");
    GedcomExporter exporter(Db());
    EXPECT_EQ(exporter.Run(target), GedcomExporter::Result::Failed);
    EXPECT_EQ(Bytes(), "old");
}

TEST_F(GedcomExport, RoundTripThroughTheImporter) {
    const int karl = Person("Karl Johan", "Berg", "M");
    const int anna = Person("Anna", U("Ström"), "F");
    const int eva = Person("Eva", "Berg", "F");
    const int lisa = Person("Lisa", "Berg", "F");
    Relation("MARR", karl, anna, 1, 1);
    Db().Execute("UPDATE Relations SET BeginFromDate = '19000305', BeginPlace = 'Byn' WHERE Tag = 'MARR'");
    Relation("CHIL", eva, karl, 1, 1);
    Relation("CHIL", eva, anna, 1, 1);
    Relation("CHIL", lisa, karl, 1, 2, "adopted");
    Relation("CHIL", lisa, anna, 1, 2, "adopted");
    Db().Execute("INSERT INTO Sources (SourceId, SourceNote) VALUES (1, 'Kyrkbok')");
    Notice(karl, 1, "BIRT", {{"FromDate", "18700102"}, {"Place", U("Åby")}, {"SourceText", "s. 4"}});
    Db().Execute("UPDATE Notices SET SourceId = 1");
    Notice(karl, 2, "OCCU", {{"Description", "Smed"}});
    Notice(anna, 1, "DEAT", {{"FromDatePrefix", "ABT"}, {"FromDate", "1950"}});
    Notice(anna, 2, "NOTE", {{"NoteText", U("Första raden\r\nandra")}});

    for (int charset :
         {GedcomExporter::kCodePage, GedcomExporter::kAnsel, GedcomExporter::kUtf8, GedcomExporter::kUtf16}) {
        SCOPED_TRACE(charset);
        ASSERT_EQ(Export(charset), GedcomExporter::Result::Written);
        const wxString back = home.File(wxString::Format("tillbaka%d.plb", charset));
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), back));
        db::Connection c;
        c.Open(back);
        GedcomImporter importer(c, target, home.File("tillbaka.log"));
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        auto text = [&](const char* sql) { return c.QueryValue(sql).AsString(); };
        EXPECT_EQ(text("SELECT group_concat(Givenname || '/' || Surname || '/' || Sex, ',') FROM "
                       "(SELECT * FROM Units ORDER BY UnitId)"),
                  U("Karl Johan/Berg/M,Anna/Ström/F,Eva/Berg/F,Lisa/Berg/F"));
        EXPECT_EQ(text("SELECT FromDate || Place FROM Notices WHERE Tag = 'BIRT'"), U("18700102Åby"));
        EXPECT_EQ(text("SELECT S.SourceNote || '|' || ifnull(N.SourceText, '') FROM Notices N JOIN Sources S "
                       "ON N.SourceId = S.SourceId WHERE N.Tag = 'BIRT'"),
                  "Kyrkbok|s. 4");
        EXPECT_EQ(text("SELECT Description FROM Notices WHERE Tag = 'OCCU'"), "Smed");
        EXPECT_EQ(text("SELECT FromDatePrefix || FromDate FROM Notices WHERE Tag = 'DEAT'"), "ABT1950");
        EXPECT_EQ(text("SELECT NoteText FROM Notices WHERE Tag = 'NOTE'"), U("Första raden\r\nandra"));
        EXPECT_EQ(text("SELECT BeginFromDate || BeginPlace FROM Relations WHERE Tag = 'MARR'"),
                  "19000305Byn");
        EXPECT_EQ(
            text("SELECT group_concat(UnitIdA || '-' || UnitIdB || '-' || ifnull(Description, ''), ',') FROM "
                 "(SELECT * FROM Relations WHERE Tag = 'CHIL' ORDER BY UnitIdA, UnitIdB)"),
            "3-1-,3-2-,4-1-adopted,4-2-adopted");
    }
}

}  // namespace
