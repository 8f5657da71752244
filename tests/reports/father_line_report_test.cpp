// The father-line report: which lines are made (every mother with recorded parents begins one where she is
// first met), the steps and generations of a line, where a person in several lines is written in full and
// what references it carries, the progress and Avbryt, a father-link cycle, and its documents valid by
// raport.xsd and made into clean HTML by the default stylesheets. Each case runs on a fixture of
// tests/fixtures/fatherlines.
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

class FatherLineReportTest : public testing_support::ReportFixture {
protected:
    FatherLineReportTest() { InstallLauncher(std::make_unique<NoLauncher>()); }
    ~FatherLineReportTest() override {
        xmlFreeDoc(m_doc);
        InstallLauncher(nullptr);
    }

    void Load(const char* fixture) {
        db.Execute(wxString::FromUTF8(
            ReadFileBytes(testing_support::FixturePath(wxString("fatherlines/") + fixture))));
        db.Execute(testing_support::kMainAndSubNotices);
    }

    // The report of unit 1 without a stylesheet; true when it wrote its XML, which is then parsed.
    bool Run(JobProgress* job = nullptr) {
        std::mutex lock;
        RepoThread own;
        own.m_pLock = &lock;
        CDataPerson proband;
        LoadPerson(&db, 1, proband, true);
        if (wxFileExists(home.File("stam.xml")))
            wxRemoveFile(home.File("stam.xml"));
        reports = std::make_unique<XmlReports>(&db, databasePath, environment);
        const bool written =
            reports->CreateFatherLineReport(home.File("stam.html"), proband, job ? job : &own);
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
        if (wxFileExists(home.File("stam.xml")))
            m_doc = xmlReadFile(home.File("stam.xml").utf8_str(), nullptr, XML_PARSE_NONET);
        return written && m_doc;
    }

    std::string Values(const std::string& path) const {
        return testing_support::XPathValues(m_doc, path.c_str());
    }
    // The sections of a line as "gen:person,spouse-relation's person" each, persons by unit id.
    std::string Steps(int line) const {
        const std::string base = "/raport/tables/table[@number='" + std::to_string(line) + "']/section";
        std::string out;
        const int count = std::stoi(Values("count(" + base + ")"));
        for (int i = 1; i <= count; ++i) {
            const std::string one = base + "[" + std::to_string(i) + "]";
            out += (out.empty() ? "" : " ") + Values(one + "/@gen") + ":" + Values(one + "/person/@unitid");
            const std::string spouse = Values(one + "/person/relation[@type='SPOU']/person/@unitid");
            if (!spouse.empty())
                out += "+" + spouse;
        }
        return out;
    }
    // Every appearance of a unit in a line as "table:tables:full|sub:index", "full" when the main selection
    // of notices was written, the index being the name's ("no" for the short form).
    std::string Appearances(int line, int unitId) const {
        const std::string base = "/raport/tables/table[@number='" + std::to_string(line) +
                                 "']//person[@unitid='I" + std::to_string(unitId) + "']";
        std::string out;
        const int count = std::stoi(Values("count(" + base + ")"));
        for (int i = 1; i <= count; ++i) {
            const std::string one = "(" + base + ")[" + std::to_string(i) + "]";
            out += (out.empty() ? "" : " ") + Values(one + "/@table") + ":" + Values(one + "/@tables") + ":" +
                   (Values(one + "/notices/notice[@tag='RESI']/@tag").empty() ? "sub" : "full") + ":" +
                   Values(one + "/name/@index");
        }
        return out;
    }

    std::unique_ptr<XmlReports> reports;
    xmlDoc* m_doc = nullptr;
};

TEST_F(FatherLineReportTest, AProbandWithoutParentsIsOneLineOfOneStepInTheShortForm) {
    Load("proband_without_parents.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values("/raport/@type"), "E");
    EXPECT_EQ(Values("/raport/tables/table/@number"), "1");
    EXPECT_EQ(Steps(1), "1:I1");
    EXPECT_EQ(Values("//section/@type"), "PARE");
    EXPECT_EQ(Appearances(1, 1), "::full:no");
    EXPECT_EQ(Values("//person[@unitid='I1']/name/surname"), "Berg");
    EXPECT_EQ(SchemaProblems(home.File("stam.xml")), "");
}

TEST_F(FatherLineReportTest, AMotherWithParentsBeginsALineOfHerOwn) {
    Load("mother_with_parents.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values("/raport/tables/table/@number"), "1 2");
    EXPECT_EQ(Steps(1), "1:I1 2:I2+I3 3:I4+I5");
    EXPECT_EQ(Steps(2), "2:I3 3:I6+I7");
    // In line 1 Anna points at the line she begins, at its head back at the line she came from.
    EXPECT_EQ(Appearances(1, 3), "2::full:");
    EXPECT_EQ(Appearances(2, 3), "1::sub:no");
    // A father in his first line is written in full, with his dates.
    EXPECT_EQ(Appearances(1, 2), "::full:");
    EXPECT_EQ(Appearances(2, 6), "::full:");
    // Each couple with its own marriage.
    EXPECT_EQ(Values("//section[@gen='2']/person/relation[@type='SPOU']/event[@type='MARR']/date/@value"),
              "1900");
    EXPECT_EQ(Values("//table[@number='2']//relation[@type='SPOU']/event/date/@value"), "1875");
    EXPECT_EQ(reports->GetLineCount(), 2);
    EXPECT_EQ(SchemaProblems(home.File("stam.xml")), "");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(FatherLineReportTest, AMotherMetAgainBeginsNoSecondLineAndPointsAtHerOthers) {
    Load("mother_met_twice.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values("/raport/tables/table/@number"), "1 2 3");
    EXPECT_EQ(Steps(1), "1:I1 2:I2+I3 3:I4+I5");
    EXPECT_EQ(Steps(2), "2:I3 3:I6+I5");
    EXPECT_EQ(Steps(3), "3:I5 4:I8+I9");
    // Greta: in full where first met (line 1), with the sub selection in line 2; the line she begins is
    // "table" wherever she is met, her other lines "tables".
    EXPECT_EQ(Appearances(1, 5), "3:2:full:");
    EXPECT_EQ(Appearances(2, 5), "3:1:sub:");
    EXPECT_EQ(Appearances(3, 5), "1:2:sub:no");
    // Maja has no parents: no line.
    EXPECT_EQ(Appearances(3, 9), "::full:");
    EXPECT_EQ(SchemaProblems(home.File("stam.xml")), "");
}

TEST_F(FatherLineReportTest, ALoneMotherEndsTheLine) {
    Load("only_a_mother.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Steps(1), "1:I1 2:I2");
    EXPECT_EQ(Values("count(//relation)"), "0");
    EXPECT_EQ(Values("/raport/tables/table/section[2]/person/@unitid"), "I2");
    EXPECT_EQ(SchemaProblems(home.File("stam.xml")), "");
}

TEST_F(FatherLineReportTest, AGroupAPersonIsAMemberOfIsNoParent) {
    Load("member_of_a_croft.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Steps(1), "1:I1 2:I2+I3");
    EXPECT_EQ(Values("count(//person[@unitid='I4'])"), "0");
    EXPECT_EQ(SchemaProblems(home.File("stam.xml")), "");
}

TEST_F(FatherLineReportTest, ParentsNotMarriedHaveASpouseRelationWithoutEvents) {
    Load("parents_not_married.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Steps(1), "1:I1 2:I2+I3");
    EXPECT_EQ(Values("count(//relation[@type='SPOU'])"), "1");
    EXPECT_EQ(Values("count(//event)"), "0");
    EXPECT_EQ(SchemaProblems(home.File("stam.xml")), "");
}

TEST_F(FatherLineReportTest, AFatherLinkCycleEndsTheLine) {
    Load("father_cycle.sql");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Steps(1), "1:I1 2:I2 3:I3");
    EXPECT_EQ(reports->GetLineCount(), 1);
}

// 102 lines: line 1 of 102 fathers, each but the last with a mother who has a father of her own.
class ManyLinesTest : public FatherLineReportTest {
protected:
    void AddLines() {
        db::Transaction tx(db);
        for (int i = 1; i <= 102; ++i)
            db.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (?, 'INDI', 'M', 'Far')", {i});
        for (int i = 1; i <= 101; ++i) {
            db.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (?, 'INDI', 'F', 'Mor')",
                       {1000 + i});
            db.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (?, 'INDI', 'M', 'Morfar')",
                       {2000 + i});
            testing_support::InsertRelation(db, "CHIL", i, i + 1, 1, 1);
            testing_support::InsertRelation(db, "CHIL", i, 1000 + i, 2, 1);
            testing_support::InsertRelation(db, "CHIL", 1000 + i, 2000 + i, 1, 1);
        }
        tx.Commit();
    }
};

TEST_F(ManyLinesTest, ThePercentGoesRoundAfterAHundredLinesAndAvbrytWritesNoFile) {
    AddLines();
    testing_support::RecordingProgress progress;
    ASSERT_TRUE(Run(&progress));
    EXPECT_EQ(Values("count(/raport/tables/table)"), "102");
    std::vector<int> percents;
    for (const auto& step : progress.steps)
        percents.push_back(step.percent);
    ASSERT_EQ(percents.size(), 102u);
    EXPECT_EQ(percents[0], 1);
    EXPECT_EQ(percents[98], 99);
    EXPECT_EQ(percents[99], 0);
    EXPECT_EQ(percents[101], 2);
    EXPECT_EQ(progress.positions.back(), 102);
    // The progress line names each line's first person.
    EXPECT_EQ(progress.steps[1].text, "Mor");
    EXPECT_FALSE(progress.cancelEnabled);

    // "Avbryt" once line 2 is written.
    testing_support::RecordingProgress cancel;
    cancel.stopWhen = [&] { return cancel.positions.size() == 2; };
    EXPECT_FALSE(Run(&cancel));
    EXPECT_EQ(cancel.positions, (std::vector<long long>{0, 1}));
    EXPECT_FALSE(wxFileExists(home.File("stam.xml")));
}

TEST_F(FatherLineReportTest, TheRunPageMakesItAndAProbandOutsideTheDatabaseSaysNothingWasWritten) {
    Load("mother_with_parents.sql");
    ReportRun run;
    run.m_pConnection = &db;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kFatherLineReport;
    run.m_strPath = home.File("stam.html");
    ASSERT_TRUE(ReportRun::HasBuilder(kFatherLineReport));
    LoadPerson(&db, 1, run.m_proband, true);
    RepoThread job;
    run.Run(job);
    EXPECT_TRUE(wxFileExists(home.File("stam.xml")));
    EXPECT_EQ(run.m_strResult, "");

    wxRemoveFile(home.File("stam.xml"));
    run.m_proband.UnitId = 99;
    run.Run(job);
    EXPECT_FALSE(wxFileExists(home.File("stam.xml")));
    EXPECT_EQ(run.m_strResult, pf::LoadResourceString(IDS_REPORT_EMPTY));
}

// The page the default stylesheets make, in the report language of each, is clean HTML, names the lines and
// links them, and equals what xsltproc makes of the XML a run without stylesheet saved.
TEST_F(FatherLineReportTest, TheDefaultStylesheetsMakeCleanHtmlAndTheSameFromTheSavedXml) {
    Load("mother_met_twice.sql");
    ASSERT_TRUE(Run());
    ASSERT_FALSE(pf::FindOnPath("xsltproc").empty());
    const struct {
        const char* lang;
        const char* title;
        const char* line;
    } languages[] = {
        {"SE", "Far-stammar", "Stam 3"}, {"FI", "Isälinjat", "Linja 3"}, {"EN", "Father lines", "Line 3"}};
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
        ASSERT_TRUE(styled.CreateFatherLineReport(home.File("stam.html"), proband, &job));
        const std::string html = ReadFileBytes(home.File("stam.html"));
        EXPECT_EQ(HtmlProblems(home.File("stam.html")), "") << language.lang;
        for (const char* part : {language.title, language.line, "id=\"t3\"", "href=\"#t3\"", "Greta", "Maja"})
            EXPECT_NE(html.find(part), std::string::npos) << language.lang << ": " << part;

        EXPECT_EQ(testing_support::RunXsltproc(stylesheet, home.File("stam.xml"), home.File("igen.html"),
                                               "stam_files", home.Path() + "/", language.lang),
                  0);
        EXPECT_EQ(ReadFileBytes(home.File("igen.html")), html) << language.lang;
    }
    settings.SetString("reportformat", "transformation", "");
}

}  // namespace
