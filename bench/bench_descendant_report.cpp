// The descendant-tables report on generated family databases of 10,000 and 100,000 persons with ten notices
// each. The family work tables are built and numbered from the first persons in turn (all lines, every
// generation) until 1,000 tables (the smaller database) or 10,000 (the larger) are made. Then tables 1 to
// 1,000 of each and 1 to 10,000 of the larger are written on a worker through the default stylesheet: the
// time per table, split into building the document (up to the last table's progress step) and the rest
// (source list, transform, support folder), their ratio between 10,000 and 1,000 tables, the time of 1,000
// tables on the two databases, and the peak memory. Then one couple married 1,000 to 20,000 times (a GEDCOM
// file of as many families of the two, each with a marriage date and one child, imported): the husband's
// tables numbered and written, the time per marriage of the document and of the rest, and how long after a
// stop asked while the largest table is written the run ends. "bench_descendant_report couple [n]" times the
// couple alone, up to n marriages. Last one couple with 1,000 to 20,000 children, each married with a child
// of its own: every table, and the husband's alone ("bench_descendant_report children [n]" times them alone).
// Prints the times; never fails on one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "reports/ReportRun.h"

namespace {

// Notes the time of each table's progress step: the last one ends the building of the document; every
// thousandth one ends a stretch, whose times show whether the tables grow dearer as the document grows.
class TimedJob : public RepoThread {
public:
    void SetPosition(long long position) override {
        m_lastStep = std::chrono::steady_clock::now();
        m_lastStepCpu = bench::CpuSeconds();
        if (position > 0 && ++m_steps % 1000 == 0)
            m_stretches.push_back(m_lastStep);
        RepoThread::SetPosition(position);
    }
    std::chrono::steady_clock::time_point m_lastStep;
    double m_lastStepCpu = 0;
    std::vector<std::chrono::steady_clock::time_point> m_stretches;
    int m_steps = 0;
};

struct Written {
    double build = 0;  // seconds
    double rest = 0;
    double buildCpu = 0;  // processor seconds
    double restCpu = 0;
};

// Numbers tables from person 1, 3, 5, ... in turn until `tables` are made; the last table number.
int NumberTables(db::Connection& c, int tables) {
    int last = 0;
    for (int person = 1; last < tables; person += 2) {
        const wxString sex = c.QueryValue("SELECT Sex FROM Units WHERE UnitId = ?", {person}).AsString();
        if (sex.empty())
            break;
        last = DescendantTables(c).Number(person, sex, last, 1, 1000, 0, nullptr);
    }
    return last;
}

// The descendant report of the first `tables` tables into output.
void SetUpRun(ReportRun& run, db::Connection& c, const wxString& databasePath,
              const ReportEnvironment& environment, const wxString& output, int tables) {
    run.m_pConnection = &c;
    run.m_strDatabasePath = databasePath;
    run.m_environment = environment;
    run.m_nKind = kDescendantReport;
    run.m_nStart = 1;
    run.m_nLimit = tables;
    run.m_strPath = output;
}

Written WriteTables(db::Connection& c, const wxString& databasePath, const ReportEnvironment& environment,
                    const wxString& output, int tables) {
    ReportRun run;
    SetUpRun(run, c, databasePath, environment, output, tables);
    TimedJob job;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = bench::CpuSeconds();
    const double seconds = bench::SecondsOnWorker(job, [&](JobProgress& j) { run.Run(j); });
    Written written;
    written.build = std::chrono::duration<double>(job.m_lastStep - start).count();
    written.rest = seconds - written.build;
    written.buildCpu = job.m_lastStepCpu - cpu;
    written.restCpu = bench::CpuSeconds() - job.m_lastStepCpu;
    if (job.m_stretches.size() > 1) {
        std::printf("  the document by 1,000 tables (s):");
        auto from = start;
        for (const auto& to : job.m_stretches) {
            std::printf(" %.2f", std::chrono::duration<double>(to - from).count());
            from = to;
        }
        std::printf("\n");
    }
    if (!run.m_strResult.empty())
        std::printf("  -- %s\n", run.m_strResult.utf8_string().c_str());
    return written;
}

// The seconds from a stop asked, once the run has written for a second, to the end of the run.
double SecondsToStop(db::Connection& c, const wxString& databasePath, const ReportEnvironment& environment,
                     const wxString& output, int tables) {
    ReportRun run;
    SetUpRun(run, c, databasePath, environment, output, tables);
    return bench::SecondsToStop([&](JobProgress& j) { run.Run(j); });
}

void CoupleMarriedOften(const bench::ScratchHome& home, const ReportEnvironment& environment, int most) {
    std::printf("one couple married n times, each marriage with one child: the husband's tables\n");
    for (const int marriages : {1000, 5000, 10000, 20000}) {
        if (marriages > most)
            break;
        const wxString path = home.File("couple.plb");
        const int husband = bench::ImportCoupleMarriedOften(home, path, marriages);
        if (husband <= 0) {
            std::printf("  %d marriages: the file was not imported\n", marriages);
            return;
        }
        db::Connection c;
        c.Open(path);
        FamilyTables(c).Build(false, 0, nullptr);
        const int last = DescendantTables(c).Number(husband, "M", 0, 1, 1000, 0, nullptr);
        const Written w = WriteTables(c, path, environment, home.File("par.html"), last);
        std::printf(
            "  %d marriages, %d table(s): document %.2f s (%.1f us a marriage, processor %.2f s), transform "
            "and the rest %.2f s (%.1f us a marriage); page checksum %016llx\n",
            marriages, last, w.build, w.build / marriages * 1e6, w.buildCpu, w.rest, w.rest / marriages * 1e6,
            bench::FileChecksum(home.File("par.html")));
        if (marriages == most) {
            const double stop = SecondsToStop(c, path, environment, home.File("par.html"), last);
            if (stop >= 0)
                std::printf("  a stop asked after 1 s of the run ends it %.2f s later\n", stop);
            else
                std::printf("  the run ended within 1 s: no stop asked\n");
        }
    }
}

// A couple with 1,000 to 20,000 children, each child married with a child of its own: every table (the
// husband's and one for each child) written, and the husband's alone. Each child's table refers to its
// parents' table and the husband's lists every child, so a read of all the children for each child's table
// would make the time per table grow with the children.
void ParentOfMany(const bench::ScratchHome& home, const ReportEnvironment& environment, int most) {
    std::printf("one couple with n children, each married with a child of its own: every table\n");
    for (const int children : {1000, 5000, 10000, 20000}) {
        if (children > most)
            break;
        const std::string ged = (home.Folder() / "many.ged").string();
        bench::WriteParentOfMany(ged, children);
        const wxString path = home.File("many.plb");
        if (!bench::ImportIntoNewDatabase(ged, path)) {
            std::printf("  %d children: the file was not imported\n", children);
            return;
        }
        db::Connection c;
        c.Open(path);
        const int husband = c.QueryValue("SELECT UnitId FROM Units WHERE Givenname = 'Arvid'").AsInt();
        FamilyTables(c).Build(false, 0, nullptr);
        const int last = DescendantTables(c).Number(husband, "M", 0, 1, 1000, 0, nullptr);
        const Written all = WriteTables(c, path, environment, home.File("barn.html"), last);
        const Written first = WriteTables(c, path, environment, home.File("barn.html"), 1);
        std::printf(
            "  %d children, %d tables: document %.2f s (%.1f us a table, processor %.2f s), transform and "
            "the "
            "rest %.2f s; the husband's table alone: document %.2f s (%.1f us a child)\n",
            children, last, all.build, all.build / last * 1e6, all.buildCpu, all.rest, first.build,
            first.build / children * 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench report(home);
    report.environment.language = "SE";
    report.UseShippedStylesheet();
    if (argc > 1 && std::string(argv[1]) == "couple") {
        CoupleMarriedOften(home, report.environment, argc > 2 ? std::atoi(argv[2]) : 20000);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "children") {
        ParentOfMany(home, report.environment, argc > 2 ? std::atoi(argv[2]) : 20000);
        return 0;
    }

    const struct {
        int persons;
        int tables;
    } sizes[] = {{10000, 1000}, {100000, 10000}};
    double thousand[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("d" + std::to_string(sizes[i].persons) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i].persons, 10))
            return 1;
        db::Connection c;
        c.Open(path);
        auto start = std::chrono::steady_clock::now();
        FamilyTables(c).Build(false, 0, nullptr);
        const int last = NumberTables(c, sizes[i].tables);
        const int families =
            c.QueryValue("SELECT count(*) FROM WorkFamily WHERE TableNumber IS NOT NULL").AsInt();
        std::printf(
            "%d persons (%d notices): family tables built and %d tables numbered (%d families) in %.2f s\n",
            sizes[i].persons, sizes[i].persons * 10, last, families, bench::Seconds(start));

        for (int tables : {1000, 10000}) {
            if (tables > sizes[i].tables)
                continue;
            const Written w = WriteTables(c, path, report.environment,
                                          home.File("tavlor" + std::to_string(tables) + ".html"), tables);
            const double perTable = (w.build + w.rest) / tables;
            if (tables == 1000)
                thousand[i] = perTable;
            std::error_code ignored;
            const auto bytes = std::filesystem::file_size(
                home.Folder() / ("tavlor" + std::to_string(tables) + ".html"), ignored);
            std::printf(
                "  tables 1-%d through the default stylesheet: document %.2f s (%.0f us a table, processor "
                "%.2f s), transform and the rest %.2f s (%.0f us a table, processor %.2f s), %.1f MB of "
                "HTML, "
                "peak memory so far %ld MB\n",
                tables, w.build, w.build / tables * 1e6, w.buildCpu, w.rest, w.rest / tables * 1e6, w.restCpu,
                bytes / 1e6, bench::PeakMegabytes());
            if (tables == 10000 && thousand[1] > 0)
                std::printf("  time per table, 10,000 / 1,000 tables: %.2f (1 would be flat)\n",
                            perTable / thousand[1]);
        }
    }
    if (thousand[0] > 0)
        std::printf("1,000 tables, 100,000 / 10,000 persons: %.2f (1 would be flat)\n",
                    thousand[1] / thousand[0]);
    CoupleMarriedOften(home, report.environment, 20000);
    ParentOfMany(home, report.environment, 20000);
    return 0;
}
