/*
 * Writes a free text item line by line and measures it on the way. DrawIfVisible tests the item's
 * rectangle against the view and hands over to DrawItem, which draws the lines and stores their
 * size in m_nWidth and m_nHeight. GetExtent and CalcExtent answer from those two fields alone,
 * without looking at the item, so they give the size last stored there.
 */
#include "tree/DefText.h"

#include <algorithm>

#include "tree/TreeSurface.h"
#include "tree/ZZText.h"

const pf::ArchiveClass CDefText::s_class{"CDefText", 0, false,
                                         []() -> pf::ArchiveObject* { return new CDefText; }};

CDefText::CDefText() {
    m_nDialogId = kDialogId;
}

CDefText::CDefText(unsigned dialogId) : CDefUnit(dialogId) {}

CDefText::CDefText(unsigned dialogId, const CDefItem& other) : CDefUnit(dialogId, other) {}

void CDefText::DrawIfVisible(pf::Canvas& dc, TreeSurface* view, CZZItem* item) {
    auto* text = dynamic_cast<CZZText*>(item);
    if (!text)
        return;
    const pf::Rect r = text->GetBoundsView(view, 1);
    // A null view counts as visible; the host then comes from the item itself.
    if (!view || view->IsRectVisible(r))
        DrawItem(dc, view ? view->GetItemHost() : text->m_pDocument, text);
}

void CDefText::DrawItem(pf::Canvas& dc, TreeItemHost*, CZZItem* item) {
    auto* textItem = dynamic_cast<CZZText*>(item);
    if (!textItem)
        return;
    const pf::Rect r = textItem->GetBoundsDC(dc, 0).YUp();
    pf::CanvasStateSaver saved(dc);
    // Selected as the program always did; neither draws anything here.
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, m_nLineWidth, m_crLine});
    dc.SetBrush(pf::Brush{false, m_crFill});
    dc.SetFont(MakeTreeFont());
    dc.SetTextColour(m_crText);

    // The lines end with CR LF as the multi-line edit gives them. A line feed at the very start does not
    // split: the whole rest is then one line.
    wxString rest = textItem->m_strLabel;
    int y = r.top;
    int lines = 0, widest = 0, lineHeight = 0;
    while (!rest.empty()) {
        wxString line;
        const int lf = rest.Find('\n');
        if (lf <= 0) {
            line = rest;
            rest.clear();
        } else {
            // Leaves out the CR before the LF: in "ab\r\ncd" lf is 3, so the line is "ab" and the
            // rest "cd". Text ending in CR LF gets no extra empty line.
            line = rest.Left(lf - 1);
            rest = rest.Mid(lf + 1);
        }
        ++lines;
        const wxSize extent = dc.GetTextExtent(line);
        widest = std::max(widest, extent.GetWidth());
        lineHeight = extent.GetHeight();
        dc.DrawText(line, r.left, y);
        // y points up, so the next line lies at a smaller y.
        y -= lineHeight;
    }
    // Whole millimetres, rounded up.
    m_nHeight = (lineHeight * lines + 9) / 10;
    // A widest line of 251 units gives 26 mm, which GetExtent turns back into 260.
    m_nWidth = (widest + 9) / 10;
}

pf::Rect CDefText::GetExtent(pf::Canvas*, CZZItem*, int flag) {
    if (!flag)
        return pf::Rect{0, 0, m_nWidth * 10, -m_nHeight * 10};
    return pf::Rect{-40, 20, m_nWidth * 10 + 40, -m_nHeight * 10 - 20};
}

pf::Rect CDefText::CalcExtent(pf::Canvas* dc, CZZItem* item, int flag) {
    return GetExtent(dc, item, flag);
}
