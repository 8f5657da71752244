#pragma once
// The modeless window that shows the clipboard's text. The application keeps at most one (its
// m_pClipboardWindow) and replaces it when asked again.
#include <wx/dialog.h>

class CTextDialog : public wxDialog {
public:
    CTextDialog() = default;
    // Creates the window at once (two-step creation with Create is also possible).
    explicit CTextDialog(wxWindow* parent);

    bool Create(wxWindow* parent);
    // Puts the clipboard text the caller has read into the edit. The text is inserted directly rather than
    // pasted: GTK delivers a paste asynchronously, after the caller has already moved on.
    void SetText(const wxString& text);
    wxString GetText() const;
};
