// The GEDCOM export of generated databases at 10,000 and 100,000 persons with four notices each: the family
// tables rebuilt and the file written, as the export command does. Prints persons per second and the ratio
// of the two times per person, where the time went (for the person records made on threads, the threads'
// time and the writer's waits beside the wall time) and a checksum of the file, by which two builds are
// compared; then the same export as the dialog runs it, on a worker thread that reports to the status block
// while the starting thread polls it every 100 ms. Then one couple married 1,000 to 20,000 times (a GEDCOM
// file of as many families of the two, each with a marriage date and one child, imported), exported the same
// way: the time per marriage ("bench_gedcom_export couple [n]" times the couple alone, up to n marriages).
// Never fails on a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "family/FamilyTables.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "gedcom/GedcomExporter.h"

namespace {

double ExportOnWorker(CListDoc& doc, const wxString& target) {
    GedcomExportRun run;
    run.m_pConnection = doc.GetConnection();
    run.m_strTarget = target;
    run.m_nCharset = GedcomExporter::kUtf8;
    const double seconds = bench::SecondsOnWorker([&](JobProgress& job) { run.Run(job); });
    return run.m_result == GedcomExporter::Result::Written ? seconds : -1;
}

// The family tables rebuilt and the database written to target on this thread, as the export command does:
// the seconds of the tables and of the whole, the processor time of the process meanwhile; a total of -1
// when the file was not written. The exporter keeps its own times for the caller.
struct DirectExport {
    double tables = 0, total = -1, processor = 0;
};
DirectExport ExportDirect(db::Connection& c, GedcomExporter& exporter, const wxString& target) {
    DirectExport times;
    const double processorBefore = bench::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    FamilyTables(c).Build(true, 0, nullptr);
    times.tables = bench::Seconds(start);
    exporter.m_nCharset = GedcomExporter::kUtf8;
    if (exporter.Run(target) != GedcomExporter::Result::Written)
        return times;
    times.total = bench::Seconds(start);
    times.processor = bench::CpuSeconds() - processorBefore;
    return times;
}

// The export of a couple married 1,000 times and more, up to `most`; false when a file was not imported or
// not written.
bool CoupleMarriedOften(const bench::ScratchHome& home, int most) {
    std::printf("one couple married n times, each marriage with one child: the export\n");
    for (const int marriages : {1000, 5000, 10000, 20000}) {
        if (marriages > most)
            break;
        const wxString path = home.File("couple.plb");
        if (bench::ImportCoupleMarriedOften(home, path, marriages) == 0)
            return false;
        db::Connection c;
        c.Open(path);
        const wxString target = home.File("couple-export.ged");
        GedcomExporter exporter(c);
        const DirectExport times = ExportDirect(c, exporter, target);
        if (times.total < 0)
            return false;
        std::printf(
            "  %d marriages: %.2f s (tables %.2f s), %.1f us a marriage, processor %.2f s; %s; file checksum "
            "%016llx\n",
            marriages, times.total, times.tables, times.total / marriages * 1e6, times.processor,
            exporter.Times().Summary().c_str(), bench::FileChecksum(target));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    {
        CPelloraniaApp app;
        if (argc > 1 && std::string(argv[1]) == "couple")
            return CoupleMarriedOften(home, argc > 2 ? std::atoi(argv[2]) : 20000) ? 0 : 1;
        const int sizes[2] = {10000, 100000};
        double perPerson[2] = {0, 0};
        for (int i = 0; i < 2 && status == 0; ++i) {
            const wxString path = home.File("export.plb");
            std::filesystem::remove(path.utf8_string());
            if (!bench::MakeFamilyDatabase(path, sizes[i], 4)) {
                status = 1;
                break;
            }
            db::Connection c;
            c.Open(path);
            const wxString target = home.File("export.ged");
            GedcomExporter exporter(c);
            RepoThread progress;  // a block nobody polls: the steps cost what they cost in the dialog
            exporter.m_pProgress = &progress;
            const auto [tables, total, processor] = ExportDirect(c, exporter, target);
            if (total < 0) {
                status = 1;
                break;
            }
            perPerson[i] = total / sizes[i];
            std::printf(
                "export: %d persons, %d notices -> %.1f MB in %.3f s (tables %.3f s), %.0f persons/s\n",
                sizes[i], sizes[i] * 4, std::filesystem::file_size(target.utf8_string()) / (1024.0 * 1024.0),
                total, tables, sizes[i] / total);
            std::printf("  family tables %.2f s, %s\n", tables, exporter.Times().Summary().c_str());
            std::printf("  processor time of the export (user+sys, all threads): %.2f s\n", processor);
            if (const GedcomExporter::PersonPassTimes& p = exporter.PersonTimes(); p.threads > 0)
                std::printf(
                    "  persons on %d threads: making blocks %.2f s busy in all (processor %.2f s), the "
                    "writer waiting %.2f s and writing %.2f s\n",
                    p.threads, p.busy, p.processor, p.writerWaits, p.writerWrites);
            std::printf("  file checksum %016llx\n", bench::FileChecksum(target));
            CListDoc doc;
            if (!doc.OnOpenDocument(path)) {
                status = 1;
                break;
            }
            const double onWorker = ExportOnWorker(doc, target);
            if (onWorker < 0) {
                status = 1;
                break;
            }
            std::printf("export on the worker: %.3f s, %.0f persons/s, on the worker / direct %.3f\n",
                        onWorker, sizes[i] / onWorker, onWorker / total);
        }
        if (status == 0)
            std::printf("time per person 100,000 / 10,000: %.2f (1 would be linear)\n",
                        perPerson[1] / perPerson[0]);
        if (status == 0 && !CoupleMarriedOften(home, 20000))
            status = 1;
        bench::PrintLoad();
    }
    return status;
}
