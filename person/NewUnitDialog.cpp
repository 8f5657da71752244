/*
 * Connects the controls to a ZNewUnit, which holds the rows, the selection and the result. A
 * change of name or type brings the OK button up to date, and the dialog closes with wxID_OK only
 * when ZNewUnit::OnOK accepts the texts.
 */
#include "person/NewUnitDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kName = 1375, kMoreNames = 1413, kTypes = 1377;

}  // namespace

ZNewUnitDialog::ZNewUnitDialog(ZNewUnit& unit) : CXrcDialog(ZNewUnit::IDD), m_unit(unit) {}

int ZNewUnitDialog::Run(ZNewUnit& unit) {
    ZNewUnitDialog dialog(unit);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(ZNewUnit::IDD)));
}

void ZNewUnitDialog::OnCreated() {
    const int fontControls[] = {kName, kMoreNames, kTypes};
    SetDialogFontOnControls(fontControls, sizeof fontControls, this);
    // Typing stops at the same limit that OnOK tests.
    Control<wxTextCtrl>(kName)->SetMaxLength(ZNewUnit::kMaxName);
    Bind(
        wxEVT_LISTBOX,
        [this](wxCommandEvent& event) {
            // Select turns an index outside the rows into -1, which disables OK.
            m_unit.Select(event.GetSelection());
            UpdateOkButton();
        },
        kTypes);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOkButton(); }, kName);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (m_unit.OnOK(Control<wxTextCtrl>(kName)->GetValue(),
                            Control<wxTextCtrl>(kMoreNames)->GetValue()))
                EndModal(wxID_OK);
        },
        wxID_OK);
    Fit();
    CentreOnScreen();
}

bool ZNewUnitDialog::TransferDataToWindow() {
    m_unit.Load();
    wxArrayString texts;
    for (const ZNewUnit::Row& row : m_unit.m_rows)
        texts.Add(row.text);
    // The texts stand in row order, so a list index can go to Select as it is.
    Control<wxListBox>(kTypes)->Set(texts);
    Control<wxTextCtrl>(kName)->ChangeValue(m_unit.m_strName);
    Control<wxTextCtrl>(kMoreNames)->ChangeValue(m_unit.m_strMoreNames);
    // ChangeValue sends no text event, so the button has to be set here. It starts disabled,
    // because Load has cleared the selection.
    UpdateOkButton();
    return true;
}

void ZNewUnitDialog::UpdateOkButton() {
    Control<wxButton>(wxID_OK)->Enable(m_unit.IsOkEnabled(Control<wxTextCtrl>(kName)->GetValue()));
}
