// The GEDCOM export of one person whose note (one stored line of words, cut into CONC lines) or name is a
// long text, at 1 MB and at 10 MB, in UTF-8 and in the code page: the family tables rebuilt and the file
// written, as the export command does. Prints the seconds of each and the seconds per megabyte, which stay
// level when the time grows with the text and not with its square. Never fails on a time.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "family/FamilyTables.h"
#include "gedcom/GedcomExporter.h"

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    const wxString database = home.File("long.plb"), target = home.File("long.ged");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), database)) {
        std::fprintf(stderr, "no template database\n");
        return 1;
    }
    db::Connection c;
    c.Open(database);
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Givenname, Surname, Sex) VALUES (1, 'INDI', 'Anna', 'Berg', 'F')");
    c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, NoteText) VALUES (1, 1, 'NOTE', '')");
    const struct {
        const char *name, *set, *reset;
    } texts[] = {
        {"note", "UPDATE Notices SET NoteText = ?", "UPDATE Notices SET NoteText = ''"},
        {"name", "UPDATE Units SET Givenname = ?", "UPDATE Units SET Givenname = 'Anna'"},
    };
    for (const auto& t : texts) {
        for (const int megabytes : {1, 10}) {
            // Words of ten letters and a blank, one stored line: every line the writer cuts is a CONC line.
            std::string text;
            while (text.size() < static_cast<size_t>(megabytes) << 20)
                text += "ordordordo ";
            c.Execute(t.set, {wxString::FromUTF8(text)});
            for (const int charset : {GedcomExporter::kUtf8, GedcomExporter::kCodePage}) {
                const auto start = std::chrono::steady_clock::now();
                FamilyTables(c).Build(true, 0, nullptr);
                GedcomExporter exporter(c);
                exporter.m_nCharset = charset;
                if (exporter.Run(target) != GedcomExporter::Result::Written) {
                    std::fprintf(stderr, "the export failed\n");
                    return 1;
                }
                const double seconds = bench::Seconds(start);
                std::printf("%s of %2d MB, %-9s %7.2f s  %6.3f s/MB\n", t.name, megabytes,
                            charset == GedcomExporter::kUtf8 ? "UTF-8" : "code page", seconds,
                            seconds / megabytes);
            }
        }
        c.Execute(t.reset);
    }
    return 0;
}
