// Measuring and drawing 5,000 person boxes on a 4,000 x 4,000 memory bitmap, as a full redraw of a large
// tree does: each box draws its frame and text lines in one of the three start-up styles, measuring its text
// block first unless it was measured in the same style revision and on a canvas that measures alike. The
// first redraw after a change of styles measures every box; so does GetBoundsDC of every box after one.
// Needs a display (run under xvfb-run); prints the times and never fails on one.
#include <cstdio>
#include <wx/dcmemory.h>

#include "bench/BenchSupport.h"
#include "bench/DrawingSupport.h"
#include "core/PelloraniaApp.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZPerson.h"

namespace {

const char* const kGiven[] = {"Anna Maria*", "Per", "Karl-Erik*", "Johanna", "Lars (Lasse*)", "Eva"};
const char* const kSurnames[] = {"Ek", "Lindqvist", "Björkman", "Nieminen", "af Forselles", "Holm"};

void AddBoxes(CPelloraniaDoc& doc, int count) {
    // 50 columns and 100 rows over 21,000 x 21,000 units: the bitmap at zoom 50.
    for (int i = 0; i < count; ++i) {
        auto* box = new CZZPerson(&doc, (i % 50) * 420, -(i / 50) * 210);
        box->GivenName = wxString::FromUTF8(kGiven[i % 6]);
        box->Surname = wxString::FromUTF8(kSurnames[(i / 6) % 6]);
        box->Sex = i % 2 ? "F" : "M";
        box->FirstTag = i % 7 ? "BIRT" : "CHR";
        box->FirstDate = wxString::Format("%d%02d%02d", 1700 + i % 250, 1 + i % 12, 1 + i % 28);
        box->FirstPlace = "Borgå";
        if (i % 3) {
            box->LastTag = "DEAT";
            box->LastDate = wxString::Format("%d", 1780 + i % 250);
        }
        box->Occupation = i % 4 ? "Bonde" : "";
        box->m_nHasParents = i % 2;
        box->m_nStyle = i % 3;
        doc.m_units.push_back(box);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    bench::DrawingApp drawing(argc, argv, scratch, "bench_figure_drawing");
    if (!drawing.Started())
        return 0;
    CPelloraniaApp& app = drawing.App();

    const int count = 5000;
    CPelloraniaDoc doc;
    AddBoxes(doc, count);
    wxBitmap bitmap(4000, 4000, 24);
    wxMemoryDC dc(bitmap);
    pf::CanvasMapping mapping;
    mapping.zoom = 50;
    mapping.origin = wxPoint(-100, 100);

    // Run 0 warms the font caches of the libraries below and is not shown.
    const bench::RedrawTimes t = bench::TimeRedraws(app, doc, dc, mapping, &pf::Rect::right);
    std::printf("%d person boxes on a 4000 x 4000 memory bitmap\n", count);
    std::printf("  first full redraw, every box measured:  %7.1f ms, %5.1f us a box\n", t.first,
                1000.0 * t.first / count);
    std::printf("  full redraw, best of 5:                  %7.1f ms, %5.1f us a box\n", t.redraw,
                1000.0 * t.redraw / count);
    std::printf("  GetBoundsDC of every box, measuring:     %7.1f ms, %5.1f us a box\n", t.firstBounds,
                1000.0 * t.firstBounds / count);
    std::printf("  GetBoundsDC of every box, measured:      %7.1f ms, %5.1f us a box (checksum %lld)\n",
                t.bounds, 1000.0 * t.bounds / count, t.checksum);
    return 0;
}
