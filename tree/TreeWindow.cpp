/*
 * Passes the window's events on to the view, which decides what they mean, and paints the result.
 * The view pointer is shared with the drop target and turns null on Detach, so the event handlers
 * test it before use. A left press on a unit sets m_bPressOnUnit; OnMotion then turns the press
 * into a drag, or OnLeftUp or a double click ends it, and each of these paths clears the flag.
 * Band and drop feedback share one overlay rectangle, which OnPaint draws last, in device pixels.
 */
#include "tree/TreeWindow.h"

#include <cstring>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "database/ListDrag.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZItem.h"

namespace {

const double kScreenDpi = 96.0;
const int kHimetricPerInch = 2540;
const int kDragBlockSize = 40;

// The block of the tree's own drag while it runs: the drop target reads the dragged size from it (GTK hands a
// drop target the dragged data only at the drop).
const wxCustomDataObject* s_pTreeDrag = nullptr;

// Truncates: 30 pixels give 793.75 and so 793. The loss is under one HIMETRIC, far less than half
// a pixel, so rounding on the way back to pixels gives 30 again.
int PixelsToHimetric(int pixels) {
    return static_cast<int>(pixels * kHimetricPerInch / kScreenDpi);
}

unsigned KeysOf(const wxMouseEvent& event) {
    return (event.ShiftDown() ? kKeyShift : 0u) | (event.ControlDown() ? kKeyControl : 0u);
}

// Takes drags of the program's item format (from a person list or a tree) and answers that it took
// nothing: a move of the selection is the tree's own, persons are handed over through the application.
class CTreeDropTarget : public wxDropTarget {
public:
    // Holds a reference to the window's own pointer, not a copy of it, so that Detach is seen here
    // at once. The wxDropTarget base owns the data object passed to it.
    explicit CTreeDropTarget(CPelloraniaView*& view) : wxDropTarget(NewPelloraniaItem()), m_view(view) {}

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult) override {
        if (!m_view)
            return wxDragNone;
        // Null during a drag that StartSelectionDrag did not begin, such as one from a person
        // list; the view then gets no block and a size of 0.
        const void* block = s_pTreeDrag ? s_pTreeDrag->GetData() : nullptr;
        const size_t size = s_pTreeDrag ? s_pTreeDrag->GetSize() : 0;
        return m_view->OnDragEnter(wxPoint(x, y), wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT), block,
                                   size);
    }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override {
        return m_view
                   ? m_view->OnDragOver(wxPoint(x, y), wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT))
                   : wxDragNone;
    }
    void OnLeave() override {
        if (m_view)
            m_view->OnDragLeave();
    }
    bool OnDrop(wxCoord x, wxCoord y) override {
        if (m_view)
            m_view->OnDrop(wxPoint(x, y));
        // False makes wx end the drop here without asking for the data, so OnData has nothing to
        // do.
        return false;
    }
    wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }

private:
    CPelloraniaView*& m_view;
};

}  // namespace

std::string MakeDragObjectBlock(wxSize sizeHimetric, wxSize offsetHimetric) {
    std::string block(kDragBlockSize, '\0');
    const int32_t values[4] = {sizeHimetric.GetWidth(), sizeHimetric.GetHeight(), offsetHimetric.GetWidth(),
                               offsetHimetric.GetHeight()};
    // Four 32-bit values take 16 bytes, so they fill bytes 24 to 39 and end exactly at
    // kDragBlockSize; the 24 bytes before them stay zero.
    std::memcpy(block.data() + 24, values, sizeof values);
    return block;
}

CTreeWindow::CTreeWindow(wxWindow* parent, CPelloraniaView* view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_pView(view) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    AlwaysShowScrollbars(true, true);
    SetDropTarget(new CTreeDropTarget(m_pView));
    Bind(wxEVT_PAINT, &CTreeWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CTreeWindow::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CTreeWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CTreeWindow::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CTreeWindow::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_UP, &CTreeWindow::OnRightUp, this);
    Bind(wxEVT_MOTION, &CTreeWindow::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CTreeWindow::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CTreeWindow::OnKeyDown, this);
    // The wheel is taken and does nothing: the tree scrolls by its bars and keys only.
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
          wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CTreeWindow::OnScrollWin, this);
}

CTreeWindow::~CTreeWindow() {
    if (HasCapture())
        ReleaseMouse();
    // The view may outlive the window, so its pointer back is cleared; after Detach there is no
    // view left to tell.
    if (m_pView)
        m_pView->m_pWindow = nullptr;
}

void CTreeWindow::Detach() {
    m_pView = nullptr;
}

// The bars start at 0, so positions are shifted by the minimum: with min -500, max 1500 and pos
// 100 the thumb stands at 600 in a range of 2000. OnScrollWin adds the minimum back.
void CTreeWindow::ShowScrollBars(const TreeScrollBar& horizontal, const TreeScrollBar& vertical) {
    for (const auto& [orientation, bar] :
         {std::pair{wxHORIZONTAL, horizontal}, std::pair{wxVERTICAL, vertical}})
        SetScrollbar(orientation, bar.pos - bar.min, std::abs(bar.page), std::max(0, bar.max - bar.min));
}

void CTreeWindow::ScrolledTo() {
    Refresh();
}

void CTreeWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!m_pView)
        return;
    {
        // Canvas and paint area last only to the end of this block; the overlay after it is drawn
        // on the dc itself.
        pf::WxCanvas canvas(dc, m_pView->GetScreenMapping());
        // Only what meets the damaged part of the window is drawn.
        CPelloraniaView::PaintArea area(*m_pView, m_pView->DeviceToLogicalRect(GetUpdateRegion().GetBox()));
        m_pView->DrawTree(canvas);
    }
    if (!m_overlayRect.IsEmpty()) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_overlayRect);
    }
}

void CTreeWindow::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_pView)
        m_pView->UpdateScrollSizes();
}

void CTreeWindow::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    if (!m_pView)
        return;
    m_pressPoint = event.GetPosition();
    m_bPressOnUnit = m_pView->OnLButtonDown(event.GetPosition(), KeysOf(event));
}

void CTreeWindow::OnMotion(wxMouseEvent& event) {
    if (!m_pView)
        return;
    if (m_bPressOnUnit) {
        if (!event.LeftIsDown())
            return;
        int dx = wxSystemSettings::GetMetric(wxSYS_DRAG_X, this);
        int dy = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this);
        // wx answers -1 where the system has no such metric; 8 pixels then stand in.
        if (dx <= 0)
            dx = 8;
        if (dy <= 0)
            dy = 8;
        // Measured from the press, not from the last move, so slow steps add up. With a threshold
        // of 8, a move of (5, 7) is still a click and (8, 0) starts the drag.
        const wxPoint moved = event.GetPosition() - m_pressPoint;
        if (std::abs(moved.x) >= dx || std::abs(moved.y) >= dy)
            StartSelectionDrag();
        return;
    }
    m_pView->OnMouseMove(event.GetPosition());
}

void CTreeWindow::StartSelectionDrag() {
    // Cleared before the drag runs, so neither further moves nor the release take the press up
    // again.
    m_bPressOnUnit = false;
    CPelloraniaDoc* doc = m_pView->GetTreeDocument();
    CZZUnit* unit = doc ? doc->m_pDragUnit : nullptr;
    if (!unit)
        return;
    const wxRect rect = m_pView->LogicalToDevice(unit->GetBoundsView(m_pView, 0));
    const wxPoint offset = m_pressPoint - rect.GetTopLeft();
    const std::string block =
        MakeDragObjectBlock(wxSize(PixelsToHimetric(rect.GetWidth()), PixelsToHimetric(rect.GetHeight())),
                            wxSize(PixelsToHimetric(offset.x), PixelsToHimetric(offset.y)));
    m_pView->RunSelectionDrag([this, &block] {
        wxCustomDataObject data(PelloraniaItemFormat());
        data.SetData(block.size(), block.data());
        // Points at a local object, so it must be null again before the lambda returns; DoDragDrop
        // comes back only when the drag has ended.
        s_pTreeDrag = &data;
        wxDropSource source(data, this);
        source.DoDragDrop(wxDrag_AllowMove);
        s_pTreeDrag = nullptr;
    });
}

void CTreeWindow::OnLeftUp(wxMouseEvent& event) {
    if (!m_pView)
        return;
    if (m_bPressOnUnit) {
        m_bPressOnUnit = false;
        m_pView->EndSelectionPress();
    }
    m_pView->OnLButtonUp(event.GetPosition());
}

void CTreeWindow::OnLeftDClick(wxMouseEvent& event) {
    if (!m_pView)
        return;
    // The second press of a double click is no drag.
    if (m_bPressOnUnit) {
        m_bPressOnUnit = false;
        m_pView->EndSelectionPress();
    }
    m_pView->OnLButtonDblClk(event.GetPosition());
}

void CTreeWindow::OnRightUp(wxMouseEvent& event) {
    if (m_pView)
        m_pView->OnRButtonUp(event.GetPosition());
}

void CTreeWindow::CaptureForBand() {
    if (!HasCapture())
        CaptureMouse();
}

void CTreeWindow::ReleaseBand() {
    if (HasCapture())
        ReleaseMouse();
}

// wx has already taken the capture away, so nothing is released here; the band is only hidden and
// its state reset, since no button release may follow.
void CTreeWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    ShowOverlayRect(wxRect());
    if (m_pView)
        m_pView->m_nRubberBandState = 0;
}

void CTreeWindow::OnKeyDown(wxKeyEvent& event) {
    if (!m_pView || !m_pView->OnKeyDown(event.GetKeyCode()))
        event.Skip();
}

void CTreeWindow::OnScrollWin(wxScrollWinEvent& event) {
    if (!m_pView)
        return;
    const wxEventType type = event.GetEventType();
    const wxOrientation orientation = event.GetOrientation() == wxHORIZONTAL ? wxHORIZONTAL : wxVERTICAL;
    // Stays as it is for a thumb release, the one bound type that the chain below does not name.
    ScrollRequest request = ScrollRequest::Release;
    if (type == wxEVT_SCROLLWIN_TOP)
        request = ScrollRequest::Top;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        request = ScrollRequest::Bottom;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        request = ScrollRequest::LineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        request = ScrollRequest::LineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        request = ScrollRequest::PageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        request = ScrollRequest::PageDown;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        request = ScrollRequest::Track;
    // The bars run from 0; the view's positions from its own minimum.
    m_pView->OnScroll(orientation, request, event.GetPosition() + m_pView->GetScrollBar(orientation).min);
}

void CTreeWindow::ShowOverlayRect(const wxRect& device) {
    if (device == m_overlayRect)
        return;
    // A rectangle's outline is redrawn, not its inside, so a large band moved a little costs little.
    const auto refreshOutline = [this](const wxRect& r) {
        if (r.IsEmpty())
            return;
        // Each strip is 3 pixels thick and centred on an edge. For a rectangle at (10, 10) of 100
        // by 50 the top strip covers y 9 to 11 and the bottom one y 58 to 60.
        RefreshRect(wxRect(r.x - 1, r.y - 1, r.width + 2, 3));
        RefreshRect(wxRect(r.x - 1, r.GetBottom() - 1, r.width + 2, 3));
        RefreshRect(wxRect(r.x - 1, r.y - 1, 3, r.height + 2));
        RefreshRect(wxRect(r.GetRight() - 1, r.y - 1, 3, r.height + 2));
    };
    // The old outline must be marked before the field changes, or it would stay on the screen.
    refreshOutline(m_overlayRect);
    m_overlayRect = device;
    refreshOutline(m_overlayRect);
}

void CTreeWindow::ShowRubberBand(const wxRect& device) {
    ShowOverlayRect(device);
}

void CTreeWindow::ShowDropFeedback(const wxRect& device) {
    ShowOverlayRect(device);
}

void CTreeWindow::PopupTreeMenu(wxMenu& menu, wxPoint at) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        wxUpdateUIEvent event(item->GetId());
        event.SetEventObject(this);
        const bool handled = ProcessWindowEvent(event);
        // A handler that answers without calling Enable leaves the item enabled; one that does
        // call it decides.
        item->Enable(handled && (!event.GetSetEnabled() || event.GetEnabled()));
    }
    PopupMenu(&menu, at);
}
