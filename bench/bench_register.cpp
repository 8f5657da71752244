// The register on a generated family database of 100,000 persons with ten notices each, to which a farm of
// 1,000 and a farm of 10,000 person members are added (members are tied to their farm by child relations).
// Each farm's register runs on a worker through the default stylesheet: the whole run, the time per member
// and its ratio between the two farms, and the peak memory. Prints the times; never fails on one.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "family/PersonLoads.h"
#include "reports/ReportRun.h"

namespace {

// A farm with the persons 1, 1 + step, 1 + 2 step, ... as its members; its unit id.
int AddFarm(db::Connection& c, int unitId, int members, int step) {
    db::Transaction tx(c);
    c.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (?, 'FARM', '', ?)",
              {unitId, wxString::Format("Gård %d", members)});
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES ('CHIL', ?, ?, 9, "
        "?)");
    for (int m = 0; m < members; ++m)
        relation.Execute({1 + m * step, unitId, m + 1});
    tx.Commit();
    return unitId;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench program(home, "SE");
    const ReportEnvironment& environment = program.environment;
    program.Settings().SetString("reportformat", "transformation",
                                 environment.programFolder + "/Utskrift_med_ram.SE.xsl");

    const int persons = 100000;
    const wxString path = home.File("m.plb");
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return 1;
    db::Connection c;
    c.Open(path);
    const int members[2] = {1000, 10000};
    const int farms[2] = {AddFarm(c, persons + 1, members[0], 97), AddFarm(c, persons + 2, members[1], 9)};

    double perMember[2] = {0, 0};
    double cpuPerMember[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        ReportRun run;
        run.m_pConnection = &c;
        run.m_strDatabasePath = path;
        run.m_environment = environment;
        run.m_nKind = kRegisterReport;
        LoadPerson(&c, farms[i], run.m_proband, true);
        run.m_strPath = home.File("matrikel" + std::to_string(i) + ".html");
        RepoThread job;
        const double cpu = bench::CpuSeconds();
        const double seconds = bench::SecondsOnWorker(job, [&](JobProgress& j) { run.Run(j); });
        const double cpuSeconds = bench::CpuSeconds() - cpu;
        perMember[i] = seconds / members[i];
        cpuPerMember[i] = cpuSeconds / members[i];
        std::error_code ignored;
        const auto bytes =
            std::filesystem::file_size(home.Folder() / ("matrikel" + std::to_string(i) + ".html"), ignored);
        std::printf(
            "register of a farm of %d members in %d persons (%d notices) through the default stylesheet: "
            "%.2f s, processor %.2f s (%.0f us a member), %.1f MB of HTML, peak memory so far %ld MB%s\n",
            members[i], persons, persons * 10, seconds, cpuSeconds, perMember[i] * 1e6, bytes / 1e6,
            bench::PeakMegabytes(),
            run.m_strResult.empty() ? "" : (" -- " + run.m_strResult.utf8_string()).c_str());
    }
    std::printf("time per member, 10,000 / 1,000 members: %.2f, processor time %.2f (1 would be flat)\n",
                perMember[1] / perMember[0], cpuPerMember[1] / cpuPerMember[0]);
    return 0;
}
