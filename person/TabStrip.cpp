/*
 * Draws a single row of tabs and handles the mouse on it, scrolling by whole tabs when they do not
 * all fit. The state is the tabs with their stored widths, the selected index (-1 for none) and
 * the index of the first tab shown. Painting and hit testing both get their rectangles from
 * GetTabRect, so a click lands on what was drawn. A mouse click ends in ClickTab, which selects
 * the tab and then sends EVT_TAB_STRIP_CHANGED; Select, called directly, changes the selection
 * without an event.
 */
#include "person/TabStrip.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

wxDEFINE_EVENT(EVT_TAB_STRIP_CHANGED, wxCommandEvent);

namespace {

const int kPadding = 10;  // text to tab edge
const int kMaxTabWidth = 180;
const int kArrowWidth = 20;  // each of the two scroll arrows
const int kRaise = 3;        // how much higher the selected tab stands

}  // namespace

CTabStrip::CTabStrip(wxWindow* parent, wxWindowID id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    // OnPaint fills the whole area itself through a buffered DC, which needs this style; it also
    // keeps the system from erasing the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Only the height is fixed; -1 leaves the width to the layout.
    SetMinSize(wxSize(-1, DoGetBestSize().y));
    Bind(wxEVT_PAINT, &CTabStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTabStrip::OnLeftDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CTabStrip::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &CTabStrip::OnSize, this);
}

wxSize CTabStrip::DoGetBestSize() const {
    return wxSize(200, GetCharHeight() + 2 * kPadding - 4 + kRaise);
}

int CTabStrip::TabWidth(const wxString& text) const {
    // Text 50 wide gives 70, text 5 wide is raised to 30, and text 300 wide is held at 180 and
    // shortened when painted.
    return std::clamp(GetTextExtent(text).x + 2 * kPadding, 3 * kPadding, kMaxTabWidth);
}

int CTabStrip::InsertTab(int index, const wxString& text) {
    index = std::clamp(index, 0, GetTabCount());
    m_tabs.insert(m_tabs.begin() + index, Tab{text, TabWidth(text)});
    // A tab put at or before the selected one pushes it a step right, so the index follows the
    // same tab. With -1 nothing moves, as index is at least 0.
    if (m_selection >= index)
        ++m_selection;
    Refresh();
    return index;
}

// Deleting the selected tab leaves none selected and sends no event, so the caller has to select
// another. When an earlier tab goes, the selection index drops by one to stay on its tab.
bool CTabStrip::DeleteTab(int index) {
    if (index < 0 || index >= GetTabCount())
        return false;
    m_tabs.erase(m_tabs.begin() + index);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    // If the last of five tabs was the first one shown, m_first goes from 4 to 3; an empty strip
    // gives 0.
    m_first = std::clamp(m_first, 0, std::max(0, GetTabCount() - 1));
    Refresh();
    return true;
}

void CTabStrip::DeleteAllTabs() {
    m_tabs.clear();
    m_selection = -1;
    m_first = 0;
    Refresh();
}

bool CTabStrip::SetTabText(int index, const wxString& text) {
    if (index < 0 || index >= GetTabCount())
        return false;
    m_tabs[index] = Tab{text, TabWidth(text)};
    Refresh();
    return true;
}

wxString CTabStrip::GetTabText(int index) const {
    return index >= 0 && index < GetTabCount() ? m_tabs[index].text : wxString();
}

void CTabStrip::Select(int index) {
    // An index out of range clears the selection.
    m_selection = index >= 0 && index < GetTabCount() ? index : -1;
    EnsureVisible(m_selection);
    Refresh();
}

// A click on the selected tab, or a miss (-1 from HitTest), does nothing. The selection is already
// changed when the handlers run, and they get the new index from GetInt.
void CTabStrip::ClickTab(int index) {
    if (index < 0 || index >= GetTabCount() || index == m_selection)
        return;
    Select(index);
    wxCommandEvent event(EVT_TAB_STRIP_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetInt(index);
    ProcessWindowEvent(event);
}

int CTabStrip::TotalWidth() const {
    int total = 0;
    for (const Tab& tab : m_tabs)
        total += tab.width;
    return total;
}

bool CTabStrip::Overflows() const {
    return TotalWidth() > GetClientSize().x;
}

int CTabStrip::TabArea() const {
    const int width = GetClientSize().x;
    // With tabs 400 wide in a 300 wide strip, 260 is left for tabs and the arrows take the rest.
    return Overflows() ? std::max(0, width - 2 * kArrowWidth) : width;
}

void CTabStrip::ScrollBy(int tabs) {
    // The last tab can become the first one shown, but scrolling stops there.
    const int first = std::clamp(m_first + tabs, 0, std::max(0, GetTabCount() - 1));
    if (first != m_first) {
        m_first = first;
        Refresh();
    }
}

void CTabStrip::EnsureVisible(int index) {
    if (index < 0)
        return;
    if (!Overflows()) {
        m_first = 0;
        return;
    }
    if (index < m_first) {
        m_first = index;
        return;
    }
    // Move the start forward until the whole tab fits.
    const int area = TabArea();
    int end = 0;
    for (int i = m_first; i <= index; ++i)
        end += m_tabs[i].width;
    // With widths 80, 100 and 120, an area of 200 and index 2, end goes from 300 to 220 to 120,
    // and m_first becomes 2. The test against index keeps a tab wider than the area from being
    // scrolled past.
    while (end > area && m_first < index)
        end -= m_tabs[m_first++].width;
}

// The rectangle is empty for a tab scrolled out on either side, which the loops in HitTest and
// OnPaint use as their end. A tab that fits only in part is cut: at x 180 with width 100 and area
// 200 it gets 20.
wxRect CTabStrip::GetTabRect(int index) const {
    if (index < m_first || index >= GetTabCount())
        return wxRect();
    const int area = TabArea();
    int x = 0;
    for (int i = m_first; i < index; ++i)
        x += m_tabs[i].width;
    if (x >= area)
        return wxRect();
    const int height = GetClientSize().y;
    return wxRect(x, 0, std::min(m_tabs[index].width, area - x), height);
}

int CTabStrip::HitTest(const wxPoint& point) const {
    if (point.x >= TabArea())
        return -1;
    for (int i = m_first; i < GetTabCount(); ++i) {
        const wxRect rect = GetTabRect(i);
        if (rect.IsEmpty())
            break;
        if (rect.Contains(point))
            return i;
    }
    return -1;
}

void CTabStrip::OnLeftDown(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    const int area = TabArea();
    if (Overflows() && point.x >= area) {
        // The left arrow scrolls back one tab, the right one forward.
        ScrollBy(point.x < area + kArrowWidth ? -1 : 1);
        return;
    }
    ClickTab(HitTest(point));
}

void CTabStrip::OnMouseWheel(wxMouseEvent& event) {
    // Only the direction of the wheel counts: each event moves one tab.
    if (Overflows())
        ScrollBy(event.GetWheelRotation() > 0 ? -1 : 1);
}

void CTabStrip::OnSize(wxSizeEvent& event) {
    // A narrower strip could otherwise leave the selected tab out of view.
    EnsureVisible(m_selection);
    Refresh();
    event.Skip();
}

void CTabStrip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour page = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    const wxColour back = GetParent() ? GetParent()->GetBackgroundColour() : face;
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    dc.SetFont(GetFont());
    const int bottom = size.y - 1;

    wxRect selected;
    for (int i = m_first; i < GetTabCount(); ++i) {
        wxRect rect = GetTabRect(i);
        if (rect.IsEmpty())
            break;
        const bool current = i == m_selection;
        if (!current)
            rect.y += kRaise, rect.height -= kRaise;
        else
            selected = rect;
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(current ? page : face.ChangeLightness(95)));
        // The extra pixel puts the right border on the next tab's left edge, so neighbours share
        // one line, and the bottom border below the window.
        dc.DrawRectangle(rect.x, rect.y, rect.width + 1, rect.height + 1);
        dc.SetTextForeground(text);
        const wxString label =
            wxControl::Ellipsize(m_tabs[i].text, dc, wxELLIPSIZE_END, rect.width - 2 * kPadding + 4);
        const wxSize extent = dc.GetTextExtent(label);
        dc.SetClippingRegion(rect);
        dc.DrawText(label, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
        // Clipping regions intersect, so this one must go before the next tab sets its own.
        dc.DestroyClippingRegion();
    }
    // The line the page hangs from, open under the selected tab.
    dc.SetPen(wxPen(shadow));
    // Also the case when the selected tab is scrolled out of view.
    if (selected.IsEmpty()) {
        dc.DrawLine(0, bottom, size.x, bottom);
    } else {
        dc.DrawLine(0, bottom, selected.x, bottom);
        dc.DrawLine(selected.GetRight() + 1, bottom, size.x, bottom);
        dc.SetPen(wxPen(page));
        // DrawLine leaves out its end point, so the page colour stops just inside the tab's two
        // side borders.
        dc.DrawLine(selected.x + 1, bottom, selected.GetRight() + 1, bottom);
    }

    if (Overflows()) {
        const int area = TabArea();
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(area, kRaise, 2 * kArrowWidth, size.y - kRaise);
        dc.SetBrush(wxBrush(text));
        dc.SetPen(wxPen(text));
        const int mid = (size.y + kRaise) / 2;
        const wxPoint left[] = {{area + 6, mid}, {area + 13, mid - 5}, {area + 13, mid + 5}};
        const wxPoint right[] = {{area + kArrowWidth + 14, mid},
                                 {area + kArrowWidth + 7, mid - 5},
                                 {area + kArrowWidth + 7, mid + 5}};
        dc.DrawPolygon(3, left);
        dc.DrawPolygon(3, right);
    }
}
