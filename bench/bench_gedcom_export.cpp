// The GEDCOM export of generated databases at 10,000 and 100,000 persons with four notices each: the family
// tables rebuilt and the file written, as the export command does. Prints persons per second and the ratio
// of the two times per person; never fails on a time.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/FamilyTables.h"
#include "gedcom/GedcomExporter.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    {
        CPelloraniaApp app;
        const int sizes[2] = {10000, 100000};
        double perPerson[2] = {0, 0};
        for (int i = 0; i < 2 && status == 0; ++i) {
            const wxString path = home.File("export.plb");
            std::filesystem::remove(path.utf8_string());
            if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path)) {
                std::fprintf(stderr, "no template database\n");
                status = 1;
                break;
            }
            bench::GenerateFamilies(path, sizes[i], 4);
            db::Connection c;
            c.Open(path);
            const wxString target = home.File("export.ged");
            const auto start = std::chrono::steady_clock::now();
            FamilyTables(c).Build(true, 0, nullptr);
            const double tables = Seconds(start);
            GedcomExporter exporter(c);
            exporter.m_nCharset = GedcomExporter::kUtf8;
            exporter.m_progress = [](int) { return true; };
            if (exporter.Run(target) != GedcomExporter::Result::Written) {
                status = 1;
                break;
            }
            const double total = Seconds(start);
            perPerson[i] = total / sizes[i];
            std::printf(
                "export: %d persons, %d notices -> %.1f MB in %.3f s (tables %.3f s), %.0f persons/s\n",
                sizes[i], sizes[i] * 4, std::filesystem::file_size(target.utf8_string()) / (1024.0 * 1024.0),
                total, tables, sizes[i] / total);
        }
        if (status == 0)
            std::printf("time per person 100,000 / 10,000: %.2f (1 would be linear)\n",
                        perPerson[1] / perPerson[0]);
    }
    return status;
}
