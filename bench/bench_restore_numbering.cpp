// Restores a small backup whose numbering element holds many child rows of one couple, each with a wife's
// order of its own, as a crafted file may: 20,000, 40,000, 100,000 and 1,000,000 rows pointing to a table
// that is there, and as many numbered tables of their own. Prints the time of the whole restore and of its
// descendant-tables step (placing the numbering and building the family tables) for each, and the ratio of
// time per row between the largest and the smallest, which stays near 1 when the step is linear. Never
// fails on a time.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/db/Connection.h"

namespace {

// The couple 1 and 2 with their son 3, who with 4 has 5: table 1 theirs, table 2 his.
std::string NumberedBackup(const bench::ScratchHome& home) {
    const wxString source = home.File("small.plb");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), source))
        throw std::runtime_error("no template database");
    db::Connection c;
    c.Open(source);
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex) VALUES (1, 'INDI', 'M'), (2, 'INDI', 'F'), "
        "(3, 'INDI', 'M'), (4, 'INDI', 'F'), (5, 'INDI', 'M')");
    c.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES "
        "('MARR', 1, 2, 1, 1), ('MARR', 3, 4, 1, 1), ('CHIL', 3, 1, 1, 1), ('CHIL', 3, 2, 1, 1), "
        "('CHIL', 5, 3, 1, 1), ('CHIL', 5, 4, 1, 1)");
    FamilyTables(c).Build(false, 0, nullptr);
    DescendantTables(c).Number(1, "M", 0, 1, 99, 0, nullptr);
    const wxString plain = home.File("small.xml");
    if (XmlBackup(c).Backup(plain, false, nullptr) != XmlBackup::Outcome::Written)
        throw std::runtime_error("backup failed");
    std::ifstream in(plain.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Timed {
    double whole = 0, tables = 0;
};

Timed Restore(const bench::ScratchHome& home, const std::string& document, const std::string& rows) {
    std::string text = document;
    text.insert(text.find("</numbering>"), rows);
    const wxString file = home.File("crafted.xml"), target = home.File("crafted.plb");
    std::ofstream(file.utf8_string(), std::ios::binary) << text;
    XmlRestore restore;
    RepoThread progress;
    const auto start = std::chrono::steady_clock::now();
    if (!restore.CreateDatabaseFrom(bench::TemplateDatabasePath(), target) ||
        restore.Restore(file, &progress) != XmlRestore::Outcome::Restored)
        throw std::runtime_error("restore failed");
    Timed timed;
    timed.whole = bench::Seconds(start);
    timed.tables = restore.Times().Seconds("descendant tables");
    return timed;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    try {
        const std::string document = NumberedBackup(home);
        for (const bool tables : {false, true}) {
            double first = 0;
            int firstRows = 0;
            for (const int count : {20000, 40000, 100000, 1000000}) {
                std::string rows;
                for (int k = 2; k < 2 + count; ++k)
                    rows += tables ? "<table fatherid=\"I1\" motherid=\"I2\" husbandrow=\"1\" wiferow=\"" +
                                         std::to_string(k) + "\" tablenumber=\"" + std::to_string(k + 100) +
                                         "\" generation=\"1\" subjectid=\"I1\"/>"
                                   : "<child fatherid=\"I1\" motherid=\"I2\" husbandrow=\"1\" wiferow=\"" +
                                         std::to_string(k) + "\" childid=\"I3\" tablenumber=\"2\"/>";
                const Timed timed = Restore(home, document, rows);
                if (firstRows == 0) {
                    first = timed.tables;
                    firstRows = count;
                }
                std::printf("%7d %s: restore %.2f s, descendant tables %.2f s (%.2f us a row)", count,
                            tables ? "tables of their own" : "child rows", timed.whole, timed.tables,
                            timed.tables * 1e6 / count);
                if (count != firstRows && first > 0)
                    std::printf(", %.2f times the time a row of %d", timed.tables * firstRows / count / first,
                                firstRows);
                std::printf("\n");
            }
        }
        bench::PrintLoad();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}
