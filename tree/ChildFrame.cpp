#include "tree/ChildFrame.h"

#include "tree/PelloraniaDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CChildFrame, wxDocMDIChildFrame);

wxSize CChildFrame::GetPrinterPageSize() const {
    const auto* doc = dynamic_cast<const CPelloraniaDoc*>(GetDocument());
    const wxSize page = doc ? doc->GetPageSize() : wxSize(1600, 2360);
    const int zoom = m_nPrinterZoom > 0 ? m_nPrinterZoom : 100;
    return wxSize(page.GetWidth() * 100 / zoom, page.GetHeight() * 100 / zoom);
}
