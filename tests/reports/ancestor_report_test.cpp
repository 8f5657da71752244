// The ancestor report: numbering (father 2n, mother 2n + 1, the father's side first), the order of the
// tables, where a person in several tables is written in full, the settings for spouses and children, the
// generation limit and the 62-generation end of the numbers, and its documents valid by raport.xsd and made
// into clean HTML by the default stylesheets. Each case runs on a fixture of tests/fixtures/ancestors.
#include <gtest/gtest.h>

#include <mutex>
#include <libxml/parser.h>
#include <wx/filefn.h>

#include "core/DataPerson.h"
#include "core/RepoThread.h"
#include "family/PersonLoads.h"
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

class AncestorReportTest : public testing_support::ReportFixture {
protected:
    AncestorReportTest() { InstallLauncher(std::make_unique<NoLauncher>()); }
    ~AncestorReportTest() override {
        xmlFreeDoc(m_doc);
        InstallLauncher(nullptr);
    }

    void Load(const char* fixture) {
        db.Execute(wxString::FromUTF8(
            ReadFileBytes(testing_support::FixturePath(wxString("ancestors/") + fixture))));
        db.Execute(testing_support::kMainAndSubNotices);
    }
    void Include(int spouses, int children) {
        SetGroupOption("ancestor", "spouses", spouses);
        SetGroupOption("ancestor", "children", children);
    }

    // The report of unit 1 without a stylesheet; true when it wrote its XML, which is then parsed.
    bool Run(int generations = 0, JobProgress* job = nullptr) {
        std::mutex lock;
        RepoThread own;
        own.m_pLock = &lock;
        CDataPerson proband;
        LoadPerson(&db, 1, proband, true);
        if (wxFileExists(home.File("anor.xml")))
            wxRemoveFile(home.File("anor.xml"));
        reports = std::make_unique<XmlReports>(&db, databasePath, environment);
        const bool written =
            reports->CreateAncestorReport(home.File("anor.html"), proband, job ? job : &own, generations);
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
        if (wxFileExists(home.File("anor.xml")))
            m_doc = xmlReadFile(home.File("anor.xml").utf8_str(), nullptr, XML_PARSE_NONET);
        return written && m_doc;
    }

    // The string values of what the path selects, in document order, joined by blanks.
    std::string Values(const char* path) const { return testing_support::XPathValues(m_doc, path); }
    std::string Tables() const { return Values("/raport/tables/table/@number"); }
    // The persons of a table's relations of a type, as "unitid:table:tables:full" each, "full" when the
    // main selection of notices was written.
    std::string Relatives(const char* table, const char* type) const {
        const std::string base = std::string("/raport/tables/table[@number='") + table +
                                 "']//relation[@type='" + type + "']/person";
        std::string out;
        const int count = std::stoi(Values(("count(" + base + ")").c_str()));
        for (int i = 1; i <= count; ++i) {
            const std::string one = "(" + base + ")[" + std::to_string(i) + "]";
            out += (out.empty() ? "" : " ") + Values((one + "/@unitid").c_str()) + ":" +
                   Values((one + "/@table").c_str()) + ":" + Values((one + "/@tables").c_str()) + ":" +
                   (Values((one + "/notices/notice[@tag='RESI']/@tag").c_str()).empty() ? "sub" : "full");
        }
        return out;
    }

    std::unique_ptr<XmlReports> reports;
    xmlDoc* m_doc = nullptr;
};

TEST_F(AncestorReportTest, TablesFollowTheFathersSideFirstWithLinksToBothParents) {
    Load("four_grandparents.sql");
    Include(0, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), "1 2 4 5 3 6 7");
    EXPECT_EQ(Values("/raport/@type"), "A");
    EXPECT_EQ(Values("//table/section[@type='MAIN']/@gen"), "0 1 2 2 1 2 2");
    EXPECT_EQ(Values("//table[@number='1']/section/person/relation[@type='PARE']/@text"), "Far Mor");
    EXPECT_EQ(Relatives("1", "PARE"), ":2::sub :3::sub");
    EXPECT_EQ(Values("//table[@number='1']/section/person/relation[@type='PARE']/person/@sex"), "M F");
    // The proband's daughter, no ancestor, in full in a section one generation below.
    EXPECT_EQ(Values("//table[@number='1']/section[@type='CHIL']/@gen"), "-1");
    EXPECT_EQ(Relatives("1", "CHIL"), "I9:::full");
    // The grandparents' tables have no parents; every table below the proband lists its ancestor child.
    EXPECT_EQ(Values("count(//table[@number='4']//relation[@type='PARE'])"), "0");
    EXPECT_EQ(Relatives("4", "CHIL"), "I2:2::sub");
    // An ancestor's spouse is another ancestor: a reference, with the marriage's events.
    EXPECT_EQ(Relatives("2", "SPOU"), "I3:3::sub");
    EXPECT_EQ(Values("//table[@number='2']//relation[@type='SPOU']/event[@type='MARR']/date/@value"), "1900");
    EXPECT_EQ(Values("//table[@number='3']//relation[@type='SPOU']/event[@type='MARR']/date/@value"), "1900");
    // Not an ancestor, and "Make/maka med" off: the proband's wife is left out.
    EXPECT_EQ(Relatives("1", "SPOU"), "");
    EXPECT_EQ(SchemaProblems(home.File("anor.xml")), "");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(AncestorReportTest, AGenerationLimitWritesFewerTablesButNumbersEveryone) {
    Load("beyond_the_generation_limit.sql");
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(Tables(), "1 2 4 5 3 6 7");
    EXPECT_EQ(Values("count(//table[section[@type='MAIN']/@gen='2']//relation[@type='PARE'])"), "0");
    EXPECT_EQ(Values("count(//table[section[@type='MAIN']/@gen='1']//relation[@type='PARE'])"), "4");
    ASSERT_TRUE(reports->GetPersonIndex().Find(9));
    EXPECT_EQ(reports->GetPersonIndex().Find(9)->m_nNumber, 9);
    ASSERT_TRUE(Run(0));
    EXPECT_EQ(Tables(), "1 2 4 8 9 5 3 6 7");
}

TEST_F(AncestorReportTest, AnAncestorMetTwiceIsWrittenOnceUnderTheNumberOfTheFathersSide) {
    Load("pedigree_collapse.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), "1 2 4 5 10 11 22 23 3 6");
    EXPECT_EQ(Relatives("3", "PARE"), ":6::sub :11::sub");
    EXPECT_EQ(Relatives("11", "PARE"), ":22::sub :23::sub");
    EXPECT_EQ(Values("count(//section[@type='MAIN']/person[@unitid='I11'])"), "1");
    // Table 6's wife is Greta, written in table 11.
    EXPECT_EQ(Relatives("6", "SPOU"), "I11:11::sub");
    EXPECT_EQ(SchemaProblems(home.File("anor.xml")), "");
}

TEST_F(AncestorReportTest, AChildInSeveralTablesIsWrittenInFullInTheLowest) {
    Load("fathers_brother.sql");
    Include(0, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Relatives("4", "CHIL"), "I2:2::sub I8::5:full");
    EXPECT_EQ(Relatives("5", "CHIL"), "I2:2::sub I8::4:sub");
    // "Barn med" off: the ancestor child alone.
    Include(0, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Relatives("4", "CHIL"), "I2:2::sub");
}

TEST_F(AncestorReportTest, SpousesLeftOutStillCountInTheMarriageNumbers) {
    Load("second_husband.sql");
    Include(1, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Relatives("3", "SPOU"), "I9:::full I2:2::sub");
    EXPECT_EQ(Values("//table[@number='3']//relation[@type='SPOU']/@number"), "1 2");
    EXPECT_EQ(Relatives("3", "CHIL"), "I10:::full I1:1::sub");
    EXPECT_EQ(Values("//table[@number='3']//relation[@type='CHIL']/@number"), "1 2");
    // One spouse: no numbers.
    EXPECT_EQ(Values("count(//table[@number='2']//relation[@number])"), "0");

    Include(0, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Relatives("3", "SPOU"), "I2:2::sub");
    EXPECT_EQ(Values("//table[@number='3']//relation[@type='SPOU']/@number"), "2");
    EXPECT_EQ(Relatives("3", "CHIL"), "I1:1::sub");
    EXPECT_EQ(Values("//table[@number='3']//relation[@type='CHIL']/@number"), "2");
    EXPECT_EQ(Values("count(//table[@number='3']/section[@type='CHIL'])"), "1");
    EXPECT_EQ(SchemaProblems(home.File("anor.xml")), "");
}

TEST_F(AncestorReportTest, AHusbandOfTwoAncestressesIsAReferenceInBoth) {
    Load("husband_of_two_ancestresses.sql");
    Include(1, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Relatives("5", "SPOU"), "I4:4::sub I20::3:sub");
    EXPECT_EQ(Relatives("3", "SPOU"), "I2:2::sub I20::5:sub");
    EXPECT_EQ(Values("count(//person[@unitid='I20'][notices/notice[@tag='RESI']])"), "0");
}

TEST_F(AncestorReportTest, AParentOfNeitherSexTakesTheSideTheOtherParentLeavesFree) {
    Load("parents_of_any_sex.sql");
    reports = std::make_unique<XmlReports>(&db, databasePath, environment);
    reports->LoadPersonIndex();
    const struct {
        int child, father, mother;
    } cases[] = {
        {10, 3, 2},  // "F" and "U": the unmarried "U" takes the father's side, so Stina is not lost
        {11, 4, 5},  // no sex and "MM": the first the father, the second the mother
        {12, 6, 7},  // "M" and "m"
        {13, 6, 7},  // the same in the child's other order
    };
    for (const auto& c : cases) {
        const XmlAncPerson* child = reports->GetPersonIndex().Find(c.child);
        ASSERT_TRUE(child) << c.child;
        EXPECT_EQ(child->m_nFatherId, c.father) << c.child;
        EXPECT_EQ(child->m_nMotherId, c.mother) << c.child;
    }
    // Each parent lists the child once, with the other parent.
    const XmlAncPerson* kim = reports->GetPersonIndex().Find(3);
    EXPECT_EQ(kim->m_children, std::vector<int>{10});
    EXPECT_EQ(kim->m_otherParents, std::vector<int>{2});
}

TEST_F(AncestorReportTest, AnAncestressNotExactlyFemaleReadsHerMarriagesAsTheWife) {
    Load("swapped_marriage.sql");
    Include(1, 0);
    ASSERT_TRUE(Run());
    // Her husband in the swapped row stands among the marriages she has as the husband, after the others.
    EXPECT_EQ(Relatives("3", "SPOU"), "I9:::full I2:2::sub");
    // Both her marriages keep their events, the swapped row's too.
    EXPECT_EQ(Values("//table[@number='3']//relation[@type='SPOU']/event/date/@value"), "1910 1900");
    // Her husband's table has their marriage too, whichever way round the row was stored.
    EXPECT_EQ(Values("//table[@number='2']//relation[@type='SPOU']/event/date/@value"), "1900");
}

TEST_F(AncestorReportTest, AdoptionsNeverAppear) {
    Load("adoptions.sql");
    Include(1, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), "1 2 3");
    EXPECT_EQ(Relatives("1", "CHIL"), "I6:::full");
    EXPECT_EQ(Values("count(//person[@unitid='I4' or @unitid='I5'])"), "0");
}

TEST_F(AncestorReportTest, NumbersEndAtGeneration62AndReferencesAt31) {
    Load("seventy_generations.sql");
    Include(0, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values("count(/raport/tables/table)"), "63");
    EXPECT_EQ(Values("/raport/tables/table[last()]/@number"), "4611686018427387904");
    EXPECT_EQ(Values("/raport/tables/table[last()]/section[@type='MAIN']/@gen"), "62");
    EXPECT_EQ(Values("count(/raport/tables/table[last()]//relation[@type='PARE'])"), "0");
    const KinshipIndex& index = reports->GetPersonIndex();
    EXPECT_EQ(index.Find(64)->m_nNumber, 0);  // generation 63
    // Generations 63 to 70 are counted in the run's note.
    ASSERT_EQ(reports->GetMessages().size(), 1u);
    EXPECT_EQ(reports->GetMessages()[0], "8 förfäder längre bort än generation 62 kom inte med i rapporten.");
    EXPECT_EQ(index.Find(63)->m_nNumber, int64_t{1} << 62);
    // Generation 31 is referred to by its son's table, but refers to nobody.
    EXPECT_EQ(index.Find(32)->m_numbers, std::vector<int32_t>{1 << 30});
    EXPECT_TRUE(index.Find(33)->m_numbers.empty());
    EXPECT_TRUE(index.Find(100)->m_numbers.empty());
    EXPECT_EQ(Relatives("2147483648", "CHIL"), "I31:1073741824::sub I100:::full");
    EXPECT_EQ(SchemaProblems(home.File("anor.xml")), "");

    // The note only where the last generation stopped the walk, not a limit the person chose.
    const struct {
        int generations;
        size_t tables;
        bool note;
    } limits[] = {{3, 4, false}, {62, 63, false}, {63, 63, true}, {100, 63, true}};
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.generations);
        ASSERT_TRUE(Run(limit.generations));
        EXPECT_EQ(Values("count(/raport/tables/table)"), std::to_string(limit.tables));
        EXPECT_EQ(reports->GetMessages().size(), limit.note ? 1u : 0u);
    }
    // Nor beside a report that could not be written: only the file error is said.
    ASSERT_TRUE(wxRemoveFile(home.File("anor.xml")));
    ASSERT_TRUE(wxMkdir(home.File("anor.xml")));
    EXPECT_FALSE(Run());
    ASSERT_EQ(reports->GetMessages().size(), 1u);
    EXPECT_TRUE(reports->GetMessages()[0].StartsWith("Fel i filhanteringen")) << reports->GetMessages()[0];
}

TEST_F(AncestorReportTest, ACancelWritesNoDocument) {
    Load("four_grandparents.sql");
    // "Avbryt" once the second table is written.
    testing_support::RecordingProgress cancel;
    cancel.stopWhen = [&] { return cancel.positions.size() == 3; };
    EXPECT_FALSE(Run(0, &cancel));
    EXPECT_EQ(cancel.positions, (std::vector<long long>{0, 1, 2}));
    EXPECT_FALSE(wxFileExists(home.File("anor.xml")));
    EXPECT_TRUE(cancel.stopped);
    EXPECT_TRUE(cancel.cancelEnabled);  // never turned off on the way out
}

TEST_F(AncestorReportTest, AFailedMarriageReadCostsOnlyItsEvents) {
    Load("failing_marriage_read.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), "1 2 3");
    EXPECT_EQ(Relatives("2", "SPOU"), "I3:3::sub");
    EXPECT_EQ(Values("count(//event)"), "0");
    // Shown once for each side of the couple.
    EXPECT_EQ(script->Messages().size(), 2u);
}

TEST_F(AncestorReportTest, AProbandOutsideTheIndexWritesNothingAndSaysSo) {
    Load("subject_of_two_families.sql");
    ReportRun run;
    run.m_pConnection = &db;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kAncestorReport;
    run.m_strPath = home.File("anor.html");
    LoadPerson(&db, 4, run.m_proband, true);  // a farm
    RepoThread job;
    run.Run(job);
    EXPECT_FALSE(wxFileExists(home.File("anor.xml")));
    EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_EMPTY));
}

TEST_F(AncestorReportTest, TheTableIndexTakesTheLastFamilyOfASubject) {
    Load("subject_of_two_families.sql");
    reports = std::make_unique<XmlReports>(&db, databasePath, environment);
    reports->LoadPersonIndex();
    const KinshipIndex& index = reports->GetPersonIndex();
    EXPECT_EQ(index.Find(1)->m_nTableNumber, 7);
    EXPECT_EQ(index.Find(2)->m_nTableNumber, 5);
    EXPECT_FALSE(index.Find(4));  // not a person
    EXPECT_EQ(index.Count(), 2u);
}

TEST_F(AncestorReportTest, SparseAndHugeIdsNeedNoSlotPerId) {
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (1, 'INDI', 'M', 'Karl'), "
        "(2000000000, 'INDI', 'M', 'Far'), (2147483647, 'INDI', 'F', 'Mor')");
    testing_support::InsertRelation(db, "CHIL", 1, 2000000000, 1, 1);
    testing_support::InsertRelation(db, "CHIL", 1, 2147483647, 2, 1);
    db.Execute(testing_support::kMainAndSubNotices);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), "1 2 3");
    EXPECT_EQ(Values("//table[@number='3']/section/person/@unitid"), "I2147483647");
    EXPECT_FALSE(reports->GetPersonIndex().Find(-1));
    EXPECT_FALSE(reports->GetPersonIndex().Find(1999999999));
}

// The page the default stylesheets make, in the report language of each, is clean HTML and equals what
// xsltproc makes of the XML a run without stylesheet saved; a reference to a table beyond the generation
// limit is plain text.
TEST_F(AncestorReportTest, TheDefaultStylesheetsMakeCleanHtmlAndTheSameFromTheSavedXml) {
    Load("pedigree_collapse.sql");
    Include(1, 1);
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(SchemaProblems(home.File("anor.xml")), "");
    EXPECT_EQ(Relatives("3", "PARE"), ":6::sub :11::sub");
    ASSERT_FALSE(pf::FindOnPath("xsltproc").empty());
    const struct {
        const char* lang;
        const char* title;
    } languages[] = {{"SE", "Förfäder"}, {"FI", "Esivanhemmat"}, {"EN", "Ancestors"}};
    for (const auto& language : languages) {
        const wxString stylesheet =
            testing_support::BuildDataDir() + "/Utskrift_med_ram." + language.lang + ".xsl";
        settings.SetString("reportformat", "transformation", stylesheet);
        environment.language = language.lang;
        CDataPerson proband;
        LoadPerson(&db, 1, proband, true);
        std::mutex lock;
        RepoThread job;
        job.m_pLock = &lock;
        XmlReports styled(&db, databasePath, environment);
        ASSERT_TRUE(styled.CreateAncestorReport(home.File("anor.html"), proband, &job, 2));
        const std::string html = ReadFileBytes(home.File("anor.html"));
        EXPECT_EQ(HtmlProblems(home.File("anor.html")), "") << language.lang;
        for (const char* part : {language.title, "href=\"#t2\"", "href=\"#t6\"", "Mor", "Greta"})
            EXPECT_NE(html.find(part), std::string::npos) << language.lang << ": " << part;
        EXPECT_EQ(html.find("href=\"#t11\""), std::string::npos) << language.lang;

        EXPECT_EQ(testing_support::RunXsltproc(stylesheet, home.File("anor.xml"), home.File("igen.html"),
                                               "anor_files", home.Path() + "/", language.lang),
                  0);
        EXPECT_EQ(ReadFileBytes(home.File("igen.html")), html) << language.lang;
    }
    settings.SetString("reportformat", "transformation", "");
}

}  // namespace
