// The register report: the numbering of persons through nested groups, a person in two groups, the references
// a relative carries, the sections of a member's table, the orders of children and parents, the walk's end in
// a cycle of groups, what a person root or an empty group gives, and its documents valid by raport.xsd and
// made into clean HTML by the default stylesheets. Each case runs on a fixture of tests/fixtures/register.
#include <gtest/gtest.h>

#include <mutex>
#include <libxml/parser.h>
#include <wx/filefn.h>

#include "core/DataPerson.h"
#include "core/RepoThread.h"
#include "core/TypeTable.h"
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

// Builds register reports from small SQL fixtures and checks the XML they leave behind. Load fills
// the database, Run writes matrikel.xml and parses it into m_doc, and Values, Groups and Relatives
// query that document by XPath, so the calls must come in that order. Another Run replaces the
// file, the document and the builder, and results read before it no longer describe m_doc. Two
// tests go past Run: one drives ReportRun, the other makes its own XmlReports to apply
// stylesheets.
class RegisterReportTest : public testing_support::ReportFixture {
protected:
    RegisterReportTest() { InstallLauncher(std::make_unique<NoLauncher>()); }
    // xmlFreeDoc accepts null, so a test that never parsed a document ends here without a special
    // case.
    ~RegisterReportTest() override {
        xmlFreeDoc(m_doc);
        InstallLauncher(nullptr);
    }

    void Load(const char* fixture) {
        db.Execute(
            wxString::FromUTF8(ReadFileBytes(testing_support::FixturePath(wxString("register/") + fixture))));
        db.Execute(testing_support::kMainAndSubNotices);
    }

    // The register of a root unit without a stylesheet; true when it wrote its XML, which is then parsed.
    bool Run(int rootId = 1, JobProgress* job = nullptr) {
        // Declared before the job that points to it, so the mutex outlives its user. When the
        // caller passes a job of its own, this pair stays unused.
        std::mutex lock;
        RepoThread own;
        own.m_pLock = &lock;
        CDataPerson root;
        LoadPerson(&db, rootId, root, true);
        // A file left by an earlier Run would otherwise be parsed below and pass for the result of
        // a run that wrote nothing.
        if (wxFileExists(home.File("matrikel.xml")))
            wxRemoveFile(home.File("matrikel.xml"));
        // Kept in the fixture instead of a local, so that a test can ask the builder for its
        // groups after the run.
        reports = std::make_unique<XmlReports>(&db, databasePath, environment);
        const bool written =
            reports->CreateRegisterReport(home.File("matrikel.html"), root, job ? job : &own);
        // The old document is freed and the pointer cleared before parsing, so a run without a
        // file leaves null and not a dangling pointer for the destructor to free again.
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
        if (wxFileExists(home.File("matrikel.xml")))
            m_doc = xmlReadFile(home.File("matrikel.xml").utf8_str(), nullptr, XML_PARSE_NONET);
        // Both are needed: a builder that reports success without leaving XML that parses counts
        // as a failure here.
        return written && m_doc;
    }

    // Several matches come back in one string with blanks between, as in "FARM FARM", and a
    // count() comes back as text. Call it after a successful Run.
    std::string Values(const std::string& path) const {
        return testing_support::XPathValues(m_doc, path.c_str());
    }
    // The groups in document order as "unitid@gen:tables" each.
    std::string Groups() const {
        // The nth section is paired with the nth tables element, so the two lists must run in
        // step. "I1@0:1 4 I3@1:2 3" reads as group I1 at level 0 with tables 1 and 4, then I3 at
        // level 1 with tables 2 and 3; a part with an @ starts a new group.
        std::string out;
        const int count = std::stoi(Values("count(/raport/section)"));
        // XPath positions start at 1, so the loop runs from 1 up to and including the count.
        for (int i = 1; i <= count; ++i) {
            const std::string section = "/raport/section[" + std::to_string(i) + "]";
            out += (out.empty() ? "" : " ") + Values(section + "/person/@unitid") + "@" +
                   Values(section + "/@gen") + ":" +
                   Values("/raport/tables[" + std::to_string(i) + "]/table/@number");
        }
        return out;
    }
    // The relatives of one type in the first table of a number, as "unitid:table:tables:full|sub" each.
    std::string Relatives(const char* table, const char* type) const {
        // The parentheses make [1] pick the first match in the whole document. Without them it
        // would mean the first under each parent, and a person in two groups has a table of the
        // same number under two parents.
        const std::string base =
            std::string("(//table[@number='") + table + "'])[1]//relation[@type='" + type + "']/person";
        std::string out;
        const int count = std::stoi(Values("count(" + base + ")"));
        for (int i = 1; i <= count; ++i) {
            const std::string one = "(" + base + ")[" + std::to_string(i) + "]";
            // A missing attribute leaves its field empty: "I11:2::sub" is I11 with table 2 and no
            // other tables. The last field goes by a RESI notice alone, so a person who has none
            // in the data reads as sub too.
            out += (out.empty() ? "" : " ") + Values(one + "/@unitid") + ":" + Values(one + "/@table") + ":" +
                   Values(one + "/@tables") + ":" +
                   (Values(one + "/notices/notice[@tag='RESI']/@tag").empty() ? "sub" : "full");
        }
        return out;
    }

    std::unique_ptr<XmlReports> reports;
    // Owned by the fixture and null until a Run has parsed its file.
    xmlDoc* m_doc = nullptr;
};

TEST_F(RegisterReportTest, PersonsAreNumberedDepthFirstAndEveryGroupHasItsSection) {
    Load("nested_groups.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values("/raport/@type"), "M");
    // The numbers show the walk: a member of I1 takes 1, then the nested group I3 takes 2 and 3,
    // and the next member of I1 gets 4. A walk level by level would have given I1 the numbers 1
    // and 2.
    EXPECT_EQ(Groups(), "I1@0:1 4 I3@1:2 3");
    EXPECT_EQ(Values("/raport/section/@type"), "FARM FARM");
    EXPECT_EQ(Values("//table[@number='2']/section[@type='INDI']/person/@unitid"), "I5");
    EXPECT_EQ(Values("//table[@number='4']/section[@type='INDI']/person/@unitid"), "I4");
    // A member in full; the group's own entry with the notices of the group's tag.
    EXPECT_EQ(Values("//table[@number='1']/section[@type='INDI']/person/notices/notice/@tag"), "BIRT RESI");
    EXPECT_EQ(Values("/raport/section[1]/person/name/givenname"), "Berga");
    EXPECT_EQ(reports->GetRegisterGroups(), (std::vector<int>{1, 3}));
    EXPECT_EQ(SchemaProblems(home.File("matrikel.xml")), "");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(RegisterReportTest, APersonInTwoGroupsKeepsTheLaterNumberInBoth) {
    Load("member_of_two_groups.sql");
    ASSERT_TRUE(Run());
    // The root has no members of its own, hence nothing after its colon. The shared person was 1
    // in I2, and on being met again in I3 after number 2 became 3; the later number also replaces
    // the 1 in I2, so no table 1 remains.
    EXPECT_EQ(Groups(), "I1@0: I2@1:3 I3@1:2 3");
    EXPECT_EQ(Values("count(//table[@number='3'])"), "2");
    // Her husband refers to the table she has, not to the number she had first.
    EXPECT_EQ(Relatives("3", "SPOU"), "I11:2::sub");
    EXPECT_EQ(Relatives("2", "SPOU"), "I10:3::sub");
    EXPECT_EQ(SchemaProblems(home.File("matrikel.xml")), "");
}

TEST_F(RegisterReportTest, RelativesCarryTheirNumberAndTheirOtherTables) {
    Load("father_member_elsewhere.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Groups(), "I1@0:1 2 3 4");
    // Per's other children and his wife, not Karl's own table.
    EXPECT_EQ(Relatives("2", "PARE"), "I2:1:3 4:sub I5:4:1:sub");
    EXPECT_EQ(Values("(//table[@number='2'])[1]//relation[@type='PARE']/@text"), "Far Mor");
    EXPECT_EQ(Relatives("1", "SPOU"), "I5:4:2:sub");
    EXPECT_EQ(Values("//table[@number='1']//relation[@type='SPOU']/@text"), "Make/maka");
    // I3 has table 2 and is named again in table 4 as the other parent's child, while I4 has table
    // 3 and no further one.
    EXPECT_EQ(Relatives("1", "CHIL"), "I3:2:4:sub I4:3::sub");
    // Eva: no spouse, an empty SPOU section; Lisa: one child.
    EXPECT_EQ(Values("count(//table[@number='3']/section[@type='SPOU']/*)"), "0");
    EXPECT_EQ(Values("count(//table[@number='3']/section[@type='SPOU'])"), "1");
    EXPECT_EQ(Values("count(//table[@number='3']/section[@type='CHIL'])"), "0");
    EXPECT_EQ(Values("//table[@number='1']/section[@type='CHIL']/@text"), "Barn");
    EXPECT_EQ(Values("//table[@number='4']/section[@type='CHIL']/@text"), "Barn");
    EXPECT_EQ(SchemaProblems(home.File("matrikel.xml")), "");

    // Swedish "Barn" is the same for one child and for several, so the choice between singular and
    // plural shows just with English texts: two children in table 1, one in table 4.
    ASSERT_TRUE(LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, "EN",
                              testing_support::BuildDataDir() + "/Types.txt"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values("//table[@number='1']/section[@type='CHIL']/@text"), "Children");
    EXPECT_EQ(Values("//table[@number='4']/section[@type='CHIL']/@text"), "Child");
    // The tables belong to the application object, not to this test, so they are loaded again in
    // its own language.
    LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                  testing_support::BuildDataDir() + "/Types.txt");
}

TEST_F(RegisterReportTest, ChildrenByUnitIdAdoptiveOnesMarkedEveryParentNamedAndNamesWithoutPrefix) {
    Load("children_and_adoptions.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Relatives("1", "CHIL"), "I7:::sub I8:::sub I9:::sub");
    // A single "yes" for three children proves that the attribute is left off the others; the next
    // line tells which child has it.
    EXPECT_EQ(Values("//table[@number='1']//relation[@type='CHIL']/@adoptive"), "yes");
    EXPECT_EQ(Values("//table[@number='1']//relation[@type='CHIL'][@adoptive]/person/@unitid"), "I7");
    // His own father and his adoptive father, each named.
    EXPECT_EQ(Relatives("1", "PARE"), "I2:::sub I3:::sub");
    EXPECT_EQ(Values("//table[@number='1']//relation[@type='PARE']/@text"), "Far Adoptivfar");
    EXPECT_EQ(SchemaProblems(home.File("matrikel.xml")), "");
    EXPECT_EQ(Values("count(//prefix | //postfix)"), "0");
    EXPECT_EQ(Values("//table/section/person/name/surname"), "Berg");
    EXPECT_EQ(Values("count(//name[@index])"), "0");
}

TEST_F(RegisterReportTest, AGroupCycleEndsAndAnEmptyGroupHasItsSection) {
    Load("group_cycle.sql");
    ASSERT_TRUE(Run());
    // Each group of the cycle gets one section, and the walk doesn't enter I1 again from I2.
    EXPECT_EQ(Groups(), "I1@0: I2@1:1");
    EXPECT_EQ(SchemaProblems(home.File("matrikel.xml")), "");
}

TEST_F(RegisterReportTest, AGroupWithoutMembersHasItsSectionAndEmptyTables) {
    Load("group_without_members.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Groups(), "I1@0:");
    // An empty group still gets its tables element, which keeps sections and tables in step for
    // Groups.
    EXPECT_EQ(Values("count(/raport/tables)"), "1");
    EXPECT_EQ(Values("/raport/section/@type"), "SHIP");
    EXPECT_EQ(SchemaProblems(home.File("matrikel.xml")), "");
}

TEST_F(RegisterReportTest, APersonRootWritesNothingAndTheRunSaysSo) {
    Load("group_without_members.sql");
    ReportRun run;
    run.m_pConnection = &db;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kRegisterReport;
    run.m_strPath = home.File("matrikel.html");
    ASSERT_TRUE(ReportRun::HasBuilder(kRegisterReport));
    // Unit 2 is a person, so there is no group to walk and the run has to report an empty result.
    LoadPerson(&db, 2, run.m_proband, true);
    RepoThread job;
    run.Run(job);
    EXPECT_FALSE(wxFileExists(home.File("matrikel.xml")));
    EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_EMPTY));

    // The same run object is used again with the group as root, which shows that the message of
    // the first run doesn't linger in m_strResult.
    LoadPerson(&db, 1, run.m_proband, true);
    run.Run(job);
    EXPECT_TRUE(wxFileExists(home.File("matrikel.xml")));
    EXPECT_EQ(run.m_strResult, "");
}

TEST_F(RegisterReportTest, TheProgressCountsGroupsAndAvbrytWritesNoFile) {
    Load("member_of_two_groups.sql");
    testing_support::RecordingProgress progress;
    ASSERT_TRUE(Run(1, &progress));
    // One step for each of the three groups: the first gives 100 / 3 = 33 percent, the last 100.
    // The positions have one entry more, as they start with 0.
    ASSERT_EQ(progress.steps.size(), 3u);
    EXPECT_EQ(progress.steps[0].percent, 33);
    EXPECT_EQ(progress.steps[2].percent, 100);
    EXPECT_EQ(progress.steps[1].text, "Norr");
    EXPECT_EQ(progress.positions, (std::vector<long long>{0, 1, 2, 3}));

    testing_support::RecordingProgress cancel;
    // True just while two positions, 0 and 1, have been reported, which stops the job after the
    // first of three groups.
    cancel.stopWhen = [&] { return cancel.positions.size() == 2; };
    EXPECT_FALSE(Run(1, &cancel));
    // This rests on Run removing the file of the completed run above before it starts.
    EXPECT_FALSE(wxFileExists(home.File("matrikel.xml")));
}

// The page the default stylesheets make, in the report language of each, is clean HTML with one anchor for a
// table number met twice, and equals what xsltproc makes of the XML a run without stylesheet saved.
TEST_F(RegisterReportTest, TheDefaultStylesheetsMakeCleanHtmlAndTheSameFromTheSavedXml) {
    Load("member_of_two_groups.sql");
    ASSERT_TRUE(Run());
    // Checked before the loop, since each language's comparison needs the program.
    ASSERT_FALSE(pf::FindOnPath("xsltproc").empty());
    const struct {
        const char* lang;
        const char* title;
    } languages[] = {{"SE", "Matrikel"}, {"FI", "Matrikkeli"}, {"EN", "Register"}};
    for (const auto& language : languages) {
        const wxString stylesheet =
            testing_support::BuildDataDir() + "/Utskrift_med_ram." + language.lang + ".xsl";
        // The stylesheet and the language are set before the builder is made below, as it gets the
        // environment in its constructor.
        settings.SetString("reportformat", "transformation", stylesheet);
        environment.language = language.lang;
        CDataPerson root;
        LoadPerson(&db, 1, root, true);
        std::mutex lock;
        RepoThread job;
        job.m_pLock = &lock;
        // Run can't be used here: it would delete the matrikel.xml that xsltproc reads at the end
        // of each round.
        XmlReports styled(&db, databasePath, environment);
        ASSERT_TRUE(styled.CreateRegisterReport(home.File("matrikel.html"), root, &job));
        const std::string html = ReadFileBytes(home.File("matrikel.html"));
        EXPECT_EQ(HtmlProblems(home.File("matrikel.html")), "") << language.lang;
        for (const char* part : {language.title, "Byn", "Norr", "Söder", "id=\"t3\""})
            EXPECT_NE(html.find(part), std::string::npos) << language.lang << ": " << part;
        // Table 3 stands in two groups, but an id may occur once in an HTML page, so a search from
        // just past the first one must find nothing.
        const size_t first = html.find("id=\"t3\"");
        EXPECT_EQ(html.find("id=\"t3\"", first + 1), std::string::npos) << language.lang;

        EXPECT_EQ(testing_support::RunXsltproc(stylesheet, home.File("matrikel.xml"), home.File("igen.html"),
                                               "matrikel_files", home.Path() + "/", language.lang),
                  0);
        // Compared byte for byte, so the arguments given to xsltproc must match what the builder
        // passes to the stylesheet.
        EXPECT_EQ(ReadFileBytes(home.File("igen.html")), html) << language.lang;
    }
    // Emptied again, since a set stylesheet changes what a report run produces.
    settings.SetString("reportformat", "transformation", "");
}

}  // namespace
