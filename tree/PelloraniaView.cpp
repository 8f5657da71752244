#include "tree/PelloraniaView.h"

#include <wx/dcclient.h>

#include "core/ChildFrames.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/ChildFrame.h"
#include "tree/PelloraniaDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPelloraniaView, wxView);

bool CPelloraniaView::OnCreate(wxDocument* doc, long flags) {
    return wxView::OnCreate(doc, flags) && CreateChildFrame(new CChildFrame, doc, this);
}

void CPelloraniaView::OnDraw(wxDC*) {}

bool CPelloraniaView::OnClose(bool deleteWindow) {
    return CloseChildFrame(this, deleteWindow);
}

CPelloraniaDoc* CPelloraniaView::GetTreeDocument() const {
    return dynamic_cast<CPelloraniaDoc*>(GetDocument());
}

bool CPelloraniaView::IsRectVisible(const pf::Rect& rect) const {
    const CPelloraniaDoc* doc = GetTreeDocument();
    if (doc && doc->m_pDragUnit)
        return true;
    const pf::Rect shown = pf::Rect{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + m_sizeView.GetWidth(),
                                    m_ptOrigin.y - m_sizeView.GetHeight()}
                               .YUp()
                               .Inflated(1);
    return rect.YUp().Inflated(1).Touches(shown);
}

void CPelloraniaView::UpdateScrollSizes() {}

std::unique_ptr<pf::Canvas> CPelloraniaView::CreateClientCanvas() {
    wxWindow* window = GetFrame();
    if (!window)
        return std::make_unique<pf::RecordingCanvas>();
    auto* frame = dynamic_cast<CChildFrame*>(window);
    pf::CanvasMapping mapping;
    mapping.zoom = frame ? frame->m_nZoom : 100;
    mapping.origin = m_ptOrigin;
    return std::make_unique<pf::WxCanvas>(std::make_unique<wxClientDC>(window), mapping);
}

std::unique_ptr<pf::Canvas> CreatePreparedCanvas(CPelloraniaView* view) {
    if (!view)
        return std::make_unique<pf::RecordingCanvas>();
    return view->CreateClientCanvas();
}

wxSize GetPageStep(CPelloraniaView* view, const CPelloraniaDoc* document) {
    auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetFrame()) : nullptr;
    if (frame)
        return frame->GetPrinterPageSize();
    return document ? document->GetPageSize() : wxSize(0, 0);
}
