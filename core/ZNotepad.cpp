#include "core/ZNotepad.h"

#include <wx/textctrl.h>

#include "core/PelloraniaApp.h"
#include "platform/Resources.h"
#include "platform/ui/UserInterface.h"

namespace {
const unsigned kDialog = 232;
const int kTextEdit = 1432;
}  // namespace

ZNotepad::ZNotepad(wxWindow* parent) {
    if (pf::LoadDialogResource(this, parent, kDialog))
        CentreOnParent();
}

bool ZNotepad::TransferDataToWindow() {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kTextEdit))) {
        // ChangeValue, not SetValue: filling the edit is not an edit by the person.
        edit->ChangeValue(m_strText);
        edit->SetInsertionPoint(0);
    }
    GetApp().SetDialogFontOnChildren(this);
    return wxDialog::TransferDataToWindow();
}

bool ZNotepad::TransferDataFromWindow() {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kTextEdit)))
        m_strText = edit->GetValue();
    return wxDialog::TransferDataFromWindow();
}

int ZNotepad::DoModal() {
    return ui::Get().RunModal(*this, "ZNotepad");
}
