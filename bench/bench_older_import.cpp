// Converts generated older-version databases (SQLite files with the older tables) of 10,000 and 100,000
// persons, ten notices per person, 30% as many couples and as many parent links as persons, into new family
// databases, and prints the time, the time per person of both sizes and their ratio, and the peak memory of
// the process. Never fails on a time.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "core/TemplateDatabase.h"
#include "gedcom/OlderDatabaseConversion.h"
#include "platform/db/Connection.h"

namespace {

double Convert(const bench::ScratchHome& home, int persons) {
    const wxString older = home.File("older" + std::to_string(persons) + ".db");
    const wxString target = home.File("new" + std::to_string(persons) + ".plb");
    bench::WriteOlderDatabase(older, persons);
    // As the command runs it: into a new database under a temporary name, put in place when complete.
    NewDatabaseFile file(target);
    if (!file.Create(bench::TemplateDatabasePath()))
        throw std::runtime_error("no template database");
    RepoThread progress;  // a block nobody polls
    OlderDatabaseConversion conversion(older, target, &progress);
    conversion.WriteInto(file.GetPath());
    const auto start = std::chrono::steady_clock::now();
    const double cpu = bench::CpuSeconds();
    const OlderDatabaseConversion::Result result = conversion.Run();
    const auto committing = std::chrono::steady_clock::now();
    if (!file.Commit())
        throw std::runtime_error("the new database could not be put in place");
    const double seconds = bench::Seconds(start), processor = bench::CpuSeconds() - cpu;
    const double commit = bench::Seconds(committing);
    if (result != OlderDatabaseConversion::Result::Completed || conversion.PersonsConverted() != persons)
        throw std::runtime_error("the conversion did not complete");
    db::Connection check;
    check.Open(target);
    std::printf(
        "%d persons, %d notices, %d relations: %.2f s (processor %.2f s), %.1f us/person, peak memory %ld "
        "MB\n",
        persons, check.QueryValue("SELECT count(*) FROM Notices").AsInt(),
        check.QueryValue("SELECT count(*) FROM Relations").AsInt(), seconds, processor,
        seconds * 1e6 / persons, bench::PeakMegabytes());
    std::printf("  %s, sync and rename %.2f s\n", conversion.Times().Summary().c_str(), commit);
    std::printf("  second reader, beside the first: %s\n", conversion.ReaderTimes().Summary().c_str());
    return seconds / persons;
}

}  // namespace

int main(int argc, char** argv) {
    // The texts here are UTF-8, read by wx through the C library's character type, as in the program.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const int large = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    try {
        const double small = Convert(home, large / 10);
        const double big = Convert(home, large);
        std::printf("time per person at %d / at %d: %.2f\n", large, large / 10, big / small);
        bench::PrintLoad();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
