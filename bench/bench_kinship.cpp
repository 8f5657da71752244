// The kinship commands on generated family databases of 10,000 and 100,000 persons, each with a full
// pedigree of ten generations (2,046 ancestors) above one youngest person added after the generated ones.
// "Visa släktskap" runs between the youngest and his paternal-line ancestor ten generations up: it reads the
// whole parent graph and walks the pedigree, so the ratio of the two times should stay near the ratio of the
// databases' sizes, 10. "Lägg till släktskap" then replaces the lines of a tree of 2,000 boxes of that
// pedigree. Prints the times; never fails on one.
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/BenchSupport.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "family/UnitReads.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/ZZPerson.h"

namespace {

const int kGenerations = 10;
const int kPedigree = (2 << kGenerations) - 1;  // heap positions 1 .. 2,047
const int kTreeBoxes = 2000;

// Heap numbering above the generated persons: position n has its father at 2n and its mother at 2n + 1.
void AddPedigree(db::Connection& c, int base) {
    db::Transaction tx(c);
    db::Statement unit =
        c.Prepare("INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, 'Ana', ?)");
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, 1, 1)");
    for (int n = 1; n <= kPedigree; ++n)
        unit.Execute({base + n, n % 2 == 0 || n == 1 ? "M" : "F", wxString::Format("Person %d", n)});
    for (int n = 1; 2 * n + 1 <= kPedigree; ++n) {
        relation.Execute({"CHIL", base + n, base + 2 * n});
        relation.Execute({"CHIL", base + n, base + 2 * n + 1});
        relation.Execute({"MARR", base + 2 * n, base + 2 * n + 1});
    }
    tx.Commit();
}

CZZPerson* AddBox(CPelloraniaDoc& doc, CListDoc& database, int unitId, int x, int y) {
    CDataPerson row;
    LoadPerson(database.GetConnection(), unitId, row, false);
    auto* box = new CZZPerson(&doc, x, y);
    doc.m_units.push_back(box);
    box->SetPersonData(row);
    return box;
}

struct Times {
    double kinship = 0;
    size_t added = 0;
    double lines = 0;
    size_t lineCount = 0;
};

// A tree of its own for each command, in a view without a window.
template <class Work>
void InTree(CListDoc& database, Work work) {
    ui::ScriptedUserInterfaceScope script;
    auto* doc = new CPelloraniaDoc;  // deleted with its view
    doc->OnNewDocument();
    doc->m_pDatabaseDoc = &database;
    CPelloraniaView view;
    view.SetDocument(doc);
    work(*doc, view);
    doc->Modify(false);
}

Times Run(CListDoc& database, int base, bool withLines) {
    Times times;
    InTree(database, [&](CPelloraniaDoc& doc, CPelloraniaView& view) {
        CZZPerson* top = AddBox(doc, database, base + (1 << kGenerations), 0, 0);
        database.m_dragPersons.push_back(
            new CListPerson(UnitReads(*database.GetConnection()).ListRow(base + 1).value()));
        view.m_pDropPerson = top;
        const auto begin = std::chrono::steady_clock::now();
        view.OnShowKinship();
        times.kinship = bench::Millis(begin);
        times.added = doc.m_units.size() - 1;
        delete database.m_dragPersons.front();
        database.m_dragPersons.clear();
    });
    if (!withLines)
        return times;
    InTree(database, [&](CPelloraniaDoc& doc, CPelloraniaView& view) {
        for (int n = 1; n <= kTreeBoxes; ++n)
            AddBox(doc, database, base + n, (n % 50) * 500, -(n / 50) * 300);
        const auto begin = std::chrono::steady_clock::now();
        view.OnAddKinshipLines();
        times.lines = bench::Millis(begin);
        times.lineCount = doc.m_relations.size();
    });
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    if (!bench::StartWx(argc, argv, "bench_kinship"))
        return 0;
    RegisterProgramStrings();
    {
        bench::FigureStyleApp app(scratch);

        std::printf("Kinship commands on generated family databases\n");
        const int persons[2] = {10000, 100000};
        Times times[2];
        for (int i = 0; i < 2; ++i) {
            const wxString path = scratch.File(wxString::Format("kin%d.plb", persons[i]).utf8_string());
            if (!bench::MakeFamilyDatabase(path, persons[i]))
                return 1;
            CListDoc database;
            database.m_pConnection = std::make_unique<db::Connection>();
            database.m_pConnection->Open(path);
            AddPedigree(*database.m_pConnection, persons[i]);
            times[i] = Run(database, persons[i], i == 1);
            std::printf("  %6d persons: Visa släktskap ten generations apart %8.1f ms, %zu boxes added\n",
                        persons[i], times[i].kinship, times[i].added);
        }
        std::printf("  ratio 100,000 / 10,000: %.1f\n", times[1].kinship / times[0].kinship);
        std::printf("  Lägg till släktskap over %d boxes (100,000 persons): %8.1f ms, %zu lines\n",
                    kTreeBoxes, times[1].lines, times[1].lineCount);
    }
    wxEntryCleanup();
    return 0;
}
