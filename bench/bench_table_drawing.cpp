// Measuring and drawing 1,000 family tables of 12 rows (a subject, a spouse and ten children, some with
// tables of their own) on a 4,000 x 5,000 memory bitmap, as a full redraw of a large tree does, in the three
// start-up styles. The rows are persons of a generated database of 100,000 persons with their notices. The
// first drawing measures every row text; a redraw after a change of styles measures every table again, from
// the row texts' extents kept for all tables while the fonts stay; later ones find the tables measured.
// Needs a display (run under xvfb-run); prints the times and never fails on one.
#include <cstdio>
#include <wx/dcmemory.h>

#include "bench/BenchSupport.h"
#include "bench/DrawingSupport.h"
#include "core/PelloraniaApp.h"
#include "family/PersonLoads.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZTable.h"

namespace {

std::unique_ptr<CZZTableItem> LoadRow(db::Connection& c, int unitId) {
    CDataPerson unit;
    LoadPerson(&c, unitId, unit, false);
    auto row = std::make_unique<CZZTableItem>();
    LoadPersonWithNotices(&c, unit, *row);
    return row;
}

// 25 columns and 40 rows of tables, 1,100 x 800 units apart; the rows spread over the whole database.
void AddTables(CPelloraniaDoc& doc, db::Connection& c, int count, int persons) {
    for (int t = 0; t < count; ++t) {
        auto* table = new CZZTable(&doc, "M", (t % 25) * 1100, -(t / 25) * 800);
        table->m_nTableNumber = t + 1;
        table->m_nGeneration = 1 + t % 12;
        table->m_nStyle = t % 3;
        const int first = 1 + (t * (persons / count));
        table->m_nSubjectId = first;
        table->m_spouseRows.push_back(LoadRow(c, first));
        table->m_spouseRows.push_back(LoadRow(c, first + 1));
        for (int k = 0; k < 10; ++k) {
            auto child = LoadRow(c, first + 2 + k);
            child->m_nSpouseIndex = 0;
            child->m_nTableNumber = k % 3 == 0 ? count + t * 10 + k : 0;
            table->m_childRows.push_back(std::move(child));
        }
        doc.m_units.push_back(table);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    bench::DrawingApp drawing(argc, argv, scratch, "bench_table_drawing");
    if (!drawing.Started())
        return 0;
    CPelloraniaApp& app = drawing.App();

    const int persons = 100000, count = 1000;
    const wxString path = scratch.File("tables.plb");
    if (!bench::MakeFamilyDatabase(path, persons, 4))
        return 1;
    db::Connection c;
    c.Open(path);
    CPelloraniaDoc doc;
    AddTables(doc, c, count, persons);

    wxBitmap bitmap(4000, 5000, 24);
    wxMemoryDC dc(bitmap);
    pf::CanvasMapping mapping;
    mapping.zoom = 40;
    mapping.origin = wxPoint(-100, 100);

    // A change of styles keeps the fonts: the redraw after it measures every table again from the
    // extents of row texts kept for all tables.
    const bench::RedrawTimes t = bench::TimeRedraws(app, doc, dc, mapping, &pf::Rect::bottom);
    std::printf("%d family tables of 12 rows on a 4000 x 5000 memory bitmap\n", count);
    std::printf("  first drawing, nothing measured:          %7.1f ms, %6.1f us a table\n", t.cold,
                1000.0 * t.cold / count);
    std::printf("  full redraw after a change of styles:     %7.1f ms, %6.1f us a table\n", t.first,
                1000.0 * t.first / count);
    std::printf("  full redraw, best of 5:                   %7.1f ms, %6.1f us a table\n", t.redraw,
                1000.0 * t.redraw / count);
    std::printf("  GetBoundsDC of every table, measuring:    %7.1f ms, %6.1f us a table\n", t.firstBounds,
                1000.0 * t.firstBounds / count);
    std::printf("  GetBoundsDC of every table, measured:     %7.1f ms, %6.1f us a table (checksum %lld)\n",
                t.bounds, 1000.0 * t.bounds / count, t.checksum);
    return 0;
}
