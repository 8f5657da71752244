// The descendant-tables report: the numbers of spouses and children, the references to the parents' tables
// and to a spouse's other tables, a spouse's parents and grandparents, the children's own tables and
// marriages, a female subject's side, numbering damaged before the tables page kept one subject to a number;
// the range of a run, its cancel, also within the table of a couple married many times, and its documents
// valid by raport.xsd and made into clean HTML by the default stylesheets, also for a founder of a real
// family file. Each case runs on a fixture of tests/fixtures/descendants or a generated GEDCOM file.
#include <gtest/gtest.h>

#include <mutex>
#include <libxml/parser.h>
#include <wx/filefn.h>

#include "bench/GeneratedFiles.h"
#include "core/RepoThread.h"
#include "core/TypeTable.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "gedcom/GedcomImporter.h"
#include "platform/Process.h"
#include "platform/StringTable.h"
#include "reports/ReportRun.h"
#include "reports/XmlReports.h"
#include "tests/common/RecordingProgress.h"
#include "tests/reports/ReportChecks.h"
#include "tests/reports/ReportFixture.h"

namespace {

using testing_support::HtmlProblems;
using testing_support::NoLauncher;
using testing_support::ReadFileBytes;
using testing_support::SchemaProblems;

class DescendantReportTest : public testing_support::ReportFixture {
protected:
    DescendantReportTest() {
        InstallLauncher(std::make_unique<NoLauncher>());
        settings.SetString("reportformat", "transformation", "");
    }
    ~DescendantReportTest() override {
        xmlFreeDoc(m_doc);
        InstallLauncher(nullptr);
    }

    void Empty() {
        db.Execute(
            "DELETE FROM Notices; DELETE FROM Relations; DELETE FROM Units; DELETE FROM WorkFamily; "
            "DELETE FROM WorkFamilyRelation;");
    }
    void Load(const char* fixture) {
        Empty();
        db.Execute(wxString::FromUTF8(
            ReadFileBytes(testing_support::FixturePath(wxString("descendants/") + fixture))));
        db.Execute(testing_support::kMainAndSubNotices);
    }
    void Ancestors(int parents, int grandparents) {
        SetGroupOption("ancestor", "parents", parents);
        SetGroupOption("ancestor", "grandparents", grandparents);
    }

    // The report of tables first to last without a stylesheet; true when it wrote its XML, which is then
    // parsed and checked against the schema.
    bool Run(int first, int last, JobProgress* job = nullptr) {
        std::mutex lock;
        RepoThread own;
        own.m_pLock = &lock;
        if (wxFileExists(home.File("tavlor.xml")))
            wxRemoveFile(home.File("tavlor.xml"));
        XmlReports reports(&db, databasePath, environment);
        const bool written =
            reports.CreateDescendantReport(home.File("tavlor.html"), first, last, job ? job : &own);
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
        if (!wxFileExists(home.File("tavlor.xml")))
            return false;
        m_doc = xmlReadFile(home.File("tavlor.xml").utf8_str(), nullptr, XML_PARSE_NONET);
        EXPECT_EQ(SchemaProblems(home.File("tavlor.xml")), "");
        return written && m_doc;
    }

    std::string Values(const char* path) const { return testing_support::XPathValues(m_doc, path); }

    // The page of tables first to last through the default stylesheet of the language; empty when the run
    // wrote nothing. The settings are left without a stylesheet.
    std::string Styled(int first, int last, const char* language) {
        const wxString stylesheet =
            testing_support::BuildDataDir() + "/Utskrift_med_ram." + language + ".xsl";
        settings.SetString("reportformat", "transformation", stylesheet);
        environment.language = language;
        std::mutex lock;
        RepoThread job;
        job.m_pLock = &lock;
        XmlReports styled(&db, databasePath, environment);
        const bool written = styled.CreateDescendantReport(home.File("tavlor.html"), first, last, &job);
        settings.SetString("reportformat", "transformation", "");
        return written ? ReadFileBytes(home.File("tavlor.html")) : std::string();
    }

    xmlDoc* m_doc = nullptr;
};

// Each check runs the report of its fixture's tables first to last with the two ancestor settings, and
// compares what the path selects.
struct Check {
    const char* fixture;
    int first, last;
    int parents, grandparents;
    const char* path;
    const char* expected;
};

const Check kChecks[] = {
    // One spouse and every child of that marriage: nothing to tell apart, "0" throughout.
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//table[@number='1']//relation[@type='SPOU']/@number", "0"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//table[@number='1']//relation[@type='CHIL']/@number", "0 0"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//table/section[@type='MAIN']/@gen", "1 2 3 4 5"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//table[@number='5']/section[@type='CHIL']/@gen", "6"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "//table[@number='1']/section/person/relation[@type='SPOU']/event/date/@value", "1850"},
    // A child with its own table: the reference, the sub selection, the name not indexed, no marriages.
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//table[@number='1']//relation[@type='CHIL']/person/@table",
     "2"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//table[@number='1']//person[@unitid='I3']/name/@index", "no"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "//table[@number='1']//person[@unitid='I3']/notices/notice/@tag", "BIRT"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "count(//table[@number='1']//person[@unitid='I3']/relation)",
     "0"},
    // A child without: in full, with its marriage and spouse.
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "//table[@number='1']//person[@unitid='I12']/notices/notice/@tag", "BIRT RESI"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0, "//person[@unitid='I12']/relation[@type='SPOU']/person/@unitid",
     "I13"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "//person[@unitid='I12']/relation[@type='SPOU']/event/date/@value", "1880"},
    // The father is the subject of table 3 and married to the mother: one reference, none for her.
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "//table[@number='4']/section/person/relation[@type='PARE']/person/@sex", "M"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "//table[@number='4']/section/person/relation[@type='PARE']/person/@table", "3"},
    {"a_line_of_five_tables.sql", 1, 5, 0, 0,
     "count(//table[@number='1']/section/person/relation[@type='PARE'])", "0"},

    // Two wives: numbered in the husband's order of marriages, each child with its mother's number.
    {"two_wives.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/person/@unitid", "I3 I2"},
    {"two_wives.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/@number", "1 2"},
    {"two_wives.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/event/date/@value", "1890 1900"},
    {"two_wives.sql", 1, 1, 0, 0, "//relation[@type='CHIL']/person/@unitid", "I4 I5 I6"},
    {"two_wives.sql", 1, 1, 0, 0, "//relation[@type='CHIL']/@number", "1 2 1"},
    {"two_marriages_without_children.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/@number", "0 0"},
    {"two_marriages_without_children.sql", 1, 1, 0, 0, "count(//section[@type='CHIL'])", "0"},

    // A woman: her order of marriages and of children, her husbands, the wife's side of a marriage's texts.
    {"woman_married_twice.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/person/@unitid", "I2 I3"},
    {"woman_married_twice.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/@number", "1 2"},
    {"woman_married_twice.sql", 1, 1, 0, 0, "//relation[@type='CHIL']/person/@unitid", "I4 I5"},
    {"woman_married_twice.sql", 1, 1, 0, 0, "//relation[@type='CHIL']/@number", "1 2"},
    {"woman_married_twice.sql", 1, 1, 0, 0, "//relation[person/@unitid='I3']/event", "1900hon"},

    // A child without a recorded other parent, and one of a parent never married to the subject.
    {"children_of_other_parents.sql", 1, 1, 0, 0, "//relation[@type='SPOU']/@number", "1"},
    {"children_of_other_parents.sql", 1, 1, 0, 0, "//relation[@type='CHIL']/person/@unitid", "I3 I4 I5"},
    {"children_of_other_parents.sql", 1, 1, 0, 0, "//relation[@type='CHIL']/@number", "1"},
    {"children_of_other_parents.sql", 1, 1, 0, 0, "count(//person[@unitid='I4']/relation)", "0"},
    {"children_of_other_parents.sql", 1, 1, 0, 0,
     "//person[@unitid='I5']/relation[@type='PARE']/person/@unitid", "I6"},
    {"children_of_other_parents.sql", 1, 1, 0, 0,
     "//person[@unitid='I5']/relation[@type='PARE']/person/notices/notice/@tag", "BIRT RESI"},

    // A spouse in other tables: the parents' once, her first husband's (above 65,535) once per child.
    {"spouse_in_other_tables.sql", 1, 1, 1, 1, "//relation[@type='SPOU']/person/@tables",
     "5 70000 70000 70000"},
    {"spouse_in_other_tables.sql", 1, 1, 1, 1, "count(//relation[@type='SPOU']/person/relation)", "0"},

    // A spouse in no other table: parents and grandparents as the settings ask.
    {"spouse_ancestors.sql", 1, 1, 0, 1, "count(//relation[@text])", "0"},
    {"spouse_ancestors.sql", 1, 1, 1, 0, "//relation[@type='PARE']/@text", "F M"},
    {"spouse_ancestors.sql", 1, 1, 1, 1, "//person[@unitid='I2']//relation[@type='PARE']/@text",
     "F FF FM M MF MM"},
    {"spouse_ancestors.sql", 1, 1, 1, 1, "//person[@unitid='I2']//relation[@type='PARE']/@unitid",
     "3 5 6 4 7 8"},
    {"spouse_ancestors.sql", 1, 1, 1, 1, "//person[@unitid='I2']//relation[@type='PARE']/person/@sex",
     "M M F F M F"},
    {"spouse_ancestors.sql", 1, 1, 1, 1, "//relation[@text='FM']/person/name/givenname", "Maria"},
    // A spouse that is no person: neither references nor ancestors.
    {"spouse_ancestors.sql", 1, 1, 1, 1, "count(//person[@unitid='I10']/@tables)", "0"},
    {"spouse_ancestors.sql", 1, 1, 1, 1, "count(//person[@unitid='I10']/relation)", "0"},

    // Two subjects under one number: the first family's, on every run. A subject without a family of its
    // own: the subject alone.
    {"damaged_numbering.sql", 1, 2, 0, 0, "//table/@number", "1 2"},
    {"damaged_numbering.sql", 1, 2, 0, 0, "//table[@number='1']/section/person/@unitid", "I1"},
    {"damaged_numbering.sql", 1, 2, 0, 0, "//table[@number='2']/section/person/@unitid", "I6"},
    {"damaged_numbering.sql", 1, 2, 0, 0,
     "count(//table[@number='2']/section | //table[@number='2']//relation)", "1"},
    {"damaged_numbering.sql", 1, 2, 0, 0, "count(//table[@number='2']/section/@gen)", "0"},
};

TEST_F(DescendantReportTest, TablesHoldTheirSpousesChildrenAndReferences) {
    const Check* previous = nullptr;
    for (const Check& check : kChecks) {
        if (!previous || std::string(previous->fixture) != check.fixture || previous->first != check.first ||
            previous->last != check.last || previous->parents != check.parents ||
            previous->grandparents != check.grandparents) {
            Load(check.fixture);
            Ancestors(check.parents, check.grandparents);
            ASSERT_TRUE(Run(check.first, check.last)) << check.fixture;
            previous = &check;
        }
        EXPECT_EQ(Values(check.path), check.expected) << check.fixture << ": " << check.path;
    }
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(DescendantReportTest, TheRangeRunsUpwardAndARangeOfNothingWritesNothing) {
    Load("a_line_of_five_tables.sql");
    RepoThread job;
    ASSERT_TRUE(Run(5, 3, &job));
    EXPECT_EQ(Values("//table/@number"), "5");
    EXPECT_EQ(job.m_nPercent, 0);
    EXPECT_EQ(job.m_nStatus, 5);
    EXPECT_FALSE(job.m_bCancelEnabled);

    RepoThread counted;
    ASSERT_TRUE(Run(2, 4, &counted));
    EXPECT_EQ(Values("//table/@number"), "2 3 4");
    EXPECT_EQ(counted.m_nPercent, 100);

    // Tables 0 to 0 through the run page's runner: no document, and the note says so.
    ReportRun run;
    run.m_pConnection = &db;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kDescendantReport;
    run.m_strPath = home.File("tavlor.html");
    wxRemoveFile(home.File("tavlor.xml"));
    RepoThread none;
    run.Run(none);
    EXPECT_FALSE(wxFileExists(home.File("tavlor.xml")));
    EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_EMPTY));
    EXPECT_TRUE(ReportRun::HasBuilder(kDescendantReport));
}

TEST_F(DescendantReportTest, ACancelEndsTheRunInTheTableInHandWithoutADocument) {
    Load("a_line_of_five_tables.sql");
    // "Avbryt" while table 2 is written: its step is never shown, and the run looks no more.
    testing_support::RecordingProgress cancel;
    int looksAtStop = 0;
    cancel.stopWhen = [&] {
        looksAtStop = cancel.looks;
        return cancel.positions.size() == 1;
    };
    EXPECT_FALSE(Run(1, 5, &cancel));
    EXPECT_EQ(cancel.looks, looksAtStop);
    EXPECT_EQ(cancel.positions, std::vector<long long>{1});
    EXPECT_FALSE(wxFileExists(home.File("tavlor.xml")));
    EXPECT_TRUE(cancel.stopped);
    ASSERT_EQ(cancel.steps.size(), 1u);
    EXPECT_EQ(cancel.steps[0].percent, 0);  // table 1's
    EXPECT_TRUE(cancel.cancelEnabled);      // never turned off on the way out
}

// A stop asked while the table of a couple married many times is written ends the run in that table: its
// step is never shown, no document is written and the run looks no more. The status asks at its second look,
// which a run that looked only between tables would make after the last one. The husband's table and the
// wife's.
TEST_F(DescendantReportTest, AStopAskedWithinTheTableOfACoupleMarriedOftenEndsTheRun) {
    const struct {
        const char* subject;
        const char* sex;
    } cases[] = {{"Arvid", "M"}, {"Bella", "F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        Empty();
        const std::string ged = home.File("par.ged").utf8_string();
        bench::WriteCoupleMarriedOften(ged, 12);
        GedcomImporter importer(db, wxString::FromUTF8(ged), wxString());
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        FamilyTables(db).Build(false, 0, nullptr);
        const int subject =
            db.QueryValue("SELECT UnitId FROM Units WHERE Givenname = ?", {wxString(c.subject)}).AsInt();
        ASSERT_EQ(DescendantTables(db).Number(subject, c.sex, 0, 1, 1000, 0, nullptr), 1);
        ASSERT_TRUE(Run(1, 1));
        EXPECT_EQ(Values("count(//relation[@type='SPOU'])"), "12");

        testing_support::RecordingProgress stop;
        int looksAtStop = 0;
        stop.stopWhen = [&] {
            looksAtStop = stop.looks;
            return stop.looks == 2;
        };
        EXPECT_FALSE(Run(1, 1, &stop));
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(stop.looks, looksAtStop);
        EXPECT_TRUE(stop.positions.empty());
        EXPECT_FALSE(wxFileExists(home.File("tavlor.xml")));
    }
}

TEST_F(DescendantReportTest, AncestorCodesTakeTheFirstLettersOfTheReportLanguage) {
    Load("spouse_ancestors.sql");
    Ancestors(1, 1);
    ASSERT_TRUE(LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, "FI",
                              testing_support::BuildDataDir() + "/Types.txt"));
    const bool written = Run(1, 1);
    LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                  testing_support::BuildDataDir() + "/Types.txt");
    ASSERT_TRUE(written);
    EXPECT_EQ(Values("//person[@unitid='I2']//relation[@type='PARE']/@text"), "I II IÄ Ä ÄI ÄÄ");
}

// An imported divorce holds its GEDCOM tag as the end type: the page prints the report language's word for
// it, never the tag; an end type the user typed is printed as typed.
TEST_F(DescendantReportTest, TheEndOfAMarriageIsPrintedInTheReportLanguageNotAsItsTag) {
    Load("two_wives.sql");
    db.Execute(
        "UPDATE Relations SET EndType = 'DIV', EndFromDate = '1899' WHERE Tag = 'MARR' AND UnitIdB = 3");
    db.Execute("UPDATE Relations SET EndType = 'ANUL' WHERE Tag = 'MARR' AND UnitIdB = 2");
    ASSERT_TRUE(Run(1, 1));
    EXPECT_EQ(Values("count(//event[@type='DIV'])"), "2");
    EXPECT_EQ(Values("//event[@type='DIV']/@text"), "ANUL");

    const struct {
        const char* lang;
        const char* divorced;
        const char* annulled;
    } languages[] = {{"SE", "Skilsmässa", "Äktenskapet ogiltigförklarat"},
                     {"FI", "Avioero", "Avioliitto mitätöity"},
                     {"EN", "Divorced", "Marriage annulled"}};
    for (const auto& language : languages) {
        const std::string html = Styled(1, 1, language.lang);
        ASSERT_FALSE(html.empty()) << language.lang;
        EXPECT_NE(html.find(std::string("<th>") + language.divorced + "</th>"), std::string::npos)
            << language.lang;
        EXPECT_NE(html.find(std::string("<th>") + language.annulled + "</th>"), std::string::npos)
            << language.lang;
        EXPECT_EQ(html.find("<th>DIV</th>"), std::string::npos) << language.lang;
        EXPECT_EQ(html.find("<th>ANUL</th>"), std::string::npos) << language.lang;
    }

    db.Execute("UPDATE Relations SET EndType = 'Skild' WHERE Tag = 'MARR' AND UnitIdB = 3");
    ASSERT_TRUE(Run(1, 1));
    EXPECT_EQ(Values("//event[@type='DIV']/@text"), "Skild ANUL");
}

// The page the default stylesheets make, in the report language of each, is clean HTML and equals what
// xsltproc makes of the XML a run without stylesheet saved. The same for the tables of a founder of a real
// family file, numbered three generations down as the tables page does.
TEST_F(DescendantReportTest, TheDefaultStylesheetsMakeCleanHtmlAndTheSameFromTheSavedXml) {
    ASSERT_FALSE(pf::FindOnPath("xsltproc").empty());
    const auto check = [this](int first, int last, const char* what, std::vector<const char*> parts) {
        ASSERT_TRUE(Run(first, last)) << what;
        // The page's language as HTML names it, and its title with the person of the first table.
        const struct {
            const char* lang;
            const char* title;
        } languages[] = {{"SE", "<html lang=\"sv\"><head>"},
                         {"FI", "<html lang=\"fi\"><head>"},
                         {"EN", "<html lang=\"en\"><head>"}};
        for (const auto& language : languages) {
            const wxString stylesheet =
                testing_support::BuildDataDir() + "/Utskrift_med_ram." + language.lang + ".xsl";
            const std::string html = Styled(first, last, language.lang);
            ASSERT_FALSE(html.empty()) << what << " " << language.lang;
            EXPECT_EQ(HtmlProblems(home.File("tavlor.html")), "") << what << " " << language.lang;
            EXPECT_NE(html.find(language.title), std::string::npos) << what << " " << language.lang;
            for (const char* part : parts)
                EXPECT_NE(html.find(part), std::string::npos) << what << " " << language.lang << ": " << part;
            EXPECT_EQ(
                testing_support::RunXsltproc(stylesheet, home.File("tavlor.xml"), home.File("igen.html"),
                                             "tavlor_files", home.Path() + "/", language.lang),
                0);
            EXPECT_EQ(ReadFileBytes(home.File("igen.html")), html) << what << " " << language.lang;
        }
    };

    Load("a_line_of_five_tables.sql");
    check(1, 5, "line", {"href=\"#t2\"", "href=\"#t3\"", "Britt", "Sven"});
    // A year before 1000 is read without the zero the date value keeps in front of it.
    db.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (1, 9, 'BIRT', '0968')");
    const std::string english = Styled(1, 5, "EN");
    EXPECT_NE(english.find("<title>Descendants: Karl Berg</title>"), std::string::npos);
    EXPECT_NE(english.find("(968)"), std::string::npos);
    EXPECT_EQ(english.find("0968)"), std::string::npos);
    Load("spouse_ancestors.sql");
    Ancestors(1, 1);
    check(1, 1, "ancestors", {"Kerstin", "Brita", "Berga"});

    Empty();
    GedcomImporter importer(db, testing_support::FixturePath("gedcom/royal92.ged"), wxString());
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
    const int last = NumberTablesOfTheFounderWithMostChildren(3);
    ASSERT_GT(last, 3);
    check(1, last, "royal92", {"href=\"#t2\""});
    EXPECT_EQ(Values("count(//table)"), std::to_string(last));
}

}  // namespace
