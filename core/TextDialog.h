#pragma once
// The modeless window that shows the clipboard's text. The application keeps at most one (its
// m_pClipboardWindow) and replaces it when asked again.
#include "core/XrcDialog.h"

class CTextDialog : public CXrcDialog {
public:
    // Two-step creation: CreateFromResource(parent) makes the window.
    CTextDialog();
    // Creates the window at once.
    explicit CTextDialog(wxWindow* parent);

    // Puts the clipboard text the caller has read into the edit. The text is inserted directly rather than
    // pasted: GTK delivers a paste asynchronously, after the caller has already moved on.
    void SetText(const wxString& text);
    wxString GetText() const;

private:
    void OnCreated() override;
};
