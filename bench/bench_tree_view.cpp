// The tree view with boxes of the generated database of 100,000 persons, 500 and 5,000 of them spread over
// the same 28,000 x 9,000 units: a redraw of the whole tree at zoom 10 (every box in sight), the page
// skipping of a print job of 200 pages (20 x 10 cells; the boxes are measured once for the job), and the copy
// of the whole selection, whose picture is shrunk to the 20,000,000-pixel limit. Prints the times and the
// ratio 500 -> 5,000 for each; then, in a window of 1600 x 1000 pixels at zoom 100, a scroll step (the whole
// window drawn, and the tenth a step exposes) and zoom steps that keep the window's middle in place. Never
// fails on a time. Needs a display (run under xvfb-run).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreePrintout.h"
#include "tree/ZZPerson.h"

namespace {

const int kColumns = 100;
const int kWidth = 28000, kHeight = 9000;

struct Figures {
    double redraw = 1e30, skipping = 1e30, copy = 1e30;
    // A window of 1600 x 1000 pixels at zoom 100 in the middle of the tree: a scroll step as the window
    // paints it today (the whole window), the strip of a tenth that a scroll step exposes, and zoom steps
    // from 100 to 150 and back (each at a zoom not drawn before, then again), the middle kept in place.
    double scrollWhole = 1e30, scrollStrip = 1e30, zoomFirst = 0, zoomAgain = 0;
    int shown = 0;
    int printed = 0;
    wxSize copied;
};

Figures Measure(CListDoc& database, int boxes) {
    Figures figures;
    auto* doc = new CPelloraniaDoc;  // deleted with its view
    doc->OnNewDocument();
    doc->m_pDatabaseDoc = &database;
    const int rows = boxes / kColumns;
    const int persons = 100000;
    for (int i = 0; i < boxes; ++i) {
        CDataPerson row;
        LoadPerson(database.GetConnection(), 1 + i * (persons / boxes), row, false);
        auto* box = new CZZPerson(doc, 100 + (i % kColumns) * (kWidth / kColumns),
                                  -100 - (i / kColumns) * (kHeight / rows));
        doc->m_units.push_back(box);
        box->SetPersonData(row);
        box->SetSelection(CZZItem::Selected());
    }
    {
        CPelloraniaView view;
        view.SetDocument(doc);

        // Zoom 10 on a 1600 x 1000 window shows 42,333 x 26,458 units: the whole tree.
        wxBitmap bitmap(1600, 1000, 24);
        wxMemoryDC dc(bitmap);
        pf::CanvasMapping mapping;
        mapping.zoom = 10;
        mapping.origin = wxPoint(-500, 500);
        view.m_ptOrigin = mapping.origin;
        view.m_sizeView =
            wxSize(static_cast<int>(1600 / mapping.ScaleX()), static_cast<int>(1000 / mapping.ScaleY()));
        for (int run = 0; run < 4; ++run) {
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            pf::WxCanvas canvas(dc, mapping);
            const auto start = std::chrono::steady_clock::now();
            view.DrawTree(canvas);
            if (run > 0)
                figures.redraw = std::min(figures.redraw, bench::Millis(start));
        }

        // The window at zoom 100 over the middle of the tree.
        {
            pf::CanvasMapping window;
            window.origin = wxPoint(kWidth / 2 - 2100, -kHeight / 2 + 1300);
            view.m_ptOrigin = window.origin;
            view.m_sizeView =
                wxSize(static_cast<int>(1600 / window.ScaleX()), static_cast<int>(1000 / window.ScaleY()));
            const pf::Rect whole{window.origin.x, window.origin.y, window.origin.x + view.m_sizeView.x,
                                 window.origin.y - view.m_sizeView.y};
            for (CZZUnit* unit : doc->m_units) {
                const wxPoint p = unit->GetPosition();
                figures.shown +=
                    p.x >= whole.left && p.x < whole.right && p.y <= whole.top && p.y > whole.bottom;
            }
            const auto paint = [&](const pf::CanvasMapping& mapping, const pf::Rect& area) {
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                pf::WxCanvas canvas(dc, mapping);
                CPelloraniaView::PaintArea painting(view, area);
                const auto start = std::chrono::steady_clock::now();
                view.DrawTree(canvas);
                return bench::Millis(start);
            };
            for (int run = 0; run < 5; ++run) {
                window.origin.y -= view.m_sizeView.y / 10;
                view.m_ptOrigin = window.origin;
                const pf::Rect shownArea{window.origin.x, window.origin.y,
                                         window.origin.x + view.m_sizeView.x,
                                         window.origin.y - view.m_sizeView.y};
                figures.scrollWhole = std::min(figures.scrollWhole, paint(window, shownArea));
                pf::Rect strip = shownArea;
                strip.top = strip.bottom + view.m_sizeView.y / 10;
                figures.scrollStrip = std::min(figures.scrollStrip, paint(window, strip));
            }
            // Zoom steps as the frame takes them: the middle kept, the whole window drawn at the new zoom. Up
            // to 150 each zoom is new (100 was drawn by the scroll steps), back down each was drawn before.
            const wxPoint middle = window.origin + wxPoint(view.m_sizeView.x / 2, -view.m_sizeView.y / 2);
            const int zooms[] = {110, 120, 130, 140, 150, 140, 130, 120, 110, 100};
            for (size_t step = 0; step < std::size(zooms); ++step) {
                pf::CanvasMapping zoomed = window;
                zoomed.zoom = zooms[step];
                const wxSize size(static_cast<int>(1600 / zoomed.ScaleX()),
                                  static_cast<int>(1000 / zoomed.ScaleY()));
                zoomed.origin = middle - wxPoint(size.x / 2, -size.y / 2);
                view.m_ptOrigin = zoomed.origin;
                view.m_sizeView = size;
                const double drawn =
                    paint(zoomed, pf::Rect{zoomed.origin.x, zoomed.origin.y, zoomed.origin.x + size.x,
                                           zoomed.origin.y - size.y});
                double& figure = step < 5 ? figures.zoomFirst : figures.zoomAgain;
                figure = std::max(figure, drawn);
            }
            view.m_ptOrigin = mapping.origin;
        }

        // Cells that cut the boxes into 20 columns and 10 rows: the paper is the cell and the margins.
        const pf::Rect bounds = doc->GetItemsBounds(&view);
        const int cellWidth = (bounds.right / 20 + 9) / 10 * 10,
                  cellHeight = (-bounds.bottom / 10 + 9) / 10 * 10;
        const CPelloraniaDoc::Margins& m = doc->m_rcMargins;
        const wxSize paperMm((cellWidth + m.left + m.right) / 10, (cellHeight + m.top + m.bottom) / 10);
        doc->SetPrintableArea(paperMm * 10);
        for (int run = 0; run < 3; ++run) {
            CTreePrintout printout(&view, "bench");
            printout.SetPageSizeMM(paperMm.x, paperMm.y);
            const auto start = std::chrono::steady_clock::now();
            printout.OnPreparePrinting();
            int minPage = 0, maxPage = 0, from = 0, to = 0;
            printout.GetPageInfo(&minPage, &maxPage, &from, &to);
            printout.OnBeginPrinting();
            int printed = 0;
            for (int page = from; page <= to; ++page)
                printed += printout.HasPage(page) ? 1 : 0;
            figures.skipping = std::min(figures.skipping, bench::Millis(start));
            printout.OnEndPrinting();
            figures.printed = printed;
            if (run == 0 && view.GetPageGrid().Count() != 200)
                std::printf("  (the grid has %d pages, not 200)\n", view.GetPageGrid().Count());
        }

        view.SetPageRectAt(1, -1);
        for (int run = 0; run < 2; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const CopyPlan plan = view.PlanCopy();
            const wxBitmap copied = view.RenderCopy(plan);
            figures.copy = std::min(figures.copy, bench::Millis(start));
            figures.copied = copied.GetSize();
        }
        doc->Modify(false);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    if (!bench::StartWx(argc, argv, "bench_tree_view"))
        return 0;
    {
        bench::FigureStyleApp app(scratch);

        const wxString path = scratch.File("families.plb");
        if (!bench::MakeFamilyDatabase(path, 100000, 2))
            return 1;
        CListDoc database;
        database.m_pConnection = std::make_unique<db::Connection>();
        database.m_pConnection->Open(path);

        const int sizes[2] = {500, 5000};
        Figures figures[2];
        for (int i = 0; i < 2; ++i)
            figures[i] = Measure(database, sizes[i]);
        std::printf("Tree view with boxes of a generated database of 100,000 persons\n");
        for (int i = 0; i < 2; ++i) {
            const Figures& f = figures[i];
            std::printf(
                "  %4d boxes: redraw at zoom 10 %7.1f ms; page skipping, 200 pages (%d printed) %6.1f ms; "
                "copy %dx%d pixels %7.1f ms\n",
                sizes[i], f.redraw, f.printed, f.skipping, f.copied.x, f.copied.y, f.copy);
        }
        for (int i = 0; i < 2; ++i) {
            const Figures& f = figures[i];
            std::printf(
                "  %4d boxes, window 1600x1000 at zoom 100 (%d boxes in it): scroll step drawing the whole "
                "window %6.1f ms, drawing the exposed tenth %6.1f ms; zoom step (slowest) to a zoom not "
                "drawn "
                "before %6.1f ms, to one drawn before %6.1f ms\n",
                sizes[i], f.shown, f.scrollWhole, f.scrollStrip, f.zoomFirst, f.zoomAgain);
        }
        std::printf("  ratio 500 -> 5,000 boxes: redraw %.1f, page skipping %.1f, copy %.1f\n",
                    figures[1].redraw / figures[0].redraw, figures[1].skipping / figures[0].skipping,
                    figures[1].copy / figures[0].copy);
    }
    wxEntryCleanup();
    return 0;
}
