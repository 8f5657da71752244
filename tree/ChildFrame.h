#pragma once
// The child frame of a tree document.
#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame() = default;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CChildFrame);
};
