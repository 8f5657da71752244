#include "core/TextDialog.h"

#include <wx/textctrl.h>

#include "core/PelloraniaApp.h"
#include "platform/Resources.h"

namespace {
const unsigned kDialog = 242;
const int kTextEdit = 1142;
}  // namespace

CTextDialog::CTextDialog(wxWindow* parent) {
    Create(parent);
}

bool CTextDialog::Create(wxWindow* parent) {
    if (!pf::LoadDialogResource(this, parent, kDialog))
        return false;
    GetApp().SetDialogFontOnControls(&kTextEdit, sizeof kTextEdit, this);
    return true;
}

void CTextDialog::SetText(const wxString& text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kTextEdit)))
        edit->WriteText(text);
}

wxString CTextDialog::GetText() const {
    const auto* edit = dynamic_cast<const wxTextCtrl*>(FindWindow(kTextEdit));
    return edit ? edit->GetValue() : wxString();
}
