// The ancestor report on generated family databases of 10,000 and 100,000 persons with ten notices each.
// First the kinship load alone (every person's parents, spouses and children, read with four statements):
// its time on both sizes and their ratio, which stays near 10 when the load is linear. Then a pedigree of
// 10,000 ancestors (heap numbering: the father of n is 2n, the mother 2n + 1, each with the notices of a
// generated person) is added above a new person of the larger database, and his ancestor report runs on a
// worker through the default stylesheet, its generation limit raised until first 1,000 and then 10,000
// tables are written: the whole run, the time per table and its ratio between the two, and the peak memory.
// Prints the times; never fails on one.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/Pedigree.h"
#include "family/KinshipIndex.h"
#include "family/PersonLoads.h"
#include "reports/ReportRun.h"

namespace {

const int kPedigree = 10000;

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench program(home, "SE");
    const ReportEnvironment& environment = program.environment;
    program.UseShippedStylesheet();

    const int sizes[2] = {10000, 100000};
    double load[2] = {0, 0};
    wxString largest;
    for (int i = 0; i < 2; ++i) {
        largest = home.File("a" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(largest, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(largest);
        KinshipIndex index;
        size_t entries = 0;
        load[i] = bench::MedianMillis(3, [&](int) {
            index.Load(c, false);
            entries = index.Count();
        });
        std::printf("kinship load of %d persons (%d notices): %.0f ms (median of 3), %zu entries\n", sizes[i],
                    sizes[i] * 10, load[i], entries);
    }
    std::printf("kinship load, 100,000 / 10,000 persons: %.2f (10 would be linear)\n", load[1] / load[0]);

    db::Connection c;
    c.Open(largest);
    const int base = 1000000;
    bench::AddPedigree(c, base, kPedigree);
    CDataPerson proband;
    LoadPerson(&c, base + 1, proband, true);
    const struct {
        int tables;
        int generations;  // a full pedigree has 2^(g + 1) - 1 tables up to generation g
    } runs[] = {{1000, 9}, {kPedigree, 13}};
    double perTable[2] = {0, 0};
    double cpuPerTable[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        ReportRun run;
        run.m_pConnection = &c;
        run.m_strDatabasePath = largest;
        run.m_environment = environment;
        run.m_nKind = kAncestorReport;
        run.m_nLimit = runs[i].generations;
        run.m_proband = proband;
        run.m_strPath = home.File("anor" + std::to_string(i) + ".html");
        RepoThread job;
        const double cpu = bench::CpuSeconds();
        const double seconds = bench::SecondsOnWorker(job, [&](JobProgress& j) { run.Run(j); });
        const double cpuSeconds = bench::CpuSeconds() - cpu;
        // The block's position is the last table written.
        const long long lastTable = job.m_nStatus;
        const int written = std::min((2 << runs[i].generations) - 1, kPedigree);
        perTable[i] = seconds / written;
        cpuPerTable[i] = cpuSeconds / written;
        std::error_code ignored;
        const auto bytes =
            std::filesystem::file_size(home.Folder() / ("anor" + std::to_string(i) + ".html"), ignored);
        std::printf(
            "ancestor report, generation limit %d (%d tables, the last %lld) through the default stylesheet: "
            "%.2f s, processor %.2f s (%.0f us a table), %.1f MB of HTML, peak memory so far %ld MB%s\n",
            runs[i].generations, written, lastTable, seconds, cpuSeconds, perTable[i] * 1e6, bytes / 1e6,
            bench::PeakMegabytes(),
            run.m_strResult.empty() ? "" : (" -- " + run.m_strResult.utf8_string()).c_str());
    }
    std::printf("time per table, 10,000 / 1,000 tables: %.2f, processor time %.2f (1 would be flat)\n",
                perTable[1] / perTable[0], cpuPerTable[1] / cpuPerTable[0]);
    return 0;
}
