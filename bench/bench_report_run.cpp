// The run page's list report over generated databases of 10,000 and 100,000 persons with ten notices each:
// every unit with its parents, spouses and children, through the default stylesheet, on a worker while this
// thread polls the status block every 100 ms as the progress dialog does. Prints the whole run (wall clock
// and processor), the time per unit and its ratio between the two sizes, the peak memory, and how long a poll
// ever waited or went without a turn (the dialog stays live when both stay short), and where the memory was
// (the poll's view of it: when the document was whole, and the most during the transformation). Then the run
// page's activation for a proband whose descendant tables make a chain of 10,000. For 100,000 persons also
// the phases as the block shows them (the document whole when the line says the report is being formatted,
// the stylesheet's run while Avbryt is on under that line), and how soon a run is over after Avbryt pressed
// half way through the document, as the stylesheet's run begins, half way through it and once the result
// is written. Never fails on a time.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "platform/StringTable.h"
#include "platform/xml/FreeLater.h"
#include "platform/xml/NodeHeap.h"
#include "reports/RepoLaunch.h"
#include "reports/ReportRun.h"
#include "reports/XmlReports.h"

namespace {

struct Polled {
    double seconds = 0;
    double longestWait = 0;  // ms, for the block's lock
    double longestGap = 0;   // ms between two polls
    // Resident memory and the XML node heap's share of it (MB) when the document was whole (the
    // transformation about to start), and the most seen by any poll (the transformation's end, where both
    // trees are alive).
    double residentAtOutput = -1;
    double nodeHeapAtOutput = 0;
    double residentMost = 0;
    double nodeHeapMost = 0;
    // In seconds from the start, -1 when no poll saw it: the line first said the report is being formatted
    // (the document whole); Avbryt first on under that line (the stylesheet's run) and off again or the run
    // over after it (the stylesheet's run ended); the result file first there. The longest stretch with
    // Avbryt grey.
    double documentWhole = -1;
    double stylesheetBegan = -1;
    double stylesheetEnded = -1;
    double resultWritten = -1;
    double longestGreyed = 0;
    // With a stop: when Avbryt was first pressed, whether a press was taken (Avbryt may be grey then; it is
    // pressed again at every poll until one is taken or the run is over), how long the run took after the
    // first press to be over, and whether it left the result file.
    double stoppedAt = -1;
    bool stopTaken = false;
    double stopTook = -1;
    bool fileLeft = false;
    // How long after the run was over the freeing thread was still freeing its document.
    double freeingAfter = 0;
};

// When the poll presses Avbryt: never, or once this many seconds have passed since the start, or since
// the stylesheet's run began, or once the result file is there.
struct Stop {
    double afterStart = -1;
    double intoStylesheet = -1;
    bool resultWritten = false;
};

double NodeHeapMegabytes() {
    return pf::xml::NodeHeapScope::ProcessHeap().RegionsInUse() *
           static_cast<double>(pf::xml::NodeHeap::kRegionBytes) / (1024.0 * 1024.0);
}

// The run on a worker; this thread polls every `tick` (the dialog's is 100 ms) and presses Avbryt as `stop`
// says.
Polled RunPolled(ReportRun& run, const Stop& stop = {},
                 std::chrono::milliseconds tick = std::chrono::milliseconds(100)) {
    Polled polled;
    const std::filesystem::path result(run.m_strPath.utf8_string());
    std::error_code ignored;
    std::filesystem::remove(result, ignored);
    const wxString formatting = pf::LoadResourceString(IDS_FORMATTING_REPORT);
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
        wxString text;
        {
            auto lock = job.Lock();
            text = job.m_strText;
        }
        const auto answered = std::chrono::steady_clock::now();
        const double now = bench::Seconds(start);
        const bool isFormatting = !formatting.empty() && text == formatting;
        if (isFormatting && polled.documentWhole < 0)
            polled.documentWhole = now;
        if (isFormatting && view.cancelEnabled && !view.finished && polled.stylesheetBegan < 0)
            polled.stylesheetBegan = now;
        if (polled.stylesheetBegan >= 0 && polled.stylesheetEnded < 0 &&
            (!view.cancelEnabled || view.finished))
            polled.stylesheetEnded = now;
        if (polled.resultWritten < 0 && std::filesystem::exists(result, ignored))
            polled.resultWritten = now;
        if (!view.cancelEnabled && !view.finished) {
            if (greyedSince < 0)
                greyedSince = now;
        } else {
            if (greyedSince >= 0)
                polled.longestGreyed = std::max(polled.longestGreyed, now - greyedSince);
            greyedSince = -1;
        }
        const bool pressNow = (stop.afterStart >= 0 && now >= stop.afterStart) ||
                              (stop.intoStylesheet >= 0 && polled.stylesheetBegan >= 0 &&
                               now - polled.stylesheetBegan >= stop.intoStylesheet) ||
                              (stop.resultWritten && polled.resultWritten >= 0);
        if (!view.finished && !polled.stopTaken && (polled.stoppedAt >= 0 || pressNow)) {
            if (polled.stoppedAt < 0)
                polled.stoppedAt = now;
            polled.stopTaken = progress.Cancel();
        }
        const double resident = bench::ResidentMegabytes();
        const double nodeHeap = NodeHeapMegabytes();
        if (polled.documentWhole >= 0 && polled.residentAtOutput < 0) {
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
        // The tick, or at once when the worker has marked the block finished.
        worker.WaitFinished(tick);
    }
    polled.seconds = bench::Seconds(start);
    worker.Join();
    // The next run starts on a freed document's memory.
    pf::xml::WaitUntilFreed();
    polled.freeingAfter = bench::Seconds(start) - polled.seconds;
    polled.fileLeft = std::filesystem::exists(result, ignored);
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
            "at most %.0f MB seen during the transformation (%.0f MB node heap), %.0f MB after the run and "
            "its document freed (%.2f s more on the freeing thread)\n",
            polled.residentAtOutput, polled.nodeHeapAtOutput, polled.residentMost, polled.nodeHeapMost,
            bench::ResidentMegabytes(), polled.freeingAfter);
        std::printf(
            "  phases: document whole at %.1f s, stylesheet run %.1f s to %.1f s, result written by %.1f s, "
            "finished at %.1f s; Avbryt grey at most %.2f s at a time\n",
            polled.documentWhole, polled.stylesheetBegan, polled.stylesheetEnded, polled.resultWritten,
            polled.seconds, polled.longestGreyed);
        if (i == 1) {
            // A press may come at any moment, not only on the dialog's tick: these runs poll every 10 ms.
            const struct {
                const char* when;
                Stop stop;
            } stops[] = {
                {"half way through the document", {polled.documentWhole / 2, -1, false}},
                {"as the stylesheet's run begins", {-1, 0, false}},
                {"half way through the stylesheet's run",
                 {-1, (polled.stylesheetEnded - polled.stylesheetBegan) / 2, false}},
                {"once the result is written", {-1, -1, true}},
            };
            for (const auto& s : stops) {
                run.m_strPath = home.File("avbruten.html");
                const Polled stopped = RunPolled(run, s.stop, std::chrono::milliseconds(10));
                if (stopped.stoppedAt < 0)
                    std::printf("  Avbryt %s: the run was over (at %.2f s) before a poll saw that moment\n",
                                s.when, stopped.seconds);
                else
                    std::printf(
                        "  Avbryt %s (at %.2f s%s): over %.2f s later, %s, its document freed %.2f s after "
                        "that%s\n",
                        s.when, stopped.stoppedAt, stopped.stopTaken ? "" : ", never taken", stopped.stopTook,
                        stopped.fileLeft ? "the result file left" : "no result file", stopped.freeingAfter,
                        run.m_strResult.empty() ? "" : (" -- " + run.m_strResult.utf8_string()).c_str());
                std::filesystem::remove_all(home.Folder() / "avbruten_files", ignored);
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
