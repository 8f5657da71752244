#pragma once
// The child frame of a person editor: a tab of the main window, which the tab fills whatever size the
// frame asks for.
#include <wx/docmdi.h>

class CPersonFrame : public wxDocMDIChildFrame {
public:
    CPersonFrame() = default;

    // The size the last closed editor left ("sizes"/"personw", "personh") is a frame's size only when both
    // sides are above 50 pixels and below the screen's. Tabs fill the main window, so nothing applies it.
    static bool IsStoredSizeUsable(const wxSize& stored, const wxSize& screen);

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPersonFrame);
};
