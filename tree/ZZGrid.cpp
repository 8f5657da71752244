/*
 * Draws the page borders and the ruler straight from the document's extent and the view's page
 * step, keeping nothing between calls. Lines the view cannot show are skipped one by one.
 */
#include "tree/ZZGrid.h"

#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/TreeServices.h"

CZZGrid::CZZGrid(TreeItemHost* document) : CZZItem(document) {}

void CZZGrid::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    if (!m_pDocument || !m_pDocument->ShowsGrid())
        return;
    // The page cells are the frame's: the printable page scaled by the printer zoom.
    const wxSize step = GetPageStep(view, m_pDocument);
    const int sx = step.GetWidth(), sy = step.GetHeight();
    // A zero step would divide by zero below, and a negative one would keep the loops from ending.
    if (sx <= 0 || sy <= 0)
        return;
    const pf::Rect e = m_pDocument->GetExtent();
    const pf::Colorref colour = pf::Rgb(9, 0, 0);
    const pf::Pen border{pf::PenStyle::Dot, 0, colour};
    const pf::Pen axis{pf::PenStyle::DashDotDot, 0, colour};
    const auto visible = [view](const pf::Rect& r) { return !view || view->IsRectVisible(r); };
    pf::CanvasStateSaver saved(dc);

    // Division truncates toward zero: left -5000 with step 1900 starts at -3800, the first border
    // inside the extent.
    for (int x = e.left / sx * sx; x < e.right; x += sx) {
        if (!visible(pf::Rect{x, e.top, x, e.bottom}))
            continue;
        dc.SetPen(x == 0 ? axis : border);
        dc.DrawLine(wxPoint(x, e.top), wxPoint(x, e.bottom));
    }
    for (int y = e.bottom; y < e.top; y += sy) {
        const int at = y / sy * sy;
        if (!visible(pf::Rect{e.left, at, e.right, at}))
            continue;
        dc.SetPen(y == 0 ? axis : border);
        dc.DrawLine(wxPoint(e.right, at), wxPoint(e.left, at));
    }

    // Centimetres along the vertical axis, written left of it; none at the origin.
    dc.SetFont(pf::Font{DialogFontFace(), pf::PointFontHeight(254)});
    // One number every 1000 units, which is 10 cm: i = 2 writes "20" at y = 2000. An extent from
    // -5940 to 5940 gives i from -4 to 4.
    for (int i = e.bottom / 1000 + 1; i < e.top / 1000; ++i) {
        if (i == 0)
            continue;
        const wxString text = wxString::Format("%d", i * 1000 / 100);
        dc.DrawText(text, -11 - dc.GetTextExtent(text).GetWidth(), i * 1000);
    }
}
