// The run page's list report over generated databases of 10,000 and 100,000 persons with ten notices each:
// every unit with its parents, spouses and children, through the default stylesheet, on a worker while this
// thread polls the status block every 100 ms as the progress dialog does. Prints the whole run (wall clock
// and processor), the time per unit and its ratio between the two sizes, the peak memory, and how long a poll
// ever waited or went without a turn (the dialog stays live when both stay short), and where the memory was
// (the poll's view of it: when the document was whole, and the most during the transformation). Then the run
// page's activation for a proband whose descendant tables make a chain of 10,000. For 100,000 persons also
// when Avbryt was grey and for how long at most, and how soon a run is over after Avbryt pressed half way
// through the document, as the stylesheet's run begins and half way through it. Never fails on a time.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "platform/xml/NodeHeap.h"
#include "reports/RepoLaunch.h"
#include "reports/ReportRun.h"

namespace {

struct Polled {
    double seconds = 0;
    double longestWait = 0;  // ms, for the block's lock
    double longestGap = 0;   // ms between two polls
    // Resident memory and the XML node heap's share of it (MB) when the output step began (the document
    // whole, the transformation about to start), and the most seen by any poll (the transformation's end,
    // where both trees are alive).
    double residentAtOutput = -1;
    double nodeHeapAtOutput = 0;
    double residentMost = 0;
    double nodeHeapMost = 0;
    // When Avbryt first went grey (the document whole), came back (the stylesheet's run) and went grey again
    // (the result written), in seconds from the start; -1 when not seen. The longest stretch with Avbryt
    // grey.
    double greyedFirst = -1;
    double enabledAgain = -1;
    double greyedAgain = -1;
    double longestGreyed = 0;
    // With a stop: when the request was written, and how long the run took after it to finish.
    double stoppedAt = -1;
    double stopTook = -1;
};

// When the poll presses Avbryt: never, or once this many seconds have passed since the start, or since
// Avbryt came back for the stylesheet's run.
struct Stop {
    double afterStart = -1;
    double intoStylesheet = -1;
};

double NodeHeapMegabytes() {
    return pf::xml::NodeHeapScope::ProcessHeap().RegionsInUse() *
           static_cast<double>(pf::xml::NodeHeap::kRegionBytes) / (1024.0 * 1024.0);
}

// The run on a worker; this thread polls as the progress dialog does, and presses Avbryt as `stop` says.
Polled RunPolled(ReportRun& run, const Stop& stop = {}) {
    Polled polled;
    RepoThread job;
    RepoWorker worker;
    const auto start = std::chrono::steady_clock::now();
    worker.Start(job, [&run](JobProgress& block) { run.Run(block); });
    auto last = std::chrono::steady_clock::now();
    double greyedSince = -1;
    for (;;) {
        const auto asked = std::chrono::steady_clock::now();
        const RepoProgress progress(&job, "Tabell %d = %s");
        const RepoProgress::View view = progress.Poll();
        const auto answered = std::chrono::steady_clock::now();
        const double now = bench::Seconds(start);
        if (!view.cancelEnabled && !view.finished) {
            if (greyedSince < 0)
                greyedSince = now;
            if (polled.greyedFirst < 0)
                polled.greyedFirst = now;
            else if (polled.enabledAgain >= 0 && polled.greyedAgain < 0)
                polled.greyedAgain = now;
        } else {
            if (greyedSince >= 0)
                polled.longestGreyed = std::max(polled.longestGreyed, now - greyedSince);
            greyedSince = -1;
            if (view.cancelEnabled && polled.greyedFirst >= 0 && polled.enabledAgain < 0)
                polled.enabledAgain = now;
        }
        if (polled.stoppedAt < 0 && view.cancelEnabled && !view.finished &&
            ((stop.afterStart >= 0 && now >= stop.afterStart) ||
             (stop.intoStylesheet >= 0 && polled.enabledAgain >= 0 &&
              now - polled.enabledAgain >= stop.intoStylesheet)) &&
            progress.Cancel())
            polled.stoppedAt = bench::Seconds(start);
        const double resident = bench::ResidentMegabytes();
        const double nodeHeap = NodeHeapMegabytes();
        // Cancel goes off when the output step begins.
        if (!view.cancelEnabled && polled.residentAtOutput < 0) {
            polled.residentAtOutput = resident;
            polled.nodeHeapAtOutput = nodeHeap;
        }
        if (resident > polled.residentMost) {
            polled.residentMost = resident;
            polled.nodeHeapMost = nodeHeap;
        }
        polled.longestWait =
            std::max(polled.longestWait, std::chrono::duration<double, std::milli>(answered - asked).count());
        polled.longestGap =
            std::max(polled.longestGap, std::chrono::duration<double, std::milli>(answered - last).count());
        last = answered;
        if (view.finished) {
            if (polled.stoppedAt >= 0)
                polled.stopTook = now - polled.stoppedAt;
            break;
        }
        // The dialog's tick, or at once when the worker has marked the block finished.
        worker.WaitFinished(std::chrono::milliseconds(100));
    }
    polled.seconds = bench::Seconds(start);
    worker.Join();
    return polled;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench program(home);
    const ReportEnvironment& environment = program.environment;
    program.UseShippedStylesheet();

    const int sizes[2] = {10000, 100000};
    double perUnit[2] = {0, 0};
    double cpuPerUnit[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("l" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(path);
        ReportRun run;
        run.m_pConnection = &c;
        run.m_strDatabasePath = path;
        run.m_environment = environment;
        run.m_nKind = kListReport;
        run.m_nStart = -1;
        run.m_strPath = home.File("lista" + std::to_string(sizes[i]) + ".html");
        const double cpu = bench::CpuSeconds();
        const Polled polled = RunPolled(run);
        const double cpuSeconds = bench::CpuSeconds() - cpu;
        perUnit[i] = polled.seconds / sizes[i];
        cpuPerUnit[i] = cpuSeconds / sizes[i];
        std::error_code ignored;
        const auto bytes = std::filesystem::file_size(
            home.Folder() / ("lista" + std::to_string(sizes[i]) + ".html"), ignored);
        std::printf(
            "list report of %d persons (%d notices) through the default stylesheet: %.1f s, processor "
            "%.1f s (%.0f us a unit), %.0f MB of HTML, peak memory so far %ld MB\n",
            sizes[i], sizes[i] * 10, polled.seconds, cpuSeconds, perUnit[i] * 1e6, bytes / 1e6,
            bench::PeakMegabytes());
        std::printf(
            "  progress polls: longest wait for the block %.2f ms, longest time between polls %.0f ms%s\n",
            polled.longestWait, polled.longestGap,
            run.m_strResult.empty() ? "" : (" -- " + run.m_strResult.utf8_string()).c_str());
        std::printf(
            "  memory: %.0f MB resident when the document was whole (%.0f MB of it in the XML node heap), "
            "at most %.0f MB seen during the transformation (%.0f MB node heap), %.0f MB after the run\n",
            polled.residentAtOutput, polled.nodeHeapAtOutput, polled.residentMost, polled.nodeHeapMost,
            bench::ResidentMegabytes());
        std::printf(
            "  phases: document whole at %.1f s, stylesheet run %.1f s to %.1f s, finished at %.1f s; Avbryt "
            "grey at most %.2f s at a time\n",
            polled.greyedFirst, polled.enabledAgain, polled.greyedAgain, polled.seconds,
            polled.longestGreyed);
        if (i == 1) {
            // Avbryt pressed half way through the document, as the stylesheet's run begins and half way
            // through it: how long the run takes after the press to be over.
            const struct {
                const char* when;
                Stop stop;
            } stops[] = {
                {"half way through the document", {polled.greyedFirst / 2, -1}},
                {"as the stylesheet's run begins", {-1, 0}},
                {"half way through the stylesheet's run",
                 {-1, (polled.greyedAgain - polled.enabledAgain) / 2}},
            };
            for (const auto& s : stops) {
                run.m_strPath = home.File("avbruten.html");
                const Polled stopped = RunPolled(run, s.stop);
                std::printf("  Avbryt %s (at %.1f s): over %.2f s later%s\n", s.when, stopped.stoppedAt,
                            stopped.stopTook,
                            run.m_strResult.empty() ? "" : (" -- " + run.m_strResult.utf8_string()).c_str());
            }
        }
        std::filesystem::remove_all(home.Folder() / ("lista" + std::to_string(sizes[i]) + "_files"), ignored);
        std::filesystem::remove(home.Folder() / ("lista" + std::to_string(sizes[i]) + ".html"), ignored);
    }
    std::printf("time per unit, 100,000 / 10,000 persons: %.2f, processor time %.2f (1 would be flat)\n",
                perUnit[1] / perUnit[0], cpuPerUnit[1] / cpuPerUnit[0]);

    // A chain of 10,000 descendant tables, each family's child the subject of the next table.
    const wxString chainPath = home.File("kedja.plb");
    if (!bench::MakeFamilyDatabase(chainPath, 10, 0))
        return 1;
    db::Connection c;
    c.Open(chainPath);
    {
        db::Transaction tx(c);
        db::Statement family = c.Prepare(
            "INSERT INTO WorkFamily (FamilyId, FatherId, TableNumber, Generation, SubjectId) VALUES (?, ?, "
            "?, ?, ?)");
        db::Statement child = c.Prepare(
            "INSERT INTO WorkFamilyRelation (FamilyId, ChildId, ChildSex, TableNumber) VALUES (?, ?, 'M', "
            "?)");
        for (int table = 1; table <= 10000; ++table) {
            family.Execute({table, 100000 + table, table, table, 100000 + table});
            child.Execute({table, 100001 + table, table < 10000 ? db::Value(table + 1) : db::Value()});
        }
        c.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2026-01-01 00:00:00'");
        tx.Commit();
    }
    CDataPerson proband;
    proband.UnitId = 100001;
    proband.Tag = "INDI";
    RepoLaunch launch(&c, chainPath, proband, environment);
    int last = 0;
    const double activation = bench::MedianMillis(5, [&](int) {
        launch.Activate();
        last = launch.m_nLastTable;
    });
    std::printf("run page shown for a proband of tables %d to %d: %.1f ms (median of 5)\n",
                launch.m_nFirstTable, last, activation);

    return 0;
}
