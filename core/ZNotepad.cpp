/*
 * Shows `m_strText` in an edit control and reads it back; the transfer steps do the copying, so
 * the text can be set after construction.
 */
#include "core/DialogFont.h"
#include "core/ZNotepad.h"

#include <wx/textctrl.h>

#include "platform/ui/UserInterface.h"

namespace {
const unsigned kDialog = 232;
const int kTextEdit = 1432;
}  // namespace

ZNotepad::ZNotepad(wxWindow* parent) : CXrcDialog(kDialog) {
    // Called from this constructor's body, where the virtual call already reaches
    // ZNotepad::OnCreated; from the base constructor it would not.
    CreateFromResource(parent);
}

void ZNotepad::OnCreated() {
    CentreOnParent();
}

bool ZNotepad::TransferDataToWindow() {
    auto* edit = Control<wxTextCtrl>(kTextEdit);
    // ChangeValue, not SetValue: filling the edit is not an edit by the person.
    edit->ChangeValue(m_strText);
    edit->SetInsertionPoint(0);
    SetDialogFontOnChildren(this);
    return wxDialog::TransferDataToWindow();
}

bool ZNotepad::TransferDataFromWindow() {
    m_strText = Control<wxTextCtrl>(kTextEdit)->GetValue();
    return wxDialog::TransferDataFromWindow();
}

int ZNotepad::DoModal() {
    return ui::Get().RunModal(*this, "ZNotepad");
}
