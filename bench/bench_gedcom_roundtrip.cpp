// Our own round trip at 100,000 persons: a generated database (four notices a person, marriages and
// children) exported in UTF-8 and the file imported into a new database. Prints the time of each half and of
// the whole. Never fails on a time.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "family/FamilyTables.h"
#include "gedcom/GedcomExporter.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"

int main(int argc, char** argv) {
    const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    const wxString source = home.File("source.plb"), target = home.File("back.plb"),
                   file = home.File("out.ged");
    if (!bench::MakeFamilyDatabase(source, persons, 4))
        return 1;
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), target)) {
        std::fprintf(stderr, "no template database\n");
        return 1;
    }

    db::Connection from;
    from.Open(source);
    const auto start = std::chrono::steady_clock::now();
    FamilyTables(from).Build(true, 0, nullptr);
    GedcomExporter exporter(from);
    exporter.m_nCharset = GedcomExporter::kUtf8;
    if (exporter.Run(file) != GedcomExporter::Result::Written)
        return 1;
    const double exported = bench::Seconds(start);

    db::Connection to;
    to.Open(target);
    const auto importStart = std::chrono::steady_clock::now();
    GedcomImporter importer(to, file, home.File("back.log"));
    if (importer.Run() != GedcomImporter::Result::Imported)
        return 1;
    const double imported = bench::Seconds(importStart);
    std::printf("round trip of %d persons (%.1f MB): export %.2f s, import %.2f s, together %.2f s\n",
                persons, std::filesystem::file_size(file.utf8_string()) / (1024.0 * 1024.0), exported,
                imported, exported + imported);
    std::printf("persons back: %d of %d\n", to.QueryValue("SELECT count(*) FROM Units").AsInt(), persons);
    return 0;
}
