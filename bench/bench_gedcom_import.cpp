// Imports generated GEDCOM files of 10,000 and 100,000 persons (names, births, deaths, occupations, notes,
// families, sources) into new databases and prints persons per second and the time per person of both, once
// with the importer called directly and once as the import dialog runs it: on a worker thread, reporting
// every record to the status block while the starting thread polls the block every 100 ms (there the new
// database is made from the template under a temporary name and put in place when the import is done, as the
// command does). First of all the large file is imported that way in a process of its own, started before
// the others have grown this one: its peak resident memory is the import's (and the libraries'). Never fails
// on a time. A count after the number of persons runs only the import in a process of its own, that many
// times: on a busy machine the fastest and the middle run say more than one.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gedcom/GedcomImporter.h"
#include "gedcom/ImportGedcom.h"
#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"

namespace {

double ImportOnWorker(const std::string& ged, const std::string& plb, std::string& phases) {
    GedcomImportRun run;
    run.m_strSourcePath = wxString::FromUTF8(ged);
    run.m_strTargetPath = wxString::FromUTF8(plb);
    run.m_strTemplatePath = bench::TemplateDatabasePath();
    const double seconds = bench::SecondsOnWorker([&](JobProgress& job) { run.Run(job); });
    if (run.m_result != GedcomImporter::Result::Imported)
        throw std::runtime_error("import on the worker failed");
    phases = run.m_times.Summary();
    return seconds;
}

double Import(const std::filesystem::path& folder, int persons, bool onWorker) {
    std::string name = std::to_string(persons);
    name.insert(name.begin(), onWorker ? 'w' : 'g');
    const std::string ged = (folder / name).string() + ".ged";
    const std::string plb = (folder / name).string() + ".plb";
    bench::WriteGedcomFile(ged, persons);
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), wxString::FromUTF8(plb)))
        throw std::runtime_error("no template database");
    double seconds = 0;
    std::string phases;
    const double cpu = bench::CpuSeconds();
    if (onWorker) {
        seconds = ImportOnWorker(ged, plb, phases);
    } else {
        db::Connection conn;
        conn.Open(wxString::FromUTF8(plb));
        auto start = std::chrono::steady_clock::now();
        GedcomImporter importer(conn, wxString::FromUTF8(ged), wxString::FromUTF8(plb + ".log"));
        importer.Run();
        seconds = bench::Seconds(start);
        phases = importer.Times().Summary();
    }
    std::printf("%d persons%s: %.2f s (processor %.2f s), %.0f persons/s, %.1f us/person\n", persons,
                onWorker ? " on the worker" : "", seconds, bench::CpuSeconds() - cpu, persons / seconds,
                seconds * 1e6 / persons);
    std::printf("  %s\n", phases.c_str());
    return seconds / persons;
}

// The whole import as the command runs it, in a child process: its wall and processor time and peak memory.
void ImportInOwnProcess(const std::filesystem::path& folder, int persons) {
    const std::string ged = (folder / "own-process.ged").string();
    const std::string plb = (folder / "own-process.plb").string();
    if (!std::filesystem::exists(ged))
        bench::WriteGedcomFile(ged, persons);
    std::filesystem::remove(plb);
    // The child would print what this process has not written out yet a second time.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        std::string phases;
        try {
            ImportOnWorker(ged, plb, phases);
        } catch (const std::exception&) {
            _exit(1);
        }
        std::printf("%d persons in a process of its own, where the time went: %s\n", persons, phases.c_str());
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("%d persons in a process of its own: failed\n", persons);
        return;
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    std::printf(
        "%d persons in a process of its own: %.2f s (user %.2f s, system %.2f s), peak %ld MB, %ld page "
        "faults\n",
        persons, bench::Seconds(start), seconds(usage.ru_utime), seconds(usage.ru_stime),
        usage.ru_maxrss / 1024, usage.ru_minflt + usage.ru_majflt);
}

}  // namespace

int main(int argc, char** argv) {
    const int large = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 0;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    try {
        if (repeats > 0) {
            for (int i = 0; i < repeats; ++i)
                ImportInOwnProcess(home.Folder(), large);
            bench::PrintLoad();
            return 0;
        }
        ImportInOwnProcess(home.Folder(), large);
        double small = Import(home.Folder(), large / 10, false);
        double big = Import(home.Folder(), large, false);
        std::printf("time per person at %d / at %d: %.2f\n", large, large / 10, big / small);
        double smallWorker = Import(home.Folder(), large / 10, true);
        double bigWorker = Import(home.Folder(), large, true);
        std::printf("on the worker / direct: %.3f at %d, %.3f at %d\n", smallWorker / small, large / 10,
                    bigWorker / big, large);
        bench::PrintLoad();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}
