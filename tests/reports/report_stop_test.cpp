// A stop asked while one long table is written, the table of a couple married many times, ends the run of
// every report kind in that table: the ancestor report, the father lines, the register, the list report and
// the person page. The descendant report's own test asks the same of its tables.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <wx/filefn.h>

#include "bench/GeneratedFiles.h"
#include "core/DataPerson.h"
#include "core/OutsidePrograms.h"
#include "core/RepoThread.h"
#include "family/PersonLoads.h"
#include "gedcom/GedcomImporter.h"
#include "reports/XmlReports.h"
#include "tests/common/RecordingProgress.h"
#include "tests/reports/ReportChecks.h"
#include "tests/reports/ReportFixture.h"

namespace {

class ReportStopTest : public testing_support::ReportFixture {
protected:
    ReportStopTest() {
        InstallLauncher(std::make_unique<testing_support::NoLauncher>());
        settings.SetString("reportformat", "transformation", "");
        for (const char* key : {"parents", "spouses", "children"})
            SetGroupOption("ancestor", key, 1);
    }
    ~ReportStopTest() override { InstallLauncher(nullptr); }

    // The husband, the last child and a farm of the couple married `marriages` times, the two and their
    // children members of the farm.
    struct Couple {
        int husband = 0, lastChild = 0, farm = 0;
    };
    Couple Import(int marriages) {
        const std::string ged = home.File("par.ged").utf8_string();
        bench::WriteCoupleMarriedOften(ged, marriages);
        GedcomImporter importer(db, wxString::FromUTF8(ged), wxString());
        EXPECT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        Couple couple;
        couple.husband = db.QueryValue("SELECT UnitId FROM Units WHERE Givenname = 'Arvid'").AsInt();
        couple.lastChild = db.QueryValue("SELECT UnitId FROM Units WHERE Givenname = ?",
                                         {wxString::Format("Barn%d", marriages)})
                               .AsInt();
        db.Execute("INSERT INTO Units (Tag, Givenname) VALUES ('FARM', 'Gården')");
        couple.farm = static_cast<int>(db.LastInsertId());
        int order = 0;
        for (const int member : {couple.husband, db.QueryValue("SELECT UnitId FROM Units WHERE Givenname = "
                                                               "'Bella'")
                                                     .AsInt()})
            testing_support::InsertRelation(db, "CHIL", member, couple.farm, 9, ++order);
        return couple;
    }
};

}  // namespace

// The status asks at the run's third look, which a run that looked only between tables makes after the long
// table (or on the way to the output). Each run ends in the table: no step of it shown, no document written,
// and the run looks no more.
TEST_F(ReportStopTest, AStopAskedWithinTheTableOfACoupleMarriedOftenEndsEveryKindOfRun) {
    const Couple couple = Import(12);
    CDataPerson husband, child, farm;
    LoadPerson(&db, couple.husband, husband, true);
    LoadPerson(&db, couple.lastChild, child, true);
    LoadPerson(&db, couple.farm, farm, true);
    using Build = std::function<bool(XmlReports&, const wxString&, JobProgress*)>;
    const struct {
        const char* kind;
        const char* file;
        Build build;
    } kinds[] = {
        {"ancestor report of the husband", "anor",
         [&](XmlReports& r, const wxString& path, JobProgress* job) {
             return r.CreateAncestorReport(path, husband, job, 0);
         }},
        {"father lines of the last child", "stam",
         [&](XmlReports& r, const wxString& path, JobProgress* job) {
             return r.CreateFatherLineReport(path, child, job);
         }},
        {"register of the farm", "matrikel",
         [&](XmlReports& r, const wxString& path, JobProgress* job) {
             return r.CreateRegisterReport(path, farm, job);
         }},
        {"list report of every unit", "lista",
         [&](XmlReports& r, const wxString& path, JobProgress* job) {
             return r.CreateListReport(path, 0, job);
         }},
        {"person page of the husband", "person",
         [&](XmlReports& r, const wxString& path, JobProgress* job) {
             return r.CreatePersonPage(path, couple.husband, job);
         }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const wxString path = home.File(std::string(k.file) + ".html");
        const wxString xml = home.File(std::string(k.file) + ".xml");
        {
            std::mutex lock;
            RepoThread whole;
            whole.m_pLock = &lock;
            XmlReports reports(&db, databasePath, environment);
            ASSERT_TRUE(k.build(reports, path, &whole));
            ASSERT_TRUE(wxFileExists(xml));
            ASSERT_TRUE(wxRemoveFile(xml));
        }
        testing_support::RecordingProgress stop;
        int looksAtStop = 0;
        stop.stopWhen = [&] {
            looksAtStop = stop.looks;
            return stop.looks == 3;
        };
        XmlReports reports(&db, databasePath, environment);
        EXPECT_FALSE(k.build(reports, path, &stop));
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(stop.looks, looksAtStop);
        for (const long long position : stop.positions)
            EXPECT_EQ(position, 0);
        EXPECT_FALSE(wxFileExists(xml));
    }
}
