// Imports generated GEDCOM files of 10,000 and 100,000 persons (names, births, deaths, occupations, notes,
// families, sources) into new databases and prints persons per second and the time per person of both.
// Never fails on a time.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"

namespace {

void WriteFile(const std::string& path, int persons) {
    std::ofstream out(path, std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n";
    const int families = persons * 2 / 5;
    for (int i = 1; i <= persons; ++i) {
        out << "0 @I" << i << "@ INDI\n1 NAME Anna" << i % 97 << " /Berg" << i % 331 << "/\n1 SEX "
            << (i % 2 ? "M" : "F") << "\n1 BIRT\n2 DATE " << 1 + i % 28 << " MAR " << 1800 + i % 150
            << "\n2 PLAC Socken " << i % 500 << "\n1 DEAT\n2 DATE ABT " << 1860 + i % 150
            << "\n1 OCCU Smed\n1 NOTE Anteckning om person " << i << "\n2 CONC  fortsätter här\n1 SOUR @S"
            << 1 + i % 50 << "@\n";
        int f = (i + 1) / 2;
        if (f <= families)
            out << "1 FAMS @F" << f << "@\n";
        int c = families > 0 ? 1 + i % families : 0;
        if (c > 0 && (c + 0) * 2 < i)
            out << "1 FAMC @F" << c << "@\n";
    }
    for (int f = 1; f <= families; ++f) {
        out << "0 @F" << f << "@ FAM\n1 HUSB @I" << 2 * f - 1 << "@\n1 WIFE @I" << 2 * f
            << "@\n1 MARR\n2 DATE " << 1830 + f % 150 << "\n";
        for (int i = 1; i <= persons; i += families + 7) {
            int child = 1 + (f * 7 + i) % persons;
            if (child > 2 * f)
                out << "1 CHIL @I" << child << "@\n";
        }
    }
    for (int s = 1; s <= 50; ++s)
        out << "0 @S" << s << "@ SOUR\n1 TITL Kyrkobok " << s << "\n";
    out << "0 TRLR\n";
}

double Import(const std::filesystem::path& folder, int persons) {
    const std::string ged = (folder / ("g" + std::to_string(persons) + ".ged")).string();
    const std::string plb = (folder / ("g" + std::to_string(persons) + ".plb")).string();
    WriteFile(ged, persons);
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), wxString::FromUTF8(plb)))
        throw std::runtime_error("no template database");
    db::Connection conn;
    conn.Open(wxString::FromUTF8(plb));
    auto start = std::chrono::steady_clock::now();
    GedcomImporter importer(conn, wxString::FromUTF8(ged), wxString::FromUTF8(plb + ".log"));
    importer.Run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d persons: %.2f s, %.0f persons/s, %.1f us/person\n", persons, seconds, persons / seconds,
                seconds * 1e6 / persons);
    return seconds / persons;
}

}  // namespace

int main(int argc, char** argv) {
    const int large = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    try {
        double small = Import(home.Folder(), large / 10);
        double big = Import(home.Folder(), large);
        std::printf("time per person at %d / at %d: %.2f\n", large, large / 10, big / small);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}
