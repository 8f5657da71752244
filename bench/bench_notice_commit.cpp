// The commit of a changed notice in the person editor: the save of the record and the renumbering of the
// person's notices into the saved tag order, for a person with 300 notices in generated databases of 10,000
// and 100,000 persons (ten notices each, so up to 1,000,000 notices). Timed twice: when every notice must
// move (300 rows written) and when the notices already stand in the order (nothing to write). Prints the
// median and the ratio of the two database sizes (near 1 when the work does not grow with the database).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "person/EditorControls.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/person/FakeEditorForm.h"

namespace {

constexpr int kRuns = 21, kNotices = 300;

int AddLargePerson(db::Connection& c, int persons) {
    const int id = persons + 1;
    db::Transaction tx(c);
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', 'M', 'Stor', 'Karl')",
        {id});
    db::Statement notice = c.Prepare(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description) VALUES (?, ?, ?, ?, ?, "
        "?)");
    // The tags come round in an order the saved order turns around.
    const char* tags[] = {"RESI", "OCCU", "EDUC", "BIRT", "NAME"};
    for (int n = 1; n <= kNotices; ++n)
        notice.Execute({id, n, tags[n % 5], wxString::Format("18%02d0101", n % 80),
                        wxString::Format("Socken%d", n), wxString::Format("Uppgift %d", n)});
    tx.Commit();
    return id;
}

struct Timing {
    double moved = 0, inOrder = 0;
};

Timing TimeCommit(db::Connection& c, int unitId) {
    testing_support::FakeEditorForm editor(&c, unitId);
    editor.Open();
    for (const char* tag : {"NAME", "BIRT", "EDUC", "OCCU", "RESI"})
        editor.noticeOrder.Add(tag);
    editor.SelectTab(3 + kNotices / 2);
    std::vector<double> moved, inOrder;
    for (int r = 0; r < kRuns; ++r) {
        for (bool scrambled : {true, false}) {
            if (scrambled)  // back to the order of the ids, which the saved order turns around
                c.Execute("UPDATE Notices SET NoticeRow = NoticeId WHERE UnitId = ?", {unitId});
            editor.controls.SetText(form::kDescription, wxString::Format("Ny uppgift %d %d", r, scrambled));
            editor.OnFieldEdited(form::kDescription);
            (scrambled ? moved : inOrder).push_back(bench::MillisOf([&] { editor.OnUpdateButton(); }));
        }
    }
    return {bench::Median(moved), bench::Median(inOrder)};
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
        const wxString path = home.File("commit" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(path);
        const int largeId = AddLargePerson(c, sizes[i]);
        const int notices = c.QueryValue("SELECT COUNT(*) FROM Notices").AsInt();
        timing[i] = TimeCommit(c, largeId);
        std::printf("%d persons, %d notices; a person with %d notices\n", sizes[i] + 1, notices, kNotices);
        std::printf("  commit, every notice renumbered: %.2f ms\n", timing[i].moved);
        std::printf("  commit, the notices already in order: %.2f ms\n", timing[i].inOrder);
    }
    std::printf("time 100,000 / 10,000 persons: %.2f renumbered, %.2f in order\n",
                timing[1].moved / timing[0].moved, timing[1].inOrder / timing[0].inOrder);
    if (!script->Messages().empty())
        std::printf("messages shown: %zu\n", script->Messages().size());
    return 0;
}
