// Saving and opening a tree file: person boxes filled from the generated family database of 100,000
// persons, with father, mother and marriage lines between them as the database has them and further marriages
// up to 1.5 lines a box (30,000 lines for 20,000 boxes), written to a .vem file and read back, the lines
// relinked to their boxes through the index of units built once per load. Prints the times at 2,000 and at
// 20,000 boxes and the time per box of each, whose ratio shows whether the work grows in step with the tree.
// Never fails on a time.
#include <chrono>
#include <cstdio>
#include <wx/filename.h>
#include <wx/init.h>

#include "bench/BenchSupport.h"
#include "core/DataPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "family/PersonLoads.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

struct Figures {
    size_t boxes = 0, lines = 0, bytes = 0;
    double save = 1e30, open = 1e30;
};

// A tree of the first `boxes` persons, laid out in rows, with the lines the database gives between them.
void BuildTree(CPelloraniaDoc& doc, db::Connection& connection, int boxes, int maxLines) {
    doc.OnNewDocument();
    doc.m_pSummaryInfo->SetTemplate("Bench");
    std::vector<CZZPerson*> byId(static_cast<size_t>(boxes) + 1, nullptr);
    for (int id = 1; id <= boxes; ++id) {
        CDataPerson row;
        LoadPerson(&connection, id, row, false);
        auto* box = new CZZPerson(&doc, (id % 100) * 400, -(id / 100) * 300);
        box->SetPersonData(row);
        doc.m_units.push_back(box);
        byId[static_cast<size_t>(id)] = box;
    }
    db::Recordset rs = connection.Query(
        "SELECT Tag, UnitIdA, UnitIdB FROM Relations WHERE UnitIdA <= ? AND UnitIdB <= ? ORDER BY RelationId",
        {boxes, boxes});
    int lines = 0;
    for (; !rs.IsEOF() && lines < maxLines; rs.MoveNext()) {
        CZZPerson* a = byId[static_cast<size_t>(db::VariantToInt(rs.Field(1)))];
        CZZPerson* b = byId[static_cast<size_t>(db::VariantToInt(rs.Field(2)))];
        if (!a || !b)
            continue;
        CZZRelation* line =
            db::VariantToString(rs.Field(0)) == "MARR"
                ? new CZZRelation(&doc, a, b, CZZRelation::MARRIAGE)
                : new CZZRelation(&doc, b, a,
                                  b->m_strKind == "M" ? CZZRelation::FATHER : CZZRelation::MOTHER);
        if (line->m_nType == CZZRelation::REJECTED) {
            delete line;
            continue;
        }
        doc.m_relations.push_back(line);
        ++lines;
    }
    // The first persons of the generated database have fewer lines among themselves than a grown tree has:
    // further marriages between men and women of the tree make up the rest.
    for (int k = 0; lines < maxLines; ++k) {
        const int man = 1 + 2 * ((k * 7919) % (boxes / 2));
        const int woman = 2 + 2 * ((k * 104729 + 1) % (boxes / 2));
        doc.m_relations.push_back(new CZZRelation(&doc, byId[static_cast<size_t>(man)],
                                                  byId[static_cast<size_t>(woman)], CZZRelation::MARRIAGE));
        ++lines;
    }
}

Figures Run(const bench::ScratchHome& home, db::Connection& connection, int boxes, int rounds) {
    Figures f;
    const wxString path = home.File("bench.vem");
    CPelloraniaDoc doc;
    BuildTree(doc, connection, boxes, boxes * 3 / 2);
    f.boxes = doc.m_units.size();
    f.lines = doc.m_relations.size();
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (!doc.OnSaveDocument(path))
            std::fprintf(stderr, "The tree was not saved.\n");
        f.save = std::min(f.save, bench::Millis(start));
        start = std::chrono::steady_clock::now();
        CPelloraniaDoc opened;
        if (!opened.OnOpenDocument(path) || opened.m_relations.size() != f.lines)
            std::fprintf(stderr, "The tree did not open whole.\n");
        f.open = std::min(f.open, bench::Millis(start));
    }
    f.bytes = static_cast<size_t>(wxFileName::GetSize(path).GetValue());
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx(argc, argv);
    bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    const wxString database = home.File("bench.plb");
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), database)) {
        std::fprintf(stderr, "The template database cannot be expanded.\n");
        return 1;
    }
    bench::GenerateFamilies(database, 100000);
    db::Connection connection;
    connection.Open(database);

    const Figures small = Run(home, connection, 2000, 5);
    const Figures large = Run(home, connection, 20000, 5);
    for (const Figures* f : {&small, &large})
        std::printf(
            "%6zu boxes, %6zu lines, %8zu bytes: save %7.1f ms (%5.1f us a box), open %7.1f ms (%5.1f us "
            "a box)\n",
            f->boxes, f->lines, f->bytes, f->save, 1000.0 * f->save / f->boxes, f->open,
            1000.0 * f->open / f->boxes);
    std::printf("per box at 20,000 / at 2,000: save %.2fx, open %.2fx\n",
                (large.save / large.boxes) / (small.save / small.boxes),
                (large.open / large.boxes) / (small.open / small.boxes));
    return 0;
}
