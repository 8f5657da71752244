// The person list over a generated database of 100,000 units with 1,000,000 notices: the first list (query
// and rows), sorting by each column, and a text search over the notices, with the memory the rows take.
// Prints the figures; never fails on a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/BenchSupport.h"

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "family/DlgCriteria.h"
#include "database/PersonListRows.h"
#include "family/PersonQuery.h"
#include "family/PersonSetSearch.h"
#include "platform/db/Connection.h"

namespace {

// Fills the database at the path, which must already hold the tables, with made-up units and
// notices. Each value is computed from the id and the notice number, so every run works on the
// same data. The connection closes on return, before main opens its own.
void Generate(const wxString& path, int units, int noticesPerUnit) {
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Bench', OwnerInfo = 'Bench'");
    // One transaction spans all the inserts; without it SQLite would commit each row by itself,
    // which would take far longer for a million rows.
    db::Transaction tx(c);
    db::Statement unit = c.Prepare(
        "INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname, FirstDate, LastDate, "
        "UserREFN) VALUES (?, 'INDI', ?, ?, ?, ?, ?, ?)");
    db::Statement notice = c.Prepare(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, Place, Description, NoteText) VALUES (?, ?, ?, ?, ?, "
        "?)");
    for (int id = 1; id <= units; ++id) {
        // The multiplier scatters surnames over 4,999 values, so that id order is not name order:
        // id 1 gets Ström2920, id 2 Ström841. At 100,000 units the product still fits an int. Days
        // stop at 28, so each date exists in its month; id 1 gets 16010202 and the last year 1651.
        unit.Execute({id, id % 2 ? "M" : "F",
                      wxString::Format(wxString::FromUTF8("Ström%d"), (id * 7919) % 4999),
                      wxString::FromUTF8("Åsa Maria"),
                      wxString::Format("%d%02d%02d", 1600 + id % 400, 1 + id % 12, 1 + id % 28),
                      wxString::Format("%d", 1650 + id % 400), wxString::Format("%d", id)});
        // Neighbouring persons share places: person 1 has Socken1 to Socken10, person 2 Socken2 to
        // Socken11. Over 100,000 units each of the 2,500 places gets 400 notices.
        for (int n = 0; n < noticesPerUnit; ++n)
            notice.Execute({id, n + 1, n % 2 ? "BIRT" : "RESI", wxString::Format("Socken%d", (id + n) % 2500),
                            wxString::Format("Beskrivning %d", n),
                            wxString::Format("Anteckning om person %d", id)});
    }
    tx.Commit();
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    {
        CPelloraniaApp app;
        const wxString path = home.File("list.plb");
        // This must come before Generate, whose statements need the tables of the template.
        if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path)) {
            std::fprintf(stderr, "no template database\n");
            return 1;
        }
        auto start = std::chrono::steady_clock::now();
        Generate(path, 100000, 10);
        std::printf("generated 100,000 units and 1,000,000 notices in %.1f s\n", bench::Seconds(start));
        db::Connection c;
        c.Open(path);
        const CDlgCriteria criteria;
        // Read before the query, so the growth printed below takes in the query result, still held
        // then, as well as the rows.
        const double before = bench::ResidentMegabytes();
        start = std::chrono::steady_clock::now();
        double cpu = bench::CpuSeconds();
        const PersonRows persons = PersonQuery(c, criteria).Run();
        CPersonListRows rows;
        rows.Fill(persons.inOrder, persons.byId, 0, true);
        std::printf("first list: %zu rows in %.3f s, processor %.3f s (target under 1 s)\n", rows.Count(),
                    bench::Seconds(start), bench::CpuSeconds() - cpu);
        std::printf("rows take about %.1f MB (target under 100 MB)\n", bench::ResidentMegabytes() - before);
        // Each pass refills the rows from the same query result, so these times contain no query.
        for (int column = 0; column < 4; ++column)
            for (bool ascending : {true, false}) {
                start = std::chrono::steady_clock::now();
                rows.Fill(persons.inOrder, persons.byId, column, ascending);
                std::printf("sort column %d %s: %.3f s (target under 0.3 s)\n", column,
                            ascending ? "ascending" : "descending", bench::Seconds(start));
            }
        start = std::chrono::steady_clock::now();
        cpu = bench::CpuSeconds();
        const int found = PersonSetSearch::TextSearch(c, 0, wxString::FromUTF8("socken17;åsa"));
        std::printf(
            "text search over 1,000,000 notices: %d rows in %.3f s, processor %.3f s (target under 2 s)\n",
            found, bench::Seconds(start), bench::CpuSeconds() - cpu);
    }
    return status;
}
