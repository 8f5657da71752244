// Relation records of the person editor over generated databases of 10,000 and 100,000 persons with ten
// notices each: 1,000 rounds in which a person gets a parent, a child and a spouse, each checked
// (CheckRelation), inserted (InsertRelation) and saved (SaveRecord) through the fake editor form, as a drop
// on the editor does. Each write commits on its own, as in the editor; the same rounds inside one
// transaction show the cost of the statements without the commits. Prints the time per round and the ratio
// of the two database sizes; never fails on a time.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "family/PersonLoads.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/person/FakeFormHost.h"

namespace {

constexpr int kRounds = 1000;

struct Outcome {
    double seconds = 0;
    double MsPerRound() const { return seconds * 1000.0 / kRounds; }
    int inserted = 0, refused = 0;
};

// One round: the person `person` gets `parent`, `child` and `spouse`. Only the relation work is timed, not
// the opening of the person.
void Round(db::Connection& c, int person, int parent, int child, int spouse, Outcome& outcome) {
    testing_support::FakeFormHost host(&c);
    host.LoadPerson(person);
    const auto start = std::chrono::steady_clock::now();
    const struct {
        int kind, relative;
        const char* tag;
    } relations[] = {{7, parent, "CHIL"}, {8, child, "CHIL"}, {9, spouse, "MARR"}};
    for (const auto& r : relations) {
        auto record = std::make_unique<ZUpdNotice>(&host, r.kind);
        record->GetAction()->SetUnitId(person);
        record->GetAction()->SetTag(r.tag);
        ZUpdRelative* relative = record->FindRelative();
        LoadPerson(&c, r.relative, *relative, false);
        ZUpdNotice* added = host.Add(std::move(record));
        if (added->CheckRelation(*relative) != 0) {
            ++outcome.refused;
            continue;
        }
        if (added->InsertRelation() && added->SaveRecord())
            ++outcome.inserted;
    }
    outcome.seconds += bench::Seconds(start);
}

Outcome Rounds(db::Connection& c, int persons, unsigned seed) {
    std::mt19937 random(seed);
    Outcome outcome;
    for (int r = 0; r < kRounds; ++r) {
        // A person of the younger half; an older parent, a younger child and a spouse of the other sex.
        const int person = persons / 2 + static_cast<int>(random() % (persons / 4));
        const int parent = 1 + static_cast<int>(random() % (person / 2));
        const int child = person + 1 + static_cast<int>(random() % (persons - person - 1));
        int spouse = 1 + static_cast<int>(random() % (persons - 2));
        if (spouse % 2 == person % 2)
            ++spouse;
        Round(c, person, parent, child, spouse, outcome);
    }
    return outcome;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    RegisterProgramStrings();
    ui::ScriptedUserInterfaceScope script;  // a question nobody expected is answered No
    const int sizes[2] = {10000, 100000};
    double perRound[2][2] = {};
    for (int i = 0; i < 2; ++i) {
        const wxString path = home.File("relations" + std::to_string(sizes[i]) + ".plb");
        if (!bench::MakeFamilyDatabase(path, sizes[i], 10))
            return 1;
        db::Connection c;
        c.Open(path);
        const int notices = c.QueryValue("SELECT COUNT(*) FROM Notices").AsInt();
        const Outcome committed = Rounds(c, sizes[i], 7);
        Outcome batched;
        {
            db::Transaction tx(c);
            batched = Rounds(c, sizes[i], 11);
            tx.Commit();
        }
        perRound[i][0] = committed.seconds;
        perRound[i][1] = batched.seconds;
        std::printf("%d persons, %d notices: 1,000 rounds of parent, child and spouse\n", sizes[i], notices);
        std::printf("  each write committed: %.3f ms per round (%d relations made, %d refused by a check)\n",
                    committed.MsPerRound(), committed.inserted, committed.refused);
        std::printf("  in one transaction:   %.3f ms per round (%d relations made, %d refused by a check)\n",
                    batched.MsPerRound(), batched.inserted, batched.refused);
        if (!script->Unexpected().empty())
            std::printf("  questions answered No: %zu\n", script->Unexpected().size());
    }
    if (perRound[0][0] > 0 && perRound[0][1] > 0)
        std::printf(
            "time per round 100,000 / 10,000 persons: %.2f committed, %.2f in one transaction "
            "(1 means the lookups do not grow with the database)\n",
            perRound[1][0] / perRound[0][0], perRound[1][1] / perRound[0][1]);
    return 0;
}
