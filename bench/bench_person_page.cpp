// The reports' person-level writing over generated databases with ten notices a person (half of the persons'
// notices cited from a thousand sources): the person page of one person with its transformation at 100,000
// persons, the notices of 10,000 persons at 10,000 and at 100,000 persons with the per-person ratio, and
// the table lookup of a person's name by the join that reads every family against the indexed lookups.
// Prints the figures; never fails on a time.
#include <cstdio>
#include <libxml/tree.h>

#include "bench/BenchSupport.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/ReadTransaction.h"
#include "reports/RepoName.h"
#include "reports/RepoUtil.h"
#include "reports/XmlReports.h"

namespace {

bool MakeReportDatabase(const wxString& path, int persons) {
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return false;
    db::Connection c;
    c.Open(path);
    db::Transaction tx(c);
    db::Statement source = c.Prepare("INSERT INTO Sources (SourceId, SourceNote) VALUES (?, ?)");
    for (int id = 1; id <= 1000; ++id)
        source.Execute({id, wxString::Format(wxString::FromUTF8("Församlingsbok %d."), id)});
    c.Execute(
        "UPDATE Notices SET SourceId = NoticeId % 1000 + 1, SourceText = 's. ' || (NoticeId % 50) "
        "WHERE UnitId % 2 = 0");
    tx.Commit();
    FamilyTables(c).Build(false, 0, nullptr);
    DescendantTables(c).Number(1, "M", 0, 1, 10, 0, nullptr);
    return true;
}

// The seconds to write the notices of persons first..first+count-1 into one document.
double WriteNotices(db::Connection& c, const ReportEnvironment& environment, int first, int count) {
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* root = xmlNewNode(nullptr, BAD_CAST "raport");
    xmlDocSetRootElement(doc, root);
    RepoUtil writer(c, environment);
    const auto start = std::chrono::steady_clock::now();
    const ReadTransaction reading(c);  // as a report run reads
    for (int id = first; id < first + count; ++id) {
        xmlNode* person = xmlNewChild(root, nullptr, BAD_CAST "person", nullptr);
        writer.SetPersonName("Anna Maria*", "", "Berg", "", "1850", "1921");
        writer.WritePersonName(person, false);
        writer.WriteNotices(person, id, true, "INDI");
    }
    writer.WriteSourceList(root);
    const double seconds = bench::Seconds(start);
    xmlFreeDoc(doc);
    return seconds;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench program(home);
    XmlSettings& settings = program.Settings();
    for (const char* key : {"pictures", "sources"})
        settings.SetGroupInt("include", key, 1);
    settings.SetGroupInt("names", "underline", 1);
    const ReportEnvironment& environment = program.environment;

    const int sizes[2] = {10000, 100000};
    double perPerson[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("r" + std::to_string(sizes[i]) + ".plb");
        const auto made = std::chrono::steady_clock::now();
        if (!MakeReportDatabase(path, sizes[i]))
            return 1;
        std::printf("database: %d persons, %d notices made in %.1f s\n", sizes[i], sizes[i] * 10,
                    bench::Seconds(made));
        db::Connection c;
        c.Open(path);
        // The persons spread over the whole database.
        const int step = sizes[i] / 10000;
        double seconds = 0;
        const double cpu = bench::CpuSeconds();
        for (int part = 0; part < 10; ++part)
            seconds += WriteNotices(c, environment, 1 + part * 1000 * step, 1000);
        perPerson[i] = seconds / 10000;
        std::printf("WriteNotices: 10,000 persons of %d in %.3f s, processor %.3f s (%.1f us a person)\n",
                    sizes[i], seconds, bench::CpuSeconds() - cpu, perPerson[i] * 1e6);
        if (i == 0)
            continue;

        settings.SetString("reportformat", "transformation",
                           environment.programFolder + "/Utskrift_med_ram.SE.xsl");
        const double page = bench::MedianMillis(5, [&](int run) {
            XmlReports reports(&c, path, environment);
            reports.CreateListReport(home.File("persona.html"), 1000 + run * 7, nullptr);
        });
        std::printf("person page with its transformation at %d persons: %.1f ms (median of 5)\n", sizes[i],
                    page);

        // The lookup as one OR across a join, against the indexed lookups the name record makes.
        const int families = c.QueryValue("SELECT COUNT(*) FROM WorkFamily").AsInt();
        const double joined = bench::MedianMillis(20, [&](int run) {
            db::Recordset rs = c.Query(
                "SELECT F.TableNumber,F.SubjectId, R.ChildId,R.TableNumber,F.Fatherid,F.MotherId "
                "FROM WorkFamily F LEFT JOIN WorkFamilyRelation R ON F.FamilyId = R.FamilyId "
                "WHERE F.FatherId=? or F.MotherId=? or R.ChildId=? ",
                {5000 + run, 5000 + run, 5000 + run});
            while (!rs.IsEOF())
                rs.MoveNext();
        });
        const double indexed = bench::MedianMillis(20, [&](int run) {
            RepoName name;
            name.LoadByUnitId(c, 5000 + run);
        });
        std::printf("table of a name, %d families: one OR across the join %.3f ms, LoadByUnitId %.3f ms\n",
                    families, joined, indexed);
    }
    if (perPerson[0] > 0)
        std::printf("WriteNotices per-person time ratio 100,000 / 10,000 persons: %.2f (1 would be flat)\n",
                    perPerson[1] / perPerson[0]);
    return 0;
}
