#pragma once
// The child frame of a tree document.
#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame() = default;

    // The document's printable page scaled by the printer zoom: the page cells the view and the grid use.
    wxSize GetPrinterPageSize() const;

    int m_nZoom = 100;         // percent, 10..300
    int m_nPrinterZoom = 100;  // percent
    int m_bLockPage = 0;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CChildFrame);
};
