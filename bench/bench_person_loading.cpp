// Opening a person in the editor over generated databases of 10,000 and 100,000 persons with ten notices
// each, plus one person with 300 notices, 5 wives, 2 parents and 25 children: the loading of the record
// editors, their tabs and list rows and the relation lists (with the own-child test of every child against
// every wife), through the fake editor form. Prints the time for that person and for an ordinary one, and
// the ratio of the two database sizes; never fails on a time.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/person/FakeEditorForm.h"

namespace {

constexpr int kRuns = 21;

struct Timing {
    double ms = 0;
    int records = 0;
};

// The median of the runs of steps 11 to 20 (the form's columns and drop-down entries come before and are not
// timed).
Timing TimeLoading(db::Connection& c, int unitId) {
    std::vector<double> runs;
    int records = 0;
    for (int r = 0; r < kRuns; ++r) {
        testing_support::FakeEditorForm editor(&c, unitId);
        editor.PrepareForm();
        runs.push_back(bench::MillisOf([&] { editor.LoadRecords(); }));
        records = editor.GetGroupCount(0);
    }
    return {bench::Median(runs), records};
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
    Timing large[2], ordinary[2];
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("loading" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(path);
        const int largeId = bench::AddLargePerson(c, sizes[i]);
        const int notices = c.QueryValue("SELECT COUNT(*) FROM Notices").AsInt();
        // A person of the younger half: ten notices, parents and as a rule a spouse and children.
        const int ordinaryId = c.QueryValue(
                                    "SELECT UnitIdB FROM Relations WHERE Tag = 'CHIL' AND UnitIdB > ? "
                                    "ORDER BY UnitIdB LIMIT 1",
                                    {sizes[i] / 2})
                                   .AsInt();
        large[i] = TimeLoading(c, largeId);
        ordinary[i] = TimeLoading(c, ordinaryId);
        std::printf("%d persons, %d notices\n", sizes[i] + 1, notices);
        std::printf("  the large person (%d record editors): %.2f ms\n", large[i].records, large[i].ms);
        std::printf("  an ordinary person (%d record editors): %.2f ms\n", ordinary[i].records,
                    ordinary[i].ms);
    }
    std::printf(
        "time 100,000 / 10,000 persons: %.2f for the large person, %.2f for the ordinary one "
        "(1 means every query is served by an index)\n",
        large[1].ms / large[0].ms, ordinary[1].ms / ordinary[0].ms);
    if (!script->Messages().empty())
        std::printf("messages shown: %zu\n", script->Messages().size());
    return 0;
}
