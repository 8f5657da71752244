// The database join and the REFN numbering on generated databases of 10,000 and 100,000 persons with ten
// notices each (a million at the larger size), first dates set, 50 sources and 20 groups in use, no REFN:
// "Jämför" (the REFN check, the numbering of the source's set and the duplicate search), "Hämta" of every
// person with notices, relations, sources and groups into a target of as many persons, the new rows in the
// target's list, and "Skapa id" in name order over the source's units and over the joined target's (twice as
// many) afterwards, and "Skapa id från systemid" over the source's units once their ids are removed, every
// tenth of them keeping one that another unit's number would give (skipped). Prints the figures and the ratio
// of the two sizes; never fails on a time.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "database/ListDoc.h"
#include "family/RefnIds.h"
#include "maintenance/DatabaseJoin.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace {

struct Figures {
    double compareSeconds = 0, fetchSeconds = 0, refnSeconds = 0, targetRefnSeconds = 0, systemIdSeconds = 0;
    // Processor time (user and system) of the same steps.
    double compareCpu = 0, fetchCpu = 0, refnCpu = 0, targetRefnCpu = 0, systemIdCpu = 0;
    int fetched = 0, listed = 0, ids = 0, targetIds = 0, systemIds = 0, systemSkipped = 0;
};

// The template filled, dates set, and the units spread over sources and groups; the target's given names
// differ, so that the compare finds nothing to ask about.
bool MakeDatabase(const wxString& path, int persons, const char* givenName) {
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return false;
    bench::AddDeathsAndUnitDates(path);
    db::Connection c;
    c.Open(path);
    db::Transaction tx(c);
    c.Execute("UPDATE Units SET Givenname = ?", {givenName});
    for (int i = 1; i <= 50; ++i)
        c.Execute("INSERT INTO Sources (SourceId, SourceNote) VALUES (?, ?)",
                  {i, wxString::Format("Kyrkbok %d", i)});
    for (int i = 1; i <= 20; ++i)
        c.Execute("INSERT INTO Groups (GroupId, Name) VALUES (?, ?)", {i, wxString::Format("Grupp %d", i)});
    c.Execute("UPDATE Units SET SourceId = UnitId % 51, GroupId = UnitId % 21");
    c.Execute("UPDATE Notices SET SourceId = NoticeId % 51");
    tx.Commit();
    return true;
}

Figures Run(const bench::ScratchHome& home, int persons) {
    Figures figures;
    // Names beyond ASCII go in as UTF-8: a wx format string of them is converted by the C locale, which
    // fails.
    const wxString from = home.File("lähde" + std::to_string(persons) + ".plb");
    const wxString to = home.File("kohde" + std::to_string(persons) + ".plb");
    if (!MakeDatabase(from, persons, "Anna") || !MakeDatabase(to, persons, "Eva"))
        return figures;
    CListDoc source, target;
    if (!source.OnOpenDocument(from) || !target.OnOpenDocument(to))
        return figures;
    CDatabaseJoin join(&target);
    join.m_pSourceDoc = &source;
    join.m_runJob = [](const RepoWork& work) {
        RepoThread block;
        work(block);
    };
    auto start = std::chrono::steady_clock::now();
    double cpu = bench::CpuSeconds();
    join.CompareAndFetch(false);
    figures.compareSeconds = bench::Seconds(start);
    figures.compareCpu = bench::CpuSeconds() - cpu;

    start = std::chrono::steady_clock::now();
    cpu = bench::CpuSeconds();
    join.CompareAndFetch(true);
    figures.fetchSeconds = bench::Seconds(start);
    figures.fetchCpu = bench::CpuSeconds() - cpu;
    figures.fetched = join.m_nFetched;
    figures.listed = static_cast<int>(target.m_personsInOrder.size());

    RefnNumbering numbering;
    numbering.method = RefnNumbering::ByName;
    numbering.digits = 7;
    numbering.prefix = "P";
    // The source keeps its own units (as many as the size); the target holds both sets after the fetch.
    start = std::chrono::steady_clock::now();
    cpu = bench::CpuSeconds();
    figures.ids = CreateRefnIds(*source.GetConnection(), numbering).written;
    figures.refnSeconds = bench::Seconds(start);
    figures.refnCpu = bench::CpuSeconds() - cpu;
    start = std::chrono::steady_clock::now();
    cpu = bench::CpuSeconds();
    figures.targetIds = CreateRefnIds(*target.GetConnection(), numbering).written;
    figures.targetRefnSeconds = bench::Seconds(start);
    figures.targetRefnCpu = bench::CpuSeconds() - cpu;

    db::Connection& sourceDb = *source.GetConnection();
    RemoveRefnIds(sourceDb, 0);
    sourceDb.Execute("UPDATE Units SET UserREFN = CAST(UnitId + 1 AS TEXT) WHERE UnitId % 10 = 0");
    RefnNumbering bySystemId;
    start = std::chrono::steady_clock::now();
    cpu = bench::CpuSeconds();
    const RefnResult made = CreateRefnIds(sourceDb, bySystemId);
    figures.systemIdSeconds = bench::Seconds(start);
    figures.systemIdCpu = bench::CpuSeconds() - cpu;
    figures.systemIds = made.written;
    figures.systemSkipped = made.skipped;
    source.OnCloseDocument();
    target.OnCloseDocument();
    return figures;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    bench::LoadProgramTypes(app);
    // The join's questions and messages are answered by a script: nothing is shown.
    const ui::ScriptedUserInterfaceScope script;
    const Figures small = Run(home, 10000);
    const Figures large = Run(home, 100000);
    bench::PrintLoad();
    std::printf("compare (Jämför): %.3f s at 10,000 persons, %.3f s at 100,000, ratio %.2f\n",
                small.compareSeconds, large.compareSeconds, large.compareSeconds / small.compareSeconds);
    std::printf(
        "fetch (Hämta) of every person with notices, relations, sources and groups: %.3f s at 10,000 (%d "
        "copied, %d listed), %.3f s at 100,000 (%d copied, %d listed), ratio %.2f\n",
        small.fetchSeconds, small.fetched, small.listed, large.fetchSeconds, large.fetched, large.listed,
        large.fetchSeconds / small.fetchSeconds);
    std::printf("Skapa id in name order: %.3f s over %d units, %.3f s over %d, ratio %.2f\n",
                small.refnSeconds, small.ids, large.refnSeconds, large.ids,
                large.refnSeconds / small.refnSeconds);
    std::printf("Skapa id in name order on the joined target: %.3f s over %d units, %.3f s over %d\n",
                small.targetRefnSeconds, small.targetIds, large.targetRefnSeconds, large.targetIds);
    std::printf(
        "Skapa id från systemid: %.3f s over %d units (%d in use skipped), %.3f s over %d (%d skipped), "
        "ratio "
        "%.2f\n",
        small.systemIdSeconds, small.systemIds, small.systemSkipped, large.systemIdSeconds, large.systemIds,
        large.systemSkipped, large.systemIdSeconds / small.systemIdSeconds);
    std::printf(
        "processor (user+sys) at 10,000 / 100,000: compare %.3f / %.3f s, fetch %.3f / %.3f s, Skapa id "
        "%.3f / %.3f s, on the joined target %.3f / %.3f s, från systemid %.3f / %.3f s\n",
        small.compareCpu, large.compareCpu, small.fetchCpu, large.fetchCpu, small.refnCpu, large.refnCpu,
        small.targetRefnCpu, large.targetRefnCpu, small.systemIdCpu, large.systemIdCpu);
    return small.fetched == 10000 && large.fetched == 100000 ? 0 : 1;
}
