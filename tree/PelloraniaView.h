#pragma once
// The view of a tree document. Its drawing point at the window's top-left corner (m_ptOrigin) and the
// shown area's size (m_sizeView) are logical, 0.1 mm with y upward.
#include <memory>
#include <wx/docview.h>

#include "platform/canvas/Canvas.h"

class CPelloraniaDoc;

class CPelloraniaView : public wxView {
public:
    CPelloraniaView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

    CPelloraniaDoc* GetTreeDocument() const;
    // True while a drag of the selection is under way; otherwise whether the rectangle meets the shown
    // area (both taken one unit wider on every side).
    bool IsRectVisible(const pf::Rect& rect) const;
    // Recomputes the scroll ranges from the document's extent.
    virtual void UpdateScrollSizes();
    // A canvas over the view's client area prepared as for painting (zoom, scroll origin), for measuring
    // items outside a paint. A view without a window measures on a recording canvas.
    std::unique_ptr<pf::Canvas> CreateClientCanvas();

    wxPoint m_ptOrigin;
    wxSize m_sizeView;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPelloraniaView);
};

// The page cells of the view's frame (the document's printable page scaled by the frame's printer zoom); the
// document's page itself without a view or frame, as at printer zoom 100.
wxSize GetPageStep(CPelloraniaView* view, const CPelloraniaDoc* document);

// The view's prepared canvas, or a recording canvas without a view: what an item measures on when it is
// asked for its bounds in view terms.
std::unique_ptr<pf::Canvas> CreatePreparedCanvas(CPelloraniaView* view);
