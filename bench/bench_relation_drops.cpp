// Relations by drag and drop in the person editor, on generated databases of 10,000 and 100,000 persons
// (ten notices each, so up to 1,000,000 notices): a person of the database's list dropped as a child (the
// checks, the new row and its record, the renumbering and the stale mark), the first of 50 children dragged
// below the last, and a child dropped on a spouse with whom the person has 20 children. Each drop is timed
// whole, with the relation lists shown again; prints the medians and the ratio of the two database sizes
// (near 1 when the work does not grow with the database).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
#include "family/UnitReads.h"
#include "person/EditorControls.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/person/FakeEditorForm.h"

namespace {

constexpr int kRuns = 21, kChildren = 50, kCommonChildren = 20;

using testing_support::FakeEditorForm;

class Units {
public:
    explicit Units(db::Connection& c) : m_c(c) {}
    int Add(const char* sex, const wxString& given) {
        m_c.Execute(
            "INSERT INTO Units (Tag, Sex, Surname, Givenname, CreateDate) VALUES ('INDI', ?, 'Drag', ?, "
            "'2000-01-01 00:00:00')",
            {sex, given});
        return static_cast<int>(m_c.LastInsertId());
    }
    void Relate(const char* tag, int a, int b, int rowA, int rowB) {
        m_c.Execute(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, ?, "
            "?)",
            {tag, a, b, rowA, rowB});
    }

private:
    db::Connection& m_c;
};

struct Timing {
    double child = 0, reorder = 0, ontoSpouse = 0;
};

std::unique_ptr<FakeEditorForm> OpenEditor(CListDoc& database, wxDocument& document, int unitId) {
    auto editor = std::make_unique<FakeEditorForm>(database.GetConnection(), unitId);
    editor->tagDefinitions = GetApp().m_tagDefinitions;
    editor->database = &database;
    editor->document = &document;
    editor->Open();
    editor->SelectTab(1);
    return editor;
}

Timing TimeDrops(CListDoc& database) {
    db::Connection& c = *database.GetConnection();
    Units units(c);
    wxDocument personDoc;
    Timing timing;

    // A list person dropped below the children of a parent.
    int parent = 0;
    std::vector<int> candidateIds;
    {
        db::Transaction tx(c);
        parent = units.Add("M", "Far");
        for (int r = 0; r < kRuns; ++r)
            candidateIds.push_back(units.Add(r % 2 ? "F" : "M", wxString::Format("Barn%d", r)));
        tx.Commit();
    }
    std::vector<std::unique_ptr<CListPerson>> candidates;
    for (int id : candidateIds)
        candidates.push_back(std::make_unique<CListPerson>(UnitReads(c).ListRow(id).value()));
    {
        auto editor = OpenEditor(database, personDoc, parent);
        std::vector<double> times;
        for (auto& candidate : candidates) {
            database.m_dragPersons = {candidate.get()};
            times.push_back(
                bench::MillisOf([&] { editor->DropOnChildren(editor->GetGroupCount(8), &database); }));
        }
        timing.child = bench::Median(times);
    }

    // The first of 50 children dragged below the last.
    int mother = 0;
    {
        db::Transaction tx(c);
        mother = units.Add("F", "Mor");
        for (int k = 1; k <= kChildren; ++k)
            units.Relate("CHIL", units.Add("M", wxString::Format("Son%d", k)), mother, 1, k);
        tx.Commit();
    }
    {
        auto editor = OpenEditor(database, personDoc, mother);
        std::vector<double> times;
        for (int r = 0; r < kRuns; ++r)
            editor->BeginListDrag(8, 0, [&] {
                times.push_back(bench::MillisOf([&] { editor->DropOnChildren(kChildren, &personDoc); }));
            });
        timing.reorder = bench::Median(times);
    }

    // A child of the person alone dropped on the spouse with whom the person has 20 children.
    int husband = 0, wife = 0;
    std::vector<int> ownChildren;
    {
        db::Transaction tx(c);
        husband = units.Add("M", "Make");
        wife = units.Add("F", "Maka");
        units.Relate("MARR", husband, wife, 1, 1);
        for (int k = 1; k <= kCommonChildren; ++k) {
            const int child = units.Add("F", wxString::Format("Dotter%d", k));
            units.Relate("CHIL", child, husband, 1, k);
            units.Relate("CHIL", child, wife, 2, 2 * k);
        }
        for (int r = 0; r < kRuns; ++r) {
            ownChildren.push_back(units.Add("M", wxString::Format("Styvson%d", r)));
            units.Relate("CHIL", ownChildren.back(), husband, 1, kCommonChildren + 1 + r);
        }
        tx.Commit();
    }
    {
        auto editor = OpenEditor(database, personDoc, husband);
        std::vector<double> times;
        for (int r = 0; r < kRuns; ++r) {
            editor->BeginListDrag(8, kCommonChildren + r, [&] {
                times.push_back(bench::MillisOf([&] { editor->DropOnSpouses(0, &personDoc); }));
            });
            // Back to 20 children in common for the next drop.
            c.Execute("DELETE FROM Relations WHERE UnitIdA = ? AND UnitIdB = ?", {ownChildren[r], wife});
        }
        timing.ontoSpouse = bench::Median(times);
    }
    return timing;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    bench::LoadProgramTypes(app);
    ui::ScriptedUserInterfaceScope script;
    const int sizes[2] = {10000, 100000};
    Timing timing[2];
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("drops" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        CListDoc database;
        if (!database.OnOpenDocument(path)) {
            std::fprintf(stderr, "the database does not open\n");
            return 1;
        }
        const int notices = database.GetConnection()->QueryValue("SELECT COUNT(*) FROM Notices").AsInt();
        timing[i] = TimeDrops(database);
        std::printf("%d persons, %d notices\n", sizes[i], notices);
        std::printf("  a list person dropped as a child: %.2f ms\n", timing[i].child);
        std::printf("  the first of %d children dragged below the last: %.2f ms\n", kChildren,
                    timing[i].reorder);
        std::printf("  a child dropped on a spouse with %d children in common: %.2f ms\n", kCommonChildren,
                    timing[i].ontoSpouse);
    }
    std::printf("time 100,000 / 10,000 persons: %.2f child, %.2f reorder, %.2f onto the spouse\n",
                timing[1].child / timing[0].child, timing[1].reorder / timing[0].reorder,
                timing[1].ontoSpouse / timing[0].ontoSpouse);
    if (!script->Messages().empty())
        std::printf("messages shown: %zu (first: %s)\n", script->Messages().size(),
                    script->Messages()[0].text.utf8_str().data());
    return 0;
}
