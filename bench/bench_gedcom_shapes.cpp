// GEDCOM files of hostile shapes, each at two sizes, imported into a new database: many lines the import does
// not take (each one logged), one family with very many CHIL lines, a record going down level by level, and
// an ANSEL line of combining marks without a line end. Prints the time per line of each shape at both sizes:
// the figures stay level when the time grows with the size and not with its square. Never fails on a time.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/BenchSupport.h"
#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace {

struct Shape {
    const char* name;
    int small, large;  // lines
    std::function<void(std::ofstream&, int lines)> write;
};

const Shape kShapes[] = {
    {"logged lines", 20000, 200000,
     [](std::ofstream& out, int lines) {
         out << "0 HEAD\n0 @I1@ INDI\n";
         for (int i = 0; i < lines; ++i)
             out << "1 _X" << i % 7 << "Y\n2 ZZZ value " << i << "\n";
         out << "0 TRLR\n";
     }},
    {"CHIL lines of one family", 4000, 40000,
     [](std::ofstream& out, int lines) {
         out << "0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n";
         for (int i = 3; i < lines + 3; ++i)
             out << "0 @I" << i << "@ INDI\n1 FAMC @F1@\n";
         out << "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n";
         for (int i = 3; i < lines + 3; ++i)
             out << "1 CHIL @I" << i << "@\n";
         out << "0 TRLR\n";
     }},
    {"levels", 20000, 200000,
     [](std::ofstream& out, int lines) {
         out << "0 HEAD\n0 @I1@ INDI\n";
         for (int i = 1; i <= lines; ++i)
             out << i << " LVL x\n";
         out << "0 TRLR\n";
     }},
    {"ANSEL marks without a line end (per MiB)", 2, 16,
     [](std::ofstream& out, int mebibytes) {
         out << "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NOTE x";
         const std::string marks(1 << 20, '\xE8');
         for (int i = 0; i < mebibytes; ++i)
             out << marks;
         out << "\n0 TRLR\n";
     }},
};

double ImportSeconds(const bench::ScratchHome& home, const Shape& shape, int lines) {
    const std::string ged = (home.Folder() / "shape.ged").string();
    {
        std::ofstream out(ged, std::ios::binary);
        shape.write(out, lines);
    }
    const wxString plb = home.File("shape.plb");
    std::filesystem::remove(plb.utf8_string());
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), plb))
        return -1;
    db::Connection conn;
    conn.Open(plb);
    ui::ScriptedUserInterfaceScope quiet;
    const auto start = std::chrono::steady_clock::now();
    GedcomImporter importer(conn, wxString::FromUTF8(ged), home.File("shape.log"));
    importer.Run();
    return bench::Seconds(start);
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    for (const Shape& shape : kShapes) {
        const double small = ImportSeconds(home, shape, shape.small);
        const double large = ImportSeconds(home, shape, shape.large);
        if (small < 0 || large < 0)
            return 1;
        std::printf("%s: %d in %.3f s, %.2f us each; %d in %.3f s, %.2f us each (ratio %.2f)\n", shape.name,
                    shape.small, small, small * 1e6 / shape.small, shape.large, large,
                    large * 1e6 / shape.large, (large / shape.large) / (small / shape.small));
    }
    return 0;
}
