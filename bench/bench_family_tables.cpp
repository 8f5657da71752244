// The family work tables over generated databases: a rebuild at 10,000 and at 100,000 persons (60% as many
// CHIL rows and 30% as many MARR rows as persons) with the ratio of the two times, then the numbering of ten
// generations from the first person. Prints the figures; never fails on a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/BenchSupport.h"
#include <random>
#include <unistd.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Persons 1..n, odd ids men and even ids women. Couple k is (2k+1, 2k+2); each child has a larger id than
// both its parents, so the families form a deep tree of generations.
void Generate(const wxString& path, int persons) {
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Bench'");
    db::Transaction tx(c);
    db::Statement unit =
        c.Prepare("INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, ?, ?)");
    for (int id = 1; id <= persons; ++id)
        unit.Execute({id, id % 2 ? "M" : "F", wxString::Format("Suku%d", id % 997), "Anna"});
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, ?, ?)");
    const int couples = persons * 3 / 10;
    for (int k = 0; k < couples; ++k)
        relation.Execute({"MARR", 2 * k + 1, 2 * k + 2, 1, 1});
    std::mt19937 random(12345);
    const int children = persons * 3 / 10;  // two CHIL rows each
    std::vector<int> childCount(couples, 0);
    for (int j = 0; j < children; ++j) {
        const int child = 3 + static_cast<int>(static_cast<long long>(j) * (persons - 3) / children);
        const int eligible = std::min(couples, (child - 1) / 2);  // couples whose ids are below the child's
        const int k = static_cast<int>(random() % eligible);
        const int row = ++childCount[k];
        relation.Execute({"CHIL", child, 2 * k + 1, 1, row});
        relation.Execute({"CHIL", child, 2 * k + 2, 1, row});
    }
    tx.Commit();
}

double Rebuild(CListDoc& doc) {
    const auto start = std::chrono::steady_clock::now();
    doc.CreateFamilies(true, 0, nullptr);
    return Seconds(start);
}

}  // namespace

int main() {
    const std::filesystem::path folder = bench::MakeScratchHome();
    if (folder.empty())
        return 1;
    int status = 0;
    {
        CPelloraniaApp app;
        double times[2] = {0, 0};
        const int sizes[2] = {10000, 100000};
        for (int i = 0; i < 2; ++i) {
            const wxString path =
                wxString::FromUTF8((folder / wxString::Format("f%d.plb", sizes[i]).utf8_string()).string());
            if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(),
                                        path)) {
                std::fprintf(stderr, "no template database\n");
                status = 1;
                break;
            }
            Generate(path, sizes[i]);
            CListDoc doc;
            if (!doc.OnOpenDocument(path)) {
                status = 1;
                break;
            }
            times[i] = Rebuild(doc);
            const int families = doc.m_pConnection->QueryValue("SELECT COUNT(*) FROM WorkFamily").AsInt();
            const int children =
                doc.m_pConnection->QueryValue("SELECT COUNT(*) FROM WorkFamilyRelation").AsInt();
            std::printf("rebuild: %d persons -> %d families, %d child rows in %.3f s\n", sizes[i], families,
                        children, times[i]);
            if (i == 1) {
                const auto start = std::chrono::steady_clock::now();
                const int last = doc.NumberDescendantTables(1, "M", 0, 1, 10, 0, nullptr);
                std::printf("numbering: 10 generations from person 1 -> %d tables in %.3f s\n", last,
                            Seconds(start));
            }
        }
        if (status == 0 && times[0] > 0)
            std::printf("rebuild time ratio 100,000 / 10,000 persons: %.2f (10 would be linear)\n",
                        times[1] / times[0]);
    }
    std::filesystem::remove_all(folder);
    return status;
}
