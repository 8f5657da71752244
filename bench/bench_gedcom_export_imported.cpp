// The GEDCOM export of a database imported from a GEDCOM file of 100,000 persons (names, births, deaths,
// occupations, notes, citations of sources, families with marriages and children: the import benchmark's
// file), as the export command runs it: the family tables rebuilt, the file written and synced. The
// generated databases of bench_gedcom_export have four notices a person and no sources; this one has what a
// file from another program brings. Runs the export five times in each of the character sets UTF-8 and the
// code page, and prints each run, the fastest and the middle one, where the time of the middle run went and a
// checksum of the file, by which two builds are compared, with the processor time (user+sys, all threads) of
// each run and the peak memory of the process. A folder given after the number of persons gets a copy of the
// last file of each character set, for cmp between two builds. Never fails on a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "family/FamilyTables.h"
#include "gedcom/GedcomExporter.h"
#include "gedcom/ImportGedcom.h"

namespace {}  // namespace

int main(int argc, char** argv) {
    const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string keepIn = argc > 2 ? argv[2] : "";
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    const std::string ged = (home.Folder() / "imported.ged").string();
    const wxString database = home.File("imported.plb");
    bench::WriteGedcomFile(ged, persons);
    {
        GedcomImportRun import;
        import.m_strSourcePath = wxString::FromUTF8(ged);
        import.m_strTargetPath = database;
        import.m_strTemplatePath = bench::TemplateDatabasePath();
        RepoThread job;
        import.Run(job);
        if (import.m_result != GedcomImporter::Result::Imported) {
            std::fprintf(stderr, "the import failed\n");
            return 1;
        }
    }
    db::Connection c;
    c.Open(database);
    std::printf("database imported from %d persons: %d notices, %d relations, %d sources\n", persons,
                c.QueryValue("SELECT count(*) FROM Notices").AsInt(),
                c.QueryValue("SELECT count(*) FROM Relations").AsInt(),
                c.QueryValue("SELECT count(*) FROM Sources").AsInt());
    const wxString target = home.File("export.ged");
    for (const int charset : {GedcomExporter::kUtf8, GedcomExporter::kCodePage}) {
        std::vector<double> totals, processors;
        std::vector<std::string> phases;
        for (int run = 0; run < 5; ++run) {
            const double processorBefore = bench::CpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            FamilyTables familyTables(c);
            familyTables.Build(true, 0, nullptr);
            const double tables = bench::Seconds(start);
            GedcomExporter exporter(c);
            exporter.m_nCharset = charset;
            RepoThread progress;  // a block nobody polls: the steps cost what they cost in the dialog
            exporter.m_pProgress = &progress;
            if (exporter.Run(target) != GedcomExporter::Result::Written) {
                std::fprintf(stderr, "the export failed\n");
                return 1;
            }
            totals.push_back(bench::Seconds(start));
            processors.push_back(bench::CpuSeconds() - processorBefore);
            char tableText[64];
            std::snprintf(tableText, sizeof tableText, "family tables %.2f s (", tables);
            phases.push_back(tableText + familyTables.Times().Summary() + "), " + exporter.Times().Summary());
        }
        std::vector<double> sorted = totals;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = static_cast<size_t>(
            std::find(totals.begin(), totals.end(), sorted[sorted.size() / 2]) - totals.begin());
        std::printf("export in %s: %.1f MB; runs",
                    charset == GedcomExporter::kUtf8 ? "UTF-8" : "the code page",
                    std::filesystem::file_size(target.utf8_string()) / (1024.0 * 1024.0));
        for (double t : totals)
            std::printf(" %.3f", t);
        std::printf(" s; fastest %.3f s, middle %.3f s, %.0f persons/s\n", sorted.front(),
                    sorted[sorted.size() / 2], persons / sorted[sorted.size() / 2]);
        std::printf("  user+sys of the runs");
        for (double t : processors)
            std::printf(" %.3f", t);
        std::printf(" s\n");
        std::printf("  the middle run: %s\n", phases[middle].c_str());
        std::printf("  file checksum %016llx\n", bench::FileChecksum(target));
        if (!keepIn.empty())
            std::filesystem::copy_file(
                target.utf8_string(),
                std::filesystem::path(keepIn) /
                    (charset == GedcomExporter::kUtf8 ? "export-utf8.ged" : "export-ansi.ged"),
                std::filesystem::copy_options::overwrite_existing);
    }
    std::printf("peak memory of the process (import included): %ld MB\n", bench::PeakMegabytes());
    bench::PrintLoad();
    return 0;
}
