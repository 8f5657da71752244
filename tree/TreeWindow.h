#pragma once
// The window of a tree view: it paints the tree, shows the view's scroll bars, the rubber band and the drop
// feedback, and hands the mouse, the keys, the scroll bars and drops to the view. GTK draws no XOR, and
// wxOverlay's generic form cannot read a GTK 3 window back (it leaves a trail of rectangles), so the band and
// the feedback are drawn by the paint, over the tree, and moving them redraws what they covered. A press on
// a unit becomes a drag of the selection only past the system's drag threshold, so a click stays a click.
// The mouse wheel does not scroll.
#include <wx/window.h>

#include "tree/PelloraniaView.h"

class wxMenu;

// The block of the program's item format that a drag of a tree's selection carries: the dragged unit's
// size and the pointer's offset into it, in HIMETRIC, at bytes 24..39 as GetDragObjectInfo reads them.
std::string MakeDragObjectBlock(wxSize sizeHimetric, wxSize offsetHimetric);

class CTreeWindow : public wxWindow {
public:
    CTreeWindow(wxWindow* parent, CPelloraniaView* view);
    ~CTreeWindow() override;

    // The view is going; the window may stay a moment longer with its frame.
    void Detach();

    void ShowScrollBars(const TreeScrollBar& horizontal, const TreeScrollBar& vertical);
    // The view's origin moved: the whole window is drawn again.
    void ScrolledTo();
    // A device rectangle drawn over the tree, or none for an empty one.
    void ShowRubberBand(const wxRect& device);
    void ShowDropFeedback(const wxRect& device);
    void CaptureForBand();
    void ReleaseBand();
    // Shows a context menu at a device point. An item is enabled only when the view, the document or a
    // window above answers its command's update; a command nothing handles yet stays disabled.
    void PopupTreeMenu(wxMenu& menu, wxPoint at);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void ShowOverlayRect(const wxRect& device);
    void StartSelectionDrag();

    CPelloraniaView* m_pView;
    wxRect m_overlayRect;         // the band or the feedback, device; empty when none shows
    bool m_bPressOnUnit = false;  // a press on a unit waits to become a drag or a click
    wxPoint m_pressPoint;
};
