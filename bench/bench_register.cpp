// The register on a generated family database of 100,000 persons with ten notices each, to which a farm of
// 1,000 and a farm of 10,000 person members are added (members are tied to their farm by child relations).
// Each farm's register runs on a worker through the default stylesheet: the whole run, the time per member
// and its ratio between the two farms, and the peak memory. Prints the times; never fails on one.
#include <cstdio>

#include "bench/ReportTiming.h"

namespace {

// A farm with the persons 1, 1 + step, 1 + 2 step, ... as its members; its unit id.
int AddFarm(db::Connection& c, int unitId, int members, int step) {
    db::Transaction tx(c);
    c.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (?, 'FARM', '', ?)",
              {unitId, wxString::Format("Berga %d", members)});
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES ('CHIL', ?, ?, 9, "
        "?)");
    for (int m = 0; m < members; ++m)
        relation.Execute({1 + m * step, unitId, m + 1});
    tx.Commit();
    return unitId;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    bench::ReportBench program(home, "SE");
    const ReportEnvironment& environment = program.environment;
    program.UseShippedStylesheet();

    const int persons = 100000;
    const wxString path = home.File("m.plb");
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return 1;
    db::Connection c;
    c.Open(path);
    const int members[2] = {1000, 10000};
    const int farms[2] = {AddFarm(c, persons + 1, members[0], 97), AddFarm(c, persons + 2, members[1], 9)};

    double perMember[2] = {0, 0};
    double cpuPerMember[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const bench::ReportTiming t = bench::TimeReport(c, path, environment, kRegisterReport, farms[i],
                                                        home.File("matrikel" + std::to_string(i) + ".html"));
        perMember[i] = t.seconds / members[i];
        cpuPerMember[i] = t.cpuSeconds / members[i];
        std::printf(
            "register of a farm of %d members in %d persons (%d notices) through the default stylesheet: "
            "%.2f s, processor %.2f s (%.0f us a member), %.1f MB of HTML, peak memory so far %ld MB%s\n",
            members[i], persons, persons * 10, t.seconds, t.cpuSeconds, perMember[i] * 1e6, t.megabytes,
            bench::PeakMegabytes(), t.result.empty() ? "" : (" -- " + t.result.utf8_string()).c_str());
    }
    std::printf("time per member, 10,000 / 1,000 members: %.2f, processor time %.2f (1 would be flat)\n",
                perMember[1] / perMember[0], cpuPerMember[1] / cpuPerMember[0]);
    return 0;
}
