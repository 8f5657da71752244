/*
 * Loads type tables from text files into the application object's arrays and checks what the
 * lookup functions answer from them. A file passes through LoadTypesFile, which picks the columns
 * for the report language, and ends up as tab-separated definition lines, "key|text" report texts
 * and "code|name" languages. The lookups take no table as argument but read the arrays of the
 * living CPelloraniaApp, so an application object has to exist first. The report language must be
 * set before a load, because the choice of column is made while loading.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/PelloraniaApp.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "tests/common/TestSupport.h"

namespace {

// Copies the array into a vector so that a whole table can be compared with a braced list in one
// expectation.
std::vector<wxString> Entries(const wxArrayString& a) {
    return std::vector<wxString>(a.begin(), a.end());
}

class TypeTable : public ::testing::Test {
protected:
    // Declared first because path is built from it and because members are destroyed in reverse
    // order: the application object goes before its temporary home does.
    testing_support::TempHome home;
    CPelloraniaApp app;
    wxString path = home.File("Types.txt");

    // Into the application's tables, which are the ones the lookups answer from.
    bool LoadFile(const wxString& file) {
        // The three arrays are filled in place. The language is read at this moment, so a test
        // that changes m_strLanguage has to load again to see other names.
        return LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                             file);
    }
    // The stream is closed before LoadFile opens the same path. The file stays there, so a test
    // can call LoadFile(path) again in another language without writing it anew.
    bool Load(const std::string& utf8) {
        std::ofstream(path.utf8_string(), std::ios::binary) << utf8;
        return LoadFile(path);
    }
};

// The first line names the columns, with the languages from the fifth on. The literal for "Född"
// is split after \xB6 because a hex escape takes in all hex digits that follow, and the two
// letters d would count as such.
const char* const kThreeLanguages =
    "Table\tTag\tKind\tRule\tSE\tFI\tEN\n"
    "Units\tINDI\t\t\tPerson\tHenkil\xC3\xB6\tPerson\n"
    "Notices\tBIRT\tINDI\tINESSIIVI\tF\xC3\xB6"
    "dd\tSyntynyt\tBorn\n"
    "text\tINESSIIVI\t\t\ti\t\tin\n"
    "text\tlanguage\t\t\tSvenska\tSuomi\tEnglish\n"
    "Relations\tMARR\tINDI\t\t\"Gift\"\tVihitty\tMarried\n";

TEST_F(TypeTable, ReadsDefinitionsTextsAndLanguagesInTheReportLanguage) {
    // Lower case on purpose: the column is headed FI and must still be found.
    app.m_strLanguage = "fi";
    ASSERT_TRUE(Load(kThreeLanguages));
    // Report language FI, program language SE; without a TEXT column field 6 repeats field 4.
    EXPECT_EQ(Entries(app.m_tagDefinitions),
              (std::vector<wxString>{
                  wxString::FromUTF8("Units\tINDI\t\t\tHenkilö\tPerson\tHenkilö"),
                  "Notices\tBIRT\tINDI\tINESSIIVI\tSyntynyt\t" + wxString::FromUTF8("Född") + "\tSyntynyt",
                  "Relations\tMARR\tINDI\t\tVihitty\tGift\tVihitty"}));
    // The Finnish column of INESSIIVI is empty, yet the entry is kept with nothing after the bar.
    // The lookup below can then answer with an empty text, where an unknown key would come back as
    // itself.
    EXPECT_EQ(Entries(app.m_reportTexts), (std::vector<wxString>{"INESSIIVI|", "language|Suomi"}));
    // The codes come from the column headings and the names from the text line "language", paired
    // column by column.
    EXPECT_EQ(Entries(app.m_languages), (std::vector<wxString>{"SE|Svenska", "FI|Suomi", "EN|English"}));
    EXPECT_EQ(GetTagReportName("BIRT", "INDI"), "Syntynyt");
    // The program name is field 5, here the Swedish "Gift". The quotes around it in the file are
    // gone.
    EXPECT_EQ(GetTagProgramName("MARR", "INDI"), "Gift");
    EXPECT_EQ(GetReportText("INESSIIVI"), "");

    app.m_strLanguage = "EN";
    ASSERT_TRUE(LoadFile(path));
    // Lookups take the first matching line, so "Born" shows that the second load replaced the
    // Finnish lines instead of adding new ones after them.
    EXPECT_EQ(GetTagReportName("BIRT"), "Born");
    EXPECT_EQ(GetReportText("language"), "English");
}

TEST_F(TypeTable, TextColumnAndMissingReportLanguage) {
    app.m_strLanguage = "SE";
    ASSERT_TRUE(
        Load("Table\tTag\tKind\tRule\tSE\tTEXT\n"
             "Notices\tOCCU\tINDI\t\tYrke\tTitel och yrke\n"
             "Notices\tNOTE\tINDI\t\tNotis\t\n"));
    // SE is both report and program language here, so fields 4 and 5 are equal, and field 6 comes
    // from the TEXT column.
    EXPECT_EQ(app.m_tagDefinitions[0], "Notices\tOCCU\tINDI\t\tYrke\tYrke\tTitel och yrke");
    EXPECT_EQ(GetTagText("OCCU", "INDI"), "Titel och yrke");
    EXPECT_EQ(GetTagText("NOTE", "INDI"), "Notis");  // empty text column falls back to field 4

    // The file has no DE column. The load still succeeds and field 4 is filled from the SE column.
    app.m_strLanguage = "DE";
    ASSERT_TRUE(LoadFile(path));
    EXPECT_EQ(app.m_tagDefinitions[0], "Notices\tOCCU\tINDI\t\tYrke\tYrke\tTitel och yrke");
}

// The second table line gives SV, FI and GB, which pair with the names of the TEXT line; the codes
// of the first one are dropped. The column after them, Notes, has no name in the TEXT line and
// yields no language. "table", "TEXT" and "Language" are recognised in other letter cases than in
// the data above.
TEST_F(TypeTable, LanguagesComeFromTheLastTableLine) {
    ASSERT_TRUE(
        Load("Kind\tTag\tSub\tRule\tSE\n"
             "table\tcodes\tx\tSE\tFI\tEN\tNotes\n"
             "table\tcodes\tlonger\tSV\tFI\tGB\tNotes\n"
             "TEXT\tLanguage\tx\tSvenska\tSuomi\tEnglish\n"));
    EXPECT_EQ(Entries(app.m_languages), (std::vector<wxString>{"SV|Svenska", "FI|Suomi", "GB|English"}));
    // Table lines are definition lines too; text lines are not.
    EXPECT_EQ(app.m_tagDefinitions.size(), 2u);
}

TEST_F(TypeTable, AMissingFileOrOneThatIsNoFileLeavesTheTablesAsTheyWere) {
    // Entries from before the failed loads. A load that cleared the tables before it had checked
    // the file would lose them.
    app.m_tagDefinitions.Add("Units\tINDI\t\t\tPerson\tPerson\tPerson");
    app.m_languages.Add("SE|Svenska");
    EXPECT_FALSE(LoadFile(home.File("none.txt")));
    // A pipe would keep the start waiting for a writer.
    ASSERT_EQ(::mkfifo(home.File("pipe.txt").utf8_str(), 0644), 0);
    EXPECT_FALSE(LoadFile(home.File("pipe.txt")));
    EXPECT_EQ(app.m_tagDefinitions.size(), 1u);
    EXPECT_EQ(app.m_languages.size(), 1u);
}

TEST_F(TypeTable, LookupsTakeTheFirstMatchingLineWithTheirFallbacks) {
    // The lines are built to compete: the first is BIRT for another sub type, the second matches
    // INDI but has an empty field 4, and the third is the next match with all its fields filled.
    for (const char* line : {
             "Notices\tBIRT\tFARM\t\tFarm birth\tFarm\t",
             "notices\tbirt\tINDI\t\t\tFödd\t",
             "Notices\tBIRT\tINDI\tINESSIIVI\tFödd (andra)\tFödd 2\tEgen",
             "Relations\tMARR\tINDI\t\tGift\tGift\t",
             "Units\tFARM\tA gård\t\tGård\tGård\t",
         })
        app.m_tagDefinitions.Add(wxString::FromUTF8(line));
    app.m_reportTexts.Add("Father|Far");
    app.m_reportTexts.Add("Father|Fader");
    app.m_reportTexts.Add("Fat|F");
    app.m_reportTexts.Add("a|b|c");

    // An empty sub type matches any line, so the FARM line wins by coming first. Kind and tag are
    // compared without regard to case.
    EXPECT_EQ(GetTypeDefinitionField("NOTICES", "", "Birt", 4), "Farm birth");
    // An empty field sends the search on to the following lines of the same tag.
    EXPECT_EQ(GetTypeDefinitionField("Notices", "indi", "BIRT", 4), wxString::FromUTF8("Född (andra)"));
    // A negative field number gives the same answer as field 4.
    EXPECT_EQ(GetTypeDefinitionField("Notices", "INDI", "BIRT", -1), wxString::FromUTF8("Född (andra)"));
    // Column 6 falls back to field 4 of the first matching line, empty or not.
    EXPECT_EQ(GetTypeDefinitionField("Notices", "INDI", "BIRT", 6), "");
    // Field 6 of the FARM line is empty, so its own field 4 answers.
    EXPECT_EQ(GetTypeDefinitionField("Notices", "FARM", "BIRT", 6), "Farm birth");
    // The search goes on for field 3 too: it is empty in the second line and found in the third.
    EXPECT_EQ(GetTypeDefinitionField("Notices", "INDI", "BIRT", 3), "INESSIIVI");
    EXPECT_EQ(GetTypeDefinitionField("Notices", "INDI", "DEAT", 4), "");
    EXPECT_EQ(GetTypeDefinitionField("units", "", "FARM", 2), wxString::FromUTF8("A gård"));
    EXPECT_EQ(GetTagReportName("MARR", "INDI"), "Gift");
    EXPECT_EQ(GetTagReportName("marr", "INDI"), "");  // only the exact MARR is a relation tag
    // The first of two equal keys counts, and the shorter key "Fat" is not mistaken for this one.
    EXPECT_EQ(GetReportText("Father"), "Far");
    // Report text keys are compared with their case, and a key that is not found is returned
    // unchanged.
    EXPECT_EQ(GetReportText("FATHER"), "FATHER");
    // A key may itself hold a bar: the entry "a|b|c" answers to "a|b" with "c".
    EXPECT_EQ(GetReportText("a|b"), "c");

    // Tables changed by hand are indexed again.
    app.m_tagDefinitions.Insert(wxString::FromUTF8("Notices\tDEAT\tINDI\t\tDöd\tDöd\t"), 0);
    EXPECT_EQ(GetTypeDefinitionField("Notices", "INDI", "DEAT", 4), wxString::FromUTF8("Död"));
    // Overwriting an entry leaves the array at four entries, and the test asks for a new index
    // before it looks the key up. The insertion above is followed by no such call.
    app.m_reportTexts[1] = "Mother|Mor";
    InvalidateTypeTableIndex();
    EXPECT_EQ(GetReportText("Mother"), "Mor");
}

// Every tag and report text key the program looks up, in each language of the shipped file.
TEST_F(TypeTable, ShippedFileHoldsEveryTagAndTextTheProgramLooksUp) {
    const wxString shipped = testing_support::BuildDataDir() + "/Types.txt";
    // Pairs such as FATHER and Father are both listed because the lookup tells them apart; each
    // needs an entry of its own.
    const char* const textKeys[] = {
        "ANC_HEADER",
        "ANCHEADER",
        "TABLE",
        "ANC_CONTINUE",
        "T",
        "SUBJECT",
        "ANCESTOR",
        "FATHER",
        "MOTHER",
        "FARFAR",
        "FARMOR",
        "MORFAR",
        "MORMOR",
        "ANC_JOINED",
        "Father",
        "Mother",
        "SPOUSE",
        "Chil",
        "Chils",
        "AdoptiveFather",
        "AdoptiveMother",
        "AdoptedChild",
        "ABT",
        "CAL",
        "EST",
        "BEF",
        "AFT",
        "FROM",
        "TO",
        "BET",
        "AND",
        "language",
        // Source lines of GEDCOM files read into a source text.
        "TITL",
        "AUTH",
        "PUBL",
        "PAGE",
        "TEXT",
        "DATA",
        "DATE",
        "PLAC",
        "NOTE",
        "ABBR",
        "REPO",
        "CALN",
        "QUAY",
    };
    const char* const personTags[] = {"NAME", "BIRT", "CHR",  "BAPM", "DEAT", "BURI", "CREM", "ADOP",
                                      "BARM", "BASM", "BLES", "CHRA", "CONF", "FCOM", "ORDN", "NATU",
                                      "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD", "RETI", "EVEN",
                                      "RESI", "CAST", "DSCR", "EDUC", "NATI", "NCHI", "NMR",  "OCCU",
                                      "PROP", "RELI", "SSN",  "TITL", "PHOT", "NOTE"};
    for (const char* language : {"SE", "FI", "EN"}) {
        app.m_strLanguage = language;
        ASSERT_TRUE(LoadFile(shipped)) << shipped;
        EXPECT_EQ(Entries(app.m_languages), (std::vector<wxString>{"SE|Svenska", "FI|Suomi", "EN|English"}));
        std::vector<wxString> keys(std::begin(textKeys), std::end(textKeys));
        for (const char* tag : personTags) {
            EXPECT_NE(GetTagReportName(tag, "INDI"), "") << tag << " " << language;
            EXPECT_NE(GetTagProgramName(tag, "INDI"), "") << tag << " " << language;
            // Field 3 of a notice names a report text, so a rule found here joins the keys checked
            // below. A tag without a rule adds nothing.
            const wxString rule = GetTypeDefinitionField("Notices", "INDI", tag, 3);
            if (!rule.empty())
                keys.push_back(rule);
        }
        for (const wxString& key : keys) {
            // The array is searched directly because GetReportText cannot show a gap: it returns
            // an unknown key as its own text.
            bool found = false;
            for (const wxString& entry : app.m_reportTexts)
                found = found || entry.StartsWith(key + "|");
            EXPECT_TRUE(found) << "report text " << key << " in " << language;
        }
        EXPECT_NE(GetTagReportName("MARR", "INDI"), "");
        EXPECT_NE(GetTypeDefinitionField("Relations", "", "CHIL", 4), "");
        EXPECT_NE(GetTypeDefinitionField("units", "", "INDI", 5), "");
        // The other unit types carry their list-icon letter A to D.
        int otherUnits = 0;
        for (const wxString& line : app.m_tagDefinitions) {
            if (GetDelimitedField(line, 0, "\t").CmpNoCase("units") != 0 ||
                GetDelimitedField(line, 1, "\t") == "INDI")
                continue;
            ++otherUnits;
            const wxString letter = GetDelimitedField(line, 2, "\t").Left(1);
            // An empty letter sorts before "A", so a line without a letter fails here as well.
            EXPECT_TRUE(letter >= "A" && letter <= "D") << line;
            EXPECT_NE(GetDelimitedField(line, 5, "\t"), "") << line;
        }
        // The exact count also keeps the loop from passing when it has found no unit lines.
        EXPECT_EQ(otherUnits, 4);
    }
    // Report texts distinguish the spelling of a key.
    app.m_strLanguage = "SE";
    ASSERT_TRUE(LoadFile(shipped));
    EXPECT_EQ(GetReportText("Father"), "Far");
    EXPECT_EQ(GetReportText("ABT"), "omkring");
}

// The lookups read the tables and the language where the application object keeps them, and let go of
// them when it goes.
TEST(ReportVocabulary, LookupsFollowTheApplicationObject) {
    {
        CPelloraniaApp app;
        app.m_reportTexts.Add("Father|Far");
        app.m_tagDefinitions.Add("Notices\tBIRT\tINDI\t\tBorn\tBorn\t");
        app.m_strLanguage = "FI";
        EXPECT_EQ(GetReportText("Father"), "Far");
        EXPECT_EQ(GetTypeDefinitionLines().size(), 1u);
        EXPECT_EQ(GetReportLanguage(), "FI");
        app.m_strLanguage = "EN";
        EXPECT_EQ(GetReportLanguage(), "EN");
    }
    // With no application object the lookups act as on empty tables: the key comes back as its own
    // text, and there are no lines and no language.
    EXPECT_EQ(GetReportText("Father"), "Father");
    EXPECT_TRUE(GetTypeDefinitionLines().empty());
    EXPECT_EQ(GetReportLanguage(), "");
}

}  // namespace
