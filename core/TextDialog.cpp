/*
 * A dialog around one text control, which SetText and GetText reach by its id once the window is
 * made.
 */
#include "core/DialogFont.h"
#include "core/TextDialog.h"

#include <wx/textctrl.h>

namespace {
const unsigned kDialog = 242;
const int kTextEdit = 1142;
}  // namespace

CTextDialog::CTextDialog() : CXrcDialog(kDialog) {}

CTextDialog::CTextDialog(wxWindow* parent) : CXrcDialog(kDialog) {
    CreateFromResource(parent);
}

void CTextDialog::OnCreated() {
    SetDialogFontOnControls(&kTextEdit, sizeof kTextEdit, this);
}

void CTextDialog::SetText(const wxString& text) {
    // WriteText inserts at the caret, so a second call adds to the text.
    Control<wxTextCtrl>(kTextEdit)->WriteText(text);
}

wxString CTextDialog::GetText() const {
    return Control<wxTextCtrl>(kTextEdit)->GetValue();
}
