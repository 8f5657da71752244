#pragma once
// The child frame of a person editor.
#include <wx/docmdi.h>

class CPersonFrame : public wxDocMDIChildFrame {
public:
    CPersonFrame() = default;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPersonFrame);
};
