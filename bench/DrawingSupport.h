#pragma once
// Shared by the benchmarks that draw every figure of a large tree on a memory bitmap, as a full redraw of
// the tree's window does: wx on the display with the application and the figure styles of a first start,
// and the timing of the redraws and of GetBoundsDC over every figure, around changes of the figure styles
// that make each figure measure its text again.
#include <algorithm>
#include <chrono>
#include <memory>
#include <wx/dc.h>
#include <wx/init.h>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZItem.h"

namespace bench {

// wx started on the display, and the application with the start-up figure styles in a settings file of the
// scratch home, for the life of the object. Without a display Started() is false, and the benchmark says so
// on the standard output.
class DrawingApp {
public:
    DrawingApp(int& argc, char** argv, const ScratchHome& scratch, const char* benchmark) {
        if (StartWx(argc, argv, benchmark))
            m_styled = std::make_unique<FigureStyleApp>(scratch);
    }
    ~DrawingApp() {
        if (!m_styled)
            return;
        m_styled.reset();
        wxEntryCleanup();
    }
    DrawingApp(const DrawingApp&) = delete;
    DrawingApp& operator=(const DrawingApp&) = delete;

    bool Started() const { return m_styled != nullptr; }
    CPelloraniaApp& App() { return m_styled->app; }

private:
    std::unique_ptr<FigureStyleApp> m_styled;
};

struct RedrawTimes {
    double cold = 0;         // the first drawing: nothing measured, the font caches of the libraries cold
    double first = 0;        // the redraw after a change of styles, every figure measured again
    double redraw = 1e30;    // the best of the later redraws, the figures measured
    double firstBounds = 0;  // GetBoundsDC of every figure after a change of styles
    double bounds = 1e30;    // the best of the later rounds of GetBoundsDC
    long long checksum = 0;  // the sum of one edge of every bounds, so that none is left out
};

// Seven runs in milliseconds: a full redraw of doc's figures on a white dc, then GetBoundsDC of each. The
// styles change before the drawing of runs 0 and 1 and before the bounds of run 3.
inline RedrawTimes TimeRedraws(CPelloraniaApp& app, CPelloraniaDoc& doc, wxDC& dc,
                               const pf::CanvasMapping& mapping, int pf::Rect::*edge) {
    RedrawTimes times;
    for (int run = 0; run < 7; ++run) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        pf::WxCanvas canvas(dc, mapping);
        if (run <= 1)
            ++app.m_nStyleRevision;
        auto start = std::chrono::steady_clock::now();
        for (CZZUnit* unit : doc.m_units)
            unit->Draw(canvas, &doc);
        const double drawn = Millis(start);
        if (run == 0)
            times.cold = drawn;
        else if (run == 1)
            times.first = drawn;
        else
            times.redraw = std::min(times.redraw, drawn);

        if (run == 3)
            ++app.m_nStyleRevision;
        start = std::chrono::steady_clock::now();
        for (CZZUnit* unit : doc.m_units)
            times.checksum += unit->GetBoundsDC(canvas, 0).*edge;
        const double measured = Millis(start);
        if (run == 3)
            times.firstBounds = measured;
        else if (run > 1)
            times.bounds = std::min(times.bounds, measured);
    }
    return times;
}

}  // namespace bench
