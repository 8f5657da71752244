// The first/last date recomputation over a generated family database (100,000 units, 1,000,000 notices by
// default), and LoadWithNotices over 10,000 persons. Prints the times; never fails on a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/DataPerson.h"
#include "core/DatabaseCommands.h"
#include "family/DatabaseCompaction.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "bench/BenchSupport.h"
#include "family/PersonLoads.h"
#include "family/UnitDates.h"
#include "platform/db/Connection.h"

// Fills one database and then times three steps on it in a fixed order: the date recomputation
// needs the notices in place, the loads read the same rows, and the compaction comes last, after
// the connection is closed. The optional arguments are the number of units and the notices per
// unit. Only the catch block sets status to 1; a step that returns false is printed as FAILED and
// the run goes on.
int main(int argc, char** argv) {
    const long units = argc > 1 ? std::atol(argv[1]) : 100000;
    const long noticesPerUnit = argc > 2 ? std::atol(argv[2]) : 10;
    const long loads = 10000;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    try {
        CPelloraniaApp app;
        const wxString path = home.File("bench.plb");
        if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path))
            throw std::runtime_error("no template database");
        db::Connection conn;
        conn.Open(path);

        auto start = std::chrono::steady_clock::now();
        {
            // Each unit: a mix of births, christenings (some undated), deaths, burials and other notices.
            static const char* const kTags[] = {"NAME", "BIRT", "CHR",  "OCCU", "RESI",
                                                "DEAT", "BURI", "EDUC", "NOTE", "BIRT"};
            db::Transaction tx(conn);
            db::Statement unit =
                conn.Prepare("INSERT INTO Units (Tag, Surname, Givenname, Sex) VALUES ('INDI', ?, ?, 'M')");
            db::Statement notice = conn.Prepare(
                "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place) VALUES (?, ?, ?, ?, ?)");
            for (long u = 0; u < units; ++u) {
                unit.Execute({wxString::Format("Berg%ld", u % 997), wxString::Format("Karl%ld", u % 331)});
                // Read right after the unit's own insert, since every notice below refers to it.
                const long long id = unit.LastInsertId();
                for (long n = 0; n < noticesPerUnit; ++n) {
                    // The tags start one place further on for each unit, and ten notices take the
                    // whole array once, with BIRT twice. As 10 and 3 share no factor, a tag is
                    // dated in some units and undated in others: u + n = 1 gives a dated BIRT, u +
                    // n = 21 an undated one.
                    const char* tag = kTags[(n + u) % 10];
                    const bool dated = (u + n) % 3 != 0;
                    // The year follows the unit and the month the notice: u = 5, n = 3 gives
                    // 17050401. An undated notice binds a default value, not a text.
                    notice.Execute(
                        {id, static_cast<int>(n + 1), tag,
                         dated ? db::Value(wxString::Format("%04ld%02ld01", 1700 + u % 300, 1 + n % 12))
                               : db::Value(),
                         "Socken"});
                }
            }
            tx.Commit();
        }
        std::printf("generated %ld units and %ld notices in %.2f s\n", units, units * noticesPerUnit,
                    bench::Seconds(start));

        start = std::chrono::steady_clock::now();
        const bool ok = RecomputeUnitDates(conn);
        std::printf("date recomputation (five statements): %.3f s%s\n", bench::Seconds(start),
                    ok ? "" : " FAILED");
        std::printf("units with a first date: %d, with a last date: %d\n",
                    conn.QueryValue("SELECT count(*) FROM Units WHERE FirstDate IS NOT NULL").AsInt(),
                    conn.QueryValue("SELECT count(*) FROM Units WHERE LastDate IS NOT NULL").AsInt());

        start = std::chrono::steady_clock::now();
        long found = 0;
        for (long i = 1; i <= loads && i <= units; ++i) {
            CDataPerson row;
            // Spreads the loads over the units: 100,000 units give a step of 10, so ids 10, 20 and
            // on to 100,000. With fewer units than loads the step is 1 and the loop ends at the
            // last unit.
            LoadPerson(&conn, static_cast<int>(i * (units / loads > 0 ? units / loads : 1)), row, false);
            CDataPerson person;
            LoadPersonWithNotices(&conn, row, person);
            found += !person.FirstDate.empty();
        }
        std::printf("LoadWithNotices over %ld persons: %.3f s (%ld with a first date)\n", loads,
                    bench::Seconds(start), found);
        // The compaction reads and writes the same path, so this connection lets go of the file
        // first.
        conn.Close();

        start = std::chrono::steady_clock::now();
        const bool compacted = CompactDatabase(path, path);
        std::printf("compaction in place with the recomputation: %.3f s%s\n", bench::Seconds(start),
                    compacted ? "" : " FAILED");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_dates: %s\n", e.what());
        status = 1;
    }
    return status;
}
