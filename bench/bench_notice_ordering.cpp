// "Ordna notiser" over a whole database: the run of the worker over every unit of generated databases of
// 10,000 and 100,000 persons with ten notices each, whose tags stand in an order the saved order changes for
// every unit (so every notice is written), and a second run with nothing left to change (one query a unit, no
// write). Prints both times at both sizes and the ratio of the time per unit (near 1 when a unit's work does
// not grow with the database). Beside each time stands the processor time of the run, which a busy machine
// does not stretch as it stretches the clock.
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "family/UnitSelection.h"
#include "maintenance/AuxOrderThread.h"

namespace {

struct Run {
    double seconds = 0, cpuSeconds = 0;
};

struct Timing {
    Run reordered, inOrder;
    int units = 0;
};

Run RunOrdering(db::Connection& c, const wxArrayString& order, int& units) {
    CAuxOrderThread job;
    job.m_unitIds = ReadUnitIds(c, 0);
    job.m_nTotal = units = static_cast<int>(job.m_unitIds.size());
    job.m_order = order;
    job.m_pConnection = &c;
    RepoWorker worker;
    const double cpuStart = bench::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    worker.Start(job, [](RepoThread& block) { OrderNoticesWorker(&block); });
    worker.Join();
    if (job.m_error)
        std::printf("  the run ended on an error: %s\n",
                    static_cast<const char*>(job.m_error->Message().utf8_str()));
    return {bench::Seconds(start), bench::CpuSeconds() - cpuStart};
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    wxArrayString order;
    for (const char* tag : {"RESI", "NOTE", "OCCU", "BIRT"})
        order.Add(tag);
    const int sizes[2] = {10000, 100000};
    Timing timing[2];
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("order" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(path);
        const long long notices = c.QueryValue("SELECT COUNT(*) FROM Notices").AsInt64();
        timing[i].reordered = RunOrdering(c, order, timing[i].units);
        const long long changes = c.QueryValue("SELECT total_changes()").AsInt64();
        timing[i].inOrder = RunOrdering(c, order, timing[i].units);
        const long long written = c.QueryValue("SELECT total_changes()").AsInt64() - changes;
        std::printf("%d units, %lld notices\n", timing[i].units, notices);
        std::printf("  every unit renumbered: %.2f s, processor %.2f s (%lld notices written)\n",
                    timing[i].reordered.seconds, timing[i].reordered.cpuSeconds, changes);
        std::printf("  nothing left to change: %.2f s, processor %.2f s (%lld written)\n",
                    timing[i].inOrder.seconds, timing[i].inOrder.cpuSeconds, written);
    }
    const auto ratio = [&timing](Run Timing::*run, double Run::*time) {
        return ((timing[1].*run).*time / timing[1].units) / ((timing[0].*run).*time / timing[0].units);
    };
    std::printf(
        "time per unit 100,000 / 10,000 persons: %.2f renumbered, %.2f in order (processor %.2f, %.2f)\n",
        ratio(&Timing::reordered, &Run::seconds), ratio(&Timing::inOrder, &Run::seconds),
        ratio(&Timing::reordered, &Run::cpuSeconds), ratio(&Timing::inOrder, &Run::cpuSeconds));
    return 0;
}
