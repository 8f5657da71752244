// The trees the program builds and keeps up to date, on generated databases: the family window at 10,000 and
// 100,000 persons with the ratio of the two, the descendant tables of 8 generations with their references,
// the ancestor chart of 12 generations, and a saved person refreshed in five trees of 5,000 boxes. Prints
// the figures; never fails on a time.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "bench/BenchSupport.h"
#include "bench/TreeInView.h"
#include "core/ListPerson.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/UnitReads.h"
#include "database/ListDoc.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TableFiller.h"
#include "tree/TableLevels.h"
#include "tree/TreeGrowth.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

// Gives the document a connection and a title directly, without its own opening call. The
// functions below fetch the single rows they need through UnitReads.
void Open(CListDoc& database, const wxString& path) {
    database.m_pConnection = std::make_unique<db::Connection>();
    database.m_pConnection->Open(path);
    database.SetTitle(wxFileName(path).GetFullName());
}

// The best of five family windows built for persons late in the database (they have parents).
double FamilyWindow(CListDoc& database, int persons) {
    bench::TreeInView tree(database);
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        // Each run takes another person, at 10,000 persons the ids 10000, 9990 and on to 9960. The
        // row is read before the clock starts, and value() takes for granted that the unit exists.
        CListPerson row = UnitReads(*database.GetConnection()).ListRow(persons - 10 * run).value();
        const auto start = std::chrono::steady_clock::now();
        tree.doc->BuildFamilyTree(&row, nullptr);
        best = std::min(best, bench::Seconds(start));
    }
    std::printf("family window, %6d persons: %zu units, best of 5 %.4f s\n", persons,
                tree.doc->m_units.size(), best);
    return best;
}

// The order matters: the work tables are built, then numbered, and only then can the start table
// be filled from them and grown.
void ExpandTables(CListDoc& database) {
    db::Connection& c = *database.GetConnection();
    FamilyTables(c).Build(false, 0, nullptr);
    // Nine generations are numbered: the start table's own and the eight grown from it below.
    const int last = DescendantTables(c).Number(1, "M", 0, 1, 9, 0, nullptr);
    bench::TreeInView tree(database);
    auto* start = new CZZTable(tree.doc, "M", 0, 0);
    CTableFiller(c).FillFromWorkFamily(*start, 1, "M", 0, 0, "U", false);
    // The table is handed to the document's list as a raw pointer and is not deleted here.
    tree.doc->m_units.push_back(start);
    const auto begin = std::chrono::steady_clock::now();
    // Declared outside the block so that it outlives the growth object, which holds its address
    // and is gone before the layout starts.
    CUndoItem undo(CUndoItem::ADDED);
    int made = 0;
    {
        CTreeGrowth growth(*tree.doc, start->GetPosition(), &undo);
        made = growth.ExpandTables(8, 0, false, start);
    }
    // The three times all run from the same start. With 1.0, 1.4 and 1.5 s measured, the line
    // prints 1.0 grown, 0.4 laid out and 1.5 for everything. Making the canvas counts as layout.
    const double grown = bench::Seconds(begin);
    const std::unique_ptr<pf::Canvas> canvas = tree.view->CreateClientCanvas();
    CTableLevels(*canvas, tree.doc->m_nSpacing).Layout(start, 8, false);
    const double laid = bench::Seconds(begin);
    tree.doc->UpdateTableReferences();
    const double all = bench::Seconds(begin);
    std::printf(
        "Utöka tabellens ättlingar, 8 generations (%d tables numbered): %d tables grown %.3f s, laid out "
        "%.3f s, with the references %.3f s\n",
        last, made, grown, laid - grown, all);
}

// Builds a full pedigree numbered like a binary heap, where person n has the father 2n and the
// mother 2n + 1, so every relation follows from the ids alone.
void AncestorChart(const bench::ScratchHome& home) {
    const wxString path = home.File("ancestors.plb");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), path))
        return;
    // 8191 persons: 1 + 2 + 4 and so on up to 4096 in the twelfth generation back.
    const int count = (1 << 13) - 1;  // the subject and 12 generations
    {
        // This connection ends with the block, before the document opens its own on the same file.
        db::Connection c;
        c.Open(path);
        db::Transaction tx(c);
        db::Statement unit = c.Prepare(
            "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (?, 'INDI', ?, 'Ana', 'Berg')");
        db::Statement relation = c.Prepare(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, 1, "
            "1)");
        for (int n = 1; n <= count; ++n)
            unit.Execute({n, n % 2 == 0 || n == 1 ? "M" : "F"});
        // The child goes in UnitIdA and the parent in UnitIdB; n = 3 gets the parents 6 and 7, who
        // are also married to each other. The loop ends at n = 4095, whose mother is the last
        // person, 8191.
        for (int n = 1; 2 * n + 1 <= count; ++n) {
            relation.Execute({"CHIL", n, 2 * n});
            relation.Execute({"CHIL", n, 2 * n + 1});
            relation.Execute({"MARR", 2 * n, 2 * n + 1});
        }
        tx.Commit();
    }
    CListDoc database;
    Open(database, path);
    bench::TreeInView tree(database);
    CListPerson subject = UnitReads(*database.GetConnection()).ListRow(1).value();
    const auto start = std::chrono::steady_clock::now();
    tree.doc->BuildAncestorPages(&subject, 12);
    std::printf("ancestor chart, 12 generations (%d persons): %zu pages in %.3f s\n", count,
                tree.doc->m_units.size(), bench::Seconds(start));
}

void Refresh(CListDoc& database, int persons) {
    std::vector<std::unique_ptr<bench::TreeInView>> trees;
    for (int t = 0; t < 5; ++t) {
        trees.push_back(std::make_unique<bench::TreeInView>(database));
        CPelloraniaDoc& doc = *trees.back()->doc;
        doc.GetSummaryInfo()->SetTemplate(database.GetDatabaseTitle());
        for (int i = 0; i < 5000; ++i) {
            // A grid of 100 columns, 300 apart, with rows 200 apart towards negative y: box 250
            // lies at 15000, -400.
            auto* box = new CZZPerson(&doc, (i % 100) * 300, -(i / 100) * 200);
            // At 100,000 persons the largest value is 85,003, so nothing wraps round and no unit
            // comes twice in a tree. The persons saved below are 1 + s * 17, which is box s of the
            // first tree; the shifts of 5 to 20 in the others match none of them.
            box->UnitId = 1 + (i * 17 + t * 5) % persons;
            doc.m_units.push_back(box);
        }
    }
    const int saves = 100;
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < saves; ++s) {
        // Reading the row is inside the timed part, so the figure per person covers one read and
        // the update of all five trees.
        CListPerson saved = UnitReads(*database.GetConnection()).ListRow(1 + s * 17).value();
        for (auto& tree : trees)
            tree->doc->UpdatePersonItems(&database, &saved, 0);
    }
    std::printf("a saved person refreshed in five trees of 5,000 boxes: %.2f ms a person\n",
                bench::Millis(start) / saves);
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    // Where wx cannot be started the run ends with code 0, so it does not count as a failure.
    if (!bench::StartWx(argc, argv, "bench_family_window"))
        return 0;
    {
        bench::FigureStyleApp app(home);
        double times[2] = {0, 0};
        const int sizes[2] = {10000, 100000};
        for (int i = 0; i < 2; ++i) {
            const wxString path = home.File(wxString::Format("f%d.plb", sizes[i]).ToStdString());
            if (!bench::MakeFamilyDatabase(path, sizes[i], 2))
                return 1;
            CListDoc database;
            Open(database, path);
            times[i] = FamilyWindow(database, sizes[i]);
            // The open database of the larger size is used again for these two; Refresh counts on
            // that size for its ids.
            if (i == 1) {
                ExpandTables(database);
                Refresh(database, sizes[i]);
            }
        }
        std::printf("family window time ratio 100,000 / 10,000 persons: %.2f\n", times[1] / times[0]);
        AncestorChart(home);
    }
    // Comes after the block, so the app object and the documents are gone before wx is shut down.
    wxEntryCleanup();
    return 0;
}
