// Growing trees from a family database. A generator adds to a generated database a pedigree of 20
// generations above one youngest person with pedigree collapse: from generation 10 on at most 512 couples a
// generation, each couple cousins, about 12,000 distinct ancestors on 2 million paths. The command "Utöka
// antalet förfäder" grows all 20 generations from the youngest person with the marriage lines and the
// layout, on a database of 100,000 persons and on one of 10,000, with the ratio of the times (near 1: only
// ancestors are read). Then "Utöka ättlingar" grows 10 generations with spouses from a founder with about
// 5,000 descendants, and the kinship selection picks the youngest person's ancestors and the founder's
// descendants. Prints the times; never fails on one.
#include <chrono>
#include <cstdio>
#include <memory>
#include <wx/app.h>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/RelativeSelection.h"
#include "tree/ZZPerson.h"

namespace {

const int kGenerations = 20;
const int kFullGenerations = 10;  // 2^10 = 1,024 persons (512 couples) in generation 10 and in each above
const int kPedigreeBase = 1000000;
const int kFounder = 2000000;

// The person at index i of generation g (0 the youngest); even indexes are men, odd women, and the man 2k
// and the woman 2k + 1 of a generation are married.
int PedigreeId(int g, int i) {
    return kPedigreeBase + g * 2000 + i;
}

int GenerationSize(int g) {
    return g == 0 ? 1 : g <= kFullGenerations ? 1 << g : 1024;
}

// Up to generation 9 every person has parents of his own; from generation 10 on the 512 couples of each
// generation are the parents of the 1,024 persons of the one below: the man 2k is a child of couple k, the
// woman 2k + 1 of couple k + 1, so a man marries the daughter of his father's brother-in-law, his cousin.
int AddCollapsedPedigree(db::Connection& c) {
    db::Transaction tx(c);
    db::Statement unit =
        c.Prepare("INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, ?, ?)");
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate) VALUES (?, "
        "?, "
        "?, ?, ?, ?)");
    for (int g = 0; g <= kGenerations; ++g)
        for (int i = 0; i < GenerationSize(g); ++i)
            unit.Execute({PedigreeId(g, i), g == 0 || i % 2 == 0 ? "M" : "F", wxString::Format("Ana%d", g),
                          wxString::Format("Person %d", i)});
    for (int g = 1; g <= kGenerations; ++g)
        for (int k = 0; 2 * k + 1 < GenerationSize(g); ++k)
            relation.Execute({"MARR", PedigreeId(g, 2 * k), PedigreeId(g, 2 * k + 1), 1, 1,
                              wxString::Format("%d0601", 2000 - 25 * g)});
    for (int g = 0; g < kGenerations; ++g) {
        for (int i = 0; i < GenerationSize(g); ++i) {
            int couple = i;
            if (g + 1 > kFullGenerations)
                couple = (i / 2 + i % 2) % 512;
            relation.Execute({"CHIL", PedigreeId(g, i), PedigreeId(g + 1, 2 * couple), 1, 1, wxString()});
            relation.Execute({"CHIL", PedigreeId(g, i), PedigreeId(g + 1, 2 * couple + 1), 1, 1, wxString()});
        }
    }
    tx.Commit();
    return PedigreeId(0, 0);
}

// A founder with 10 generations of descendants, two children each and a third for every fifth person (about
// 5,000 descendants); every descendant who has children is married to a person from outside.
int AddDescendants(db::Connection& c) {
    db::Transaction tx(c);
    db::Statement unit = c.Prepare(
        "INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, 'Stam', ?)");
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, ?, ?)");
    int next = kFounder;
    unit.Execute({next, "M", "Grundare"});
    std::vector<int> generation{next++};
    int descendants = 0;
    for (int g = 1; g <= 10; ++g) {
        std::vector<int> children;
        for (int parent : generation) {
            const int spouse = next++;
            const bool man = (parent - kFounder) % 2 == 0;
            unit.Execute({spouse, man ? "F" : "M", "Make"});
            relation.Execute({"MARR", man ? parent : spouse, man ? spouse : parent, 1, 1});
            const int count = 2 + (parent % 5 == 0);
            for (int n = 1; n <= count; ++n) {
                const int child = next++;
                unit.Execute({child, child % 2 == 0 ? "M" : "F", wxString::Format("Barn %d", n)});
                relation.Execute({"CHIL", child, parent, 1, n});
                relation.Execute({"CHIL", child, spouse, 1, n});
                children.push_back(child);
            }
        }
        descendants += static_cast<int>(children.size());
        generation = std::move(children);
    }
    tx.Commit();
    std::printf("  founder %d with %d descendants in 10 generations\n", kFounder, descendants);
    return kFounder;
}

struct Growth {
    double millis = 0;
    size_t boxes = 0;
    double selectMillis = 0;
    double deleteMillis = 0;      // "Avlägsna" of every box
    double undoDeleteMillis = 0;  // "Annullera" of that: the boxes and lines back
    double undoMillis = 0;        // "Annullera" of the growth: its boxes and lines deleted again
};

// The whole command on a tree holding only the start box, its dialog answered.
Growth Grow(CListDoc& database, int unitId, bool ancestors, int generations) {
    ui::ScriptedUserInterfaceScope script;
    auto* doc = new CPelloraniaDoc;  // deleted with its view
    doc->OnNewDocument();
    doc->m_pDatabaseDoc = &database;
    CDataPerson row;
    LoadPerson(database.GetConnection(), unitId, row, false);
    auto* start = new CZZPerson(doc, 0, 0);
    doc->m_units.push_back(start);
    start->SetPersonData(row);
    Growth result;
    {
        CPelloraniaView view;
        view.SetDocument(doc);
        view.m_pContextItem = start;
        script->ExpectModal(wxID_OK, ancestors ? "134" : "135", [=](wxDialog& dialog) {
            if (ancestors) {
                static_cast<CDlgAncestors&>(dialog).m_nGenerations = generations;
                static_cast<CDlgAncestors&>(dialog).m_nNumbering = 0;
            } else {
                static_cast<CDlgDescendants&>(dialog).m_nGenerations = generations;
                static_cast<CDlgDescendants&>(dialog).m_bWithSpouses = 1;
            }
        });
        const auto begin = std::chrono::steady_clock::now();
        if (ancestors)
            view.OnExpandAncestors();
        else
            view.OnExpandDescendants();
        result.millis = bench::Millis(begin);
        result.boxes = doc->m_units.size() - 1;
        doc->SelectAll(false);
        const auto selecting = std::chrono::steady_clock::now();
        SelectRelatives(*doc, start, ancestors ? 0 : 3);
        result.selectMillis = bench::Millis(selecting);
        doc->SelectAll(true);
        const auto deleting = std::chrono::steady_clock::now();
        view.OnDeleteItems();
        result.deleteMillis = bench::Millis(deleting);
        const auto restoring = std::chrono::steady_clock::now();
        view.OnEditUndo();
        result.undoDeleteMillis = bench::Millis(restoring);
        const auto undoing = std::chrono::steady_clock::now();
        view.OnEditUndo();
        result.undoMillis = bench::Millis(undoing);
        doc->Modify(false);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    if (!bench::StartWx(argc, argv, "bench_tree_growing"))
        return 0;
    RegisterProgramStrings();
    {
        bench::FigureStyleApp app(scratch);

        std::printf("Growing trees from generated family databases\n");
        Growth pedigree[2];
        const int persons[2] = {10000, 100000};
        std::unique_ptr<CListDoc> large;
        for (int i = 0; i < 2; ++i) {
            const wxString path = scratch.File(wxString::Format("families%d.plb", persons[i]).utf8_string());
            if (!bench::MakeFamilyDatabase(path, persons[i]))
                return 1;
            auto database = std::make_unique<CListDoc>();
            database->m_pConnection = std::make_unique<db::Connection>();
            database->m_pConnection->Open(path);
            const int youngest = AddCollapsedPedigree(*database->m_pConnection);
            pedigree[i] = Grow(*database, youngest, true, kGenerations);
            std::printf(
                "  %6d persons + pedigree: 20 generations of ancestors with layout %8.1f ms, %zu boxes; "
                "selecting "
                "the ancestors %6.2f ms; undoing the growth %8.1f ms\n",
                persons[i], pedigree[i].millis, pedigree[i].boxes, pedigree[i].selectMillis,
                pedigree[i].undoMillis);
            if (i == 1)
                large = std::move(database);
        }
        std::printf("  ratio 10,000 -> 100,000 persons: %.2f\n", pedigree[1].millis / pedigree[0].millis);
        std::printf("  all %zu boxes deleted %8.1f ms, the deletion undone %8.1f ms\n", pedigree[1].boxes + 1,
                    pedigree[1].deleteMillis, pedigree[1].undoDeleteMillis);

        const int founder = AddDescendants(*large->m_pConnection);
        const Growth descendants = Grow(*large, founder, false, 10);
        std::printf(
            "  100,000 persons: 10 generations of descendants with spouses and layout %8.1f ms, %zu boxes; "
            "selecting the descendants %6.2f ms; undoing the growth %8.1f ms\n",
            descendants.millis, descendants.boxes, descendants.selectMillis, descendants.undoMillis);
    }
    wxEntryCleanup();
    return 0;
}
