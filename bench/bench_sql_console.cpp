// The SQL console and its repair commands over generated databases of 10,000 and 100,000 persons with ten
// notices each: findloops, trimnames with 1,000 padded names, trimsourc over as many sources as persons of
// which a tenth repeat another's note, a select of every unit id into a view, and a select of every notice
// into a file. Prints each time at both sizes with the processor time beside it and the ratio of the two,
// and first the peak memory of findloops over 1,000 units whose highest id is 2,147,483,647.
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "maintenance/RepairCommands.h"
#include "maintenance/SqlConsole.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace {

struct Figure {
    double seconds = 0, cpuSeconds = 0;
};

Figure Timed(const std::function<void()> work) {
    const double cpuStart = bench::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {bench::Seconds(start), bench::CpuSeconds() - cpuStart};
}

void RunRepair(db::Connection& c, const char* word) {
    RepairCommands repairs(c);
    repairs.m_nViewId = 5;
    repairs.m_bEmptyViewFirst = true;
    wxString result;
    if (!repairs.Run(word, result))
        std::printf("  %s did not run\n", word);
    else if (result.length() < 80)
        std::printf("  %s: %s\n", word, static_cast<const char*>(result.utf8_str()));
}

SqlConsole Console(db::Connection& c, int viewId) {
    SqlConsole console(c);
    console.m_nViewId = viewId;
    console.m_bEmptyViewFirst = true;
    console.m_runJob = [](const std::function<void(const SqlConsole::StopCheck&)>& work) {
        work([] { return false; });
    };
    return console;
}

// 1,000 units in one long line of fathers and sons, the last with the highest id SQLite's 32-bit readers
// allow: tables sized by the highest id would need gigabytes.
long FindLoopsPeakMegabytes(const bench::ScratchHome& home) {
    const wxString path = home.File("highest.plb");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path))
        return -1;
    db::Connection c;
    c.Open(path);
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Vy')");
    c.Execute(
        "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < 999) "
        "INSERT INTO Units (UnitId, Tag, Sex) SELECT x, 'INDI', 'M' FROM k");
    c.Execute("INSERT INTO Units (UnitId, Tag, Sex) VALUES (2147483647, 'INDI', 'M')");
    c.Execute(
        "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < 998) "
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB) SELECT 'CHIL', x, x + 1 FROM k");
    c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB) VALUES ('CHIL', 2147483647, 1)");
    const long before = bench::PeakMegabytes();
    RunRepair(c, "findloops");
    return bench::PeakMegabytes() - before;
}

// A maternal line of `generations` daughters whose fathers have no parents: every child's first parent is a
// father at the top, and its other parent the whole line above it.
double FindLoopsOnAMaternalLine(const bench::ScratchHome& home, int generations) {
    const wxString path = home.File("line" + std::to_string(generations) + ".plb");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path))
        return -1;
    db::Connection c;
    c.Open(path);
    {
        db::Transaction fill(c);
        c.Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Vy')");
        // Daughters 1 .. n, fathers n + 1 .. 2n; daughter k has father n + k and mother k - 1.
        c.Execute(
            "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < ?) "
            "INSERT INTO Units (UnitId, Tag, Sex) SELECT x, 'INDI', 'F' FROM k UNION ALL SELECT x + ?, "
            "'INDI', "
            "'M' FROM k",
            {generations, generations});
        c.Execute(
            "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < ?) "
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB) SELECT 'CHIL', x, x + ? FROM k UNION ALL "
            "SELECT 'CHIL', x, x - 1 FROM k WHERE x > 1",
            {generations, generations});
        fill.Commit();
    }
    return Timed([&] { RunRepair(c, "findloops"); }).seconds;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;  // the file chooser's remembered folders
    XmlSettings settings(home.File("settings.xml"));
    app.m_pSettings = &settings;
    const long before = bench::PeakMegabytes();
    const long grown = FindLoopsPeakMegabytes(home);
    std::printf("findloops over 1,000 units up to id 2147483647: peak memory %ld MB before, grew by %ld MB\n",
                before, grown);
    const double line20 = FindLoopsOnAMaternalLine(home, 20000),
                 line40 = FindLoopsOnAMaternalLine(home, 40000);
    std::printf(
        "findloops on a maternal line whose fathers have no parents: 20,000 generations %.3f s, 40,000 "
        "%.3f s (ratio %.1f; 2 is linear)\n",
        line20, line40, line40 / std::max(line20, 1e-6));

    const char* const names[] = {"findloops", "trimnames (1,000 padded names)",
                                 "trimsourc (a tenth duplicates)", "select of every unit id into a view",
                                 "select of every notice into a file"};
    constexpr int kFigures = 5;
    const int sizes[2] = {10000, 100000};
    Figure figures[2][kFigures];
    for (int i = 0; i < 2; ++i) {
        const int persons = sizes[i];
        const wxString path = home.File("console" + std::to_string(persons) + ".plb");
        if (!bench::MakeFamilyDatabase(path, persons, 10))
            return 1;
        db::Connection c;
        c.Open(path);
        {
            db::Transaction fill(c);
            c.Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Vy')");
            c.Execute("UPDATE Units SET Givenname = ' Anna ' WHERE UnitId % ? = 0", {persons / 1000});
            db::Statement source = c.Prepare("INSERT INTO Sources (SourceId, SourceNote) VALUES (?, ?)");
            for (int id = 1; id <= persons; ++id)
                source.Execute({id, id % 10 == 0 ? wxString::Format(wxString::FromUTF8(" KÄLLA %d"), id - 1)
                                                 : wxString::Format(wxString::FromUTF8("Källa %d"), id)});
            c.Execute("UPDATE Units SET SourceId = UnitId WHERE UnitId % 10 = 0");
            fill.Commit();
        }
        std::printf("%d persons, %lld notices\n", persons,
                    c.QueryValue("SELECT count(*) FROM Notices").AsInt64());
        figures[i][0] = Timed([&] { RunRepair(c, "findloops"); });
        figures[i][1] = Timed([&] { RunRepair(c, "trimnames"); });
        figures[i][2] = Timed([&] { RunRepair(c, "trimsourc"); });
        figures[i][3] = Timed([&] { Console(c, 5).Execute("select UnitId from Units"); });
        script->ExpectFile(ui::FileAnswer{true, home.File("notices.txt"), {}, 0});
        figures[i][4] = Timed([&] { Console(c, 0).Execute("select * from Notices"); });
        for (int f = 0; f < kFigures; ++f)
            std::printf("  %-40s %7.3f s (processor %.3f s)\n", names[f], figures[i][f].seconds,
                        figures[i][f].cpuSeconds);
    }
    std::printf("ratio 100,000 / 10,000 persons (10 is linear):\n");
    for (int f = 0; f < kFigures; ++f)
        std::printf("  %-40s %6.1f\n", names[f],
                    figures[1][f].seconds / std::max(figures[0][f].seconds, 1e-6));
    app.m_pSettings = nullptr;
    return 0;
}
