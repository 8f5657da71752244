#pragma once
// The child frame of a database document: one tab of the main window holding the person list.
#include <wx/docmdi.h>

class CListFrame : public wxDocMDIChildFrame {
public:
    CListFrame() = default;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CListFrame);
};
