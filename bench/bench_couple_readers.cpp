// One couple married 1,000 to 20,000 times (a GEDCOM file of as many families of the two, each with a
// marriage date and one child, imported; the couple and their children then made members of one farm), read
// by every reader that asks for the couple's marriages per child or per marriage: the tree's family table of
// the husband (as the family window and a tree's table of him fill it), the family window of the husband
// and of the last child, the husband's descendants grown one generation with his spouses, the person
// editor's records and relatives lists of the husband, and the reports: the ancestors of the last child, the
// father lines of the last child, the register of the farm (up to 10,000 marriages), the list of every unit
// and the husband's person page. The time of each and per marriage; for a report also how long after a stop
// asked, once the run has written for a second, the run ends. "bench_couple_readers [n]" goes up to n
// marriages. Needs a display (run under xvfb-run); prints the times and never fails on one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "bench/BenchSupport.h"
#include "bench/TreeInView.h"
#include "core/ListPerson.h"
#include "database/ListDoc.h"
#include "person/EditorControls.h"
#include "family/PersonLoads.h"
#include "family/UnitReads.h"
#include "reports/ReportRun.h"
#include "tests/person/FakeEditorForm.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TableFiller.h"
#include "tree/TreeGrowth.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

struct Couple {
    int husband = 0, lastChild = 0, farm = 0;
};

// The couple married `marriages` times in a new database at path, the two and their children members of a
// farm; a husband of 0 when the file was not imported.
Couple MakeCouple(const bench::ScratchHome& home, const wxString& path, int marriages) {
    Couple couple;
    couple.husband = bench::ImportCoupleMarriedOften(home, path, marriages);
    if (couple.husband == 0)
        return {};
    db::Connection c;
    c.Open(path);
    couple.lastChild =
        c.QueryValue("SELECT UnitId FROM Units WHERE Givenname = ?", {wxString::Format("Barn%d", marriages)})
            .AsInt();
    db::Transaction tx(c);
    c.Execute(
        "INSERT INTO Units (Tag, Givenname, CreateDate) VALUES ('FARM', 'Gården', '2000-01-01 00:00:00')");
    couple.farm = static_cast<int>(c.LastInsertId());
    // A member is a child of the group: side A the member, side B the group.
    c.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) "
        "SELECT 'CHIL', UnitId, ?, 9, UnitId FROM Units WHERE UnitId <> ? ORDER BY UnitId",
        {couple.farm, couple.farm});
    tx.Commit();
    return couple;
}

void Open(CListDoc& database, const wxString& path) {
    database.m_pConnection = std::make_unique<db::Connection>();
    database.m_pConnection->Open(path);
    database.SetTitle(wxFileName(path).GetFullName());
}

void Print(const char* what, int marriages, double seconds) {
    std::printf("  %-58s %8.3f s  %8.1f us a marriage\n", what, seconds, seconds / marriages * 1e6);
}

void TreeReaders(const bench::ScratchHome& home, const wxString& path, const Couple& couple, int marriages) {
    const bench::FigureStyleApp app(home);
    CListDoc database;
    Open(database, path);
    db::Connection& c = *database.GetConnection();
    {
        bench::TreeInView tree(database);
        CZZTable table(tree.doc, "M", 0, 0);
        const auto start = std::chrono::steady_clock::now();
        const int rows = CTableFiller(c).FillFromRelations(table, couple.husband, "M");
        Print(wxString::Format("the husband's table filled (%d rows)", rows).utf8_string().c_str(), marriages,
              bench::Seconds(start));
    }
    for (const auto& [who, id] :
         {std::pair{"husband", couple.husband}, std::pair{"last child", couple.lastChild}}) {
        bench::TreeInView tree(database);
        CListPerson row = UnitReads(c).ListRow(id).value();
        const auto start = std::chrono::steady_clock::now();
        tree.doc->BuildFamilyTree(&row, nullptr);
        Print(wxString::Format("the family window of the %s (%zu units)", who, tree.doc->m_units.size())
                  .utf8_string()
                  .c_str(),
              marriages, bench::Seconds(start));
    }
    {
        bench::TreeInView tree(database);
        CDataPerson record;
        LoadPerson(&c, couple.husband, record, false);
        CZZPerson* box = tree.doc->AddPersonBox(record, 0, 0);
        CUndoItem undo(CUndoItem::ADDED);
        const auto start = std::chrono::steady_clock::now();
        int grown = 0;
        {
            CTreeGrowth growth(*tree.doc, box->GetPosition(), &undo);
            grown = growth.ExpandDescendants(1, 0, true, box);
        }
        Print(wxString::Format("the husband's descendants grown, with spouses (%d)", grown)
                  .utf8_string()
                  .c_str(),
              marriages, bench::Seconds(start));
    }
}

void EditorReaders(const Couple& couple, const wxString& path, int marriages) {
    CPelloraniaApp app;
    bench::LoadProgramTypes(app);
    db::Connection c;
    c.Open(path);
    testing_support::FakeEditorForm editor(&c, couple.husband);
    const auto start = std::chrono::steady_clock::now();
    const bool opened = editor.Open();
    Print(wxString::Format("the husband's editor opened%s (%zu children listed)", opened ? "" : " NOT",
                           editor.lists[form::kChildList].rows.size())
              .utf8_string()
              .c_str(),
          marriages, bench::Seconds(start));
}

struct ReportTimes {
    double seconds = 0;
    double toStop = -1;  // -1: the run ended within a second, no stop asked
};

ReportTimes RunReport(db::Connection& c, const wxString& databasePath, const ReportEnvironment& environment,
                      const wxString& output, int kind, int start, const CDataPerson& proband) {
    const auto work = [&](JobProgress& j) {
        ReportRun report;
        report.m_pConnection = &c;
        report.m_strDatabasePath = databasePath;
        report.m_environment = environment;
        report.m_nKind = kind;
        report.m_nStart = start;
        report.m_proband = proband;
        report.m_strPath = output;
        report.Run(j);
    };
    ReportTimes times;
    times.seconds = bench::SecondsOnWorker(work);
    times.toStop = bench::SecondsToStop(work);
    return times;
}

void ReportReaders(const bench::ScratchHome& home, const wxString& path, const Couple& couple,
                   int marriages) {
    bench::ReportBench program(home, "SE");
    program.UseShippedStylesheet();
    db::Connection c;
    c.Open(path);
    CDataPerson child, farm, husband;
    LoadPerson(&c, couple.lastChild, child, true);
    LoadPerson(&c, couple.farm, farm, true);
    LoadPerson(&c, couple.husband, husband, true);
    // Each mention of a relative in the register lists every table the relative stands in, and each parent
    // stands in every child's table: its document grows with the square of the children (10,000 marriages
    // give some 400 million table numbers), so it is not made for more.
    const int kRegisterMost = 10000;
    const struct {
        const char* what;
        int kind, start;
        const CDataPerson* proband;
        int most;
    } reports[] = {
        {"ancestor report of the last child", kAncestorReport, 0, &child, marriages},
        {"father lines of the last child", kFatherLineReport, 0, &child, marriages},
        {"register of the farm", kRegisterReport, 0, &farm, kRegisterMost},
        {"list report of every unit", kListReport, 0, &husband, marriages},
        {"the husband's person page", kPersonPage, couple.husband, &husband, marriages},
    };
    for (const auto& r : reports) {
        if (marriages > r.most) {
            std::printf("  %-58s not made above %d marriages\n", r.what, r.most);
            continue;
        }
        const ReportTimes times =
            RunReport(c, path, program.environment, home.File("report.html"), r.kind, r.start, *r.proband);
        Print(r.what, marriages, times.seconds);
        if (times.toStop >= 0)
            std::printf("  %-58s %8.3f s after it was asked\n", "  a stop asked after 1 s ends it",
                        times.toStop);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    setenv("PELLORAN_DATA_DIR", PELLORAN_BUILD_DATA_DIR, 1);
    const int most = argc > 1 ? std::atoi(argv[1]) : 20000;
    int wxArgc = 1;
    if (!bench::StartWx(wxArgc, argv, "bench_couple_readers"))
        return 0;
    {
        ui::ScriptedUserInterfaceScope quiet;
        for (const int marriages : {1000, 5000, 10000, 20000}) {
            if (marriages > most)
                break;
            const wxString path = home.File("couple.plb");
            const Couple couple = MakeCouple(home, path, marriages);
            if (couple.husband <= 0) {
                std::printf("%d marriages: the file was not imported\n", marriages);
                return 1;
            }
            std::printf("one couple married %d times, each marriage with one child:\n", marriages);
            TreeReaders(home, path, couple, marriages);
            EditorReaders(couple, path, marriages);
            ReportReaders(home, path, couple, marriages);
            std::fflush(stdout);
        }
        bench::PrintLoad();
    }
    wxEntryCleanup();
    return 0;
}
