// The family work tables over generated databases: a rebuild at 10,000 and at 100,000 persons (60% as many
// CHIL rows and 30% as many MARR rows as persons) with the ratio of the two times, then the numbering of ten
// generations from the first person. Prints the figures; never fails on a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/BenchSupport.h"
#include <unistd.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "platform/db/Connection.h"

namespace {

double Rebuild(db::Connection& c) {
    const auto start = std::chrono::steady_clock::now();
    FamilyTables(c).Build(true, 0, nullptr);
    return bench::Seconds(start);
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    {
        CPelloraniaApp app;
        double times[2] = {0, 0};
        const int sizes[2] = {10000, 100000};
        for (int i = 0; i < 2; ++i) {
            const wxString path = home.File("f" + std::to_string(sizes[i]) + ".plb");
            if (!bench::MakeFamilyDatabase(path, sizes[i])) {
                status = 1;
                break;
            }
            db::Connection c;
            c.Open(path);
            times[i] = Rebuild(c);
            const int families = c.QueryValue("SELECT COUNT(*) FROM WorkFamily").AsInt();
            const int children = c.QueryValue("SELECT COUNT(*) FROM WorkFamilyRelation").AsInt();
            std::printf("rebuild: %d persons -> %d families, %d child rows in %.3f s\n", sizes[i], families,
                        children, times[i]);
            if (i == 1) {
                const auto start = std::chrono::steady_clock::now();
                const int last = DescendantTables(c).Number(1, "M", 0, 1, 10, 0, nullptr);
                std::printf("numbering: 10 generations from person 1 -> %d tables in %.3f s\n", last,
                            bench::Seconds(start));
            }
        }
        if (status == 0 && times[0] > 0)
            std::printf("rebuild time ratio 100,000 / 10,000 persons: %.2f (10 would be linear)\n",
                        times[1] / times[0]);
    }
    return status;
}
