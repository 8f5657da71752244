/*
 * Shows the owner texts of a CDatabaseInfo and stores them on OK. Run loads the row first,
 * TransferDataToWindow copies the members into the controls, and OnOk copies them back, checks the
 * lengths and saves. The dialog keeps only a reference, so the info must outlive it.
 */
#include "database/DatabaseInfoDialog.h"

#include <wx/textctrl.h>

#include "core/PelloraniaApp.h"
#include "database/DatabaseInfo.h"
#include "platform/ui/UserInterface.h"

CDatabaseInfoDialog::CDatabaseInfoDialog(CDatabaseInfo& info)
    : CXrcDialog(CDatabaseInfo::IDD), m_info(info) {}

void CDatabaseInfoDialog::OnCreated() {
    // OnOk does not skip the event, so the default OK handling does not run; reading the fields
    // and ending the dialog are therefore its own work.
    Bind(wxEVT_BUTTON, &CDatabaseInfoDialog::OnOk, this, wxID_OK);
    Fit();
    CentreOnScreen();
}

bool CDatabaseInfoDialog::TransferDataToWindow() {
    if (HasApp())
        Log("ie1");
    if (HasApp())
        Log("ie2");
    for (const CDatabaseInfo::Field& f : CDatabaseInfo::kFields) {
        auto* edit = Control<wxTextCtrl>(f.controlId);
        edit->ChangeValue(m_info.*f.member);
        if (f.maxLength > 0)
            edit->SetMaxLength(f.maxLength);
    }
    return true;
}

void CDatabaseInfoDialog::OnOk(wxCommandEvent&) {
    // All fields are copied first because FindTooLong looks at the info, not at the controls.
    for (const CDatabaseInfo::Field& f : CDatabaseInfo::kFields)
        m_info.*f.member = Control<wxTextCtrl>(f.controlId)->GetValue();
    // A pasted text can still be longer than the field allows: refuse it and stay open.
    if (const CDatabaseInfo::Field* tooLong = m_info.FindTooLong()) {
        ui::Message(CDatabaseInfo::TooLongMessage(tooLong->maxLength), ui::Buttons::Ok, ui::Icon::Warning);
        Control<wxTextCtrl>(tooLong->controlId)->SetFocus();
        return;
    }
    // A database error is shown by the save; the dialog closes all the same.
    m_info.SaveOwnerInfo();
    EndModal(wxID_OK);
}

int CDatabaseInfoDialog::Run(CDatabaseInfo& info) {
    // Without a document nothing is loaded and the dialog shows the texts that the info already
    // holds.
    if (info.m_pListDoc)
        info.LoadOwnerInfo();
    CDatabaseInfoDialog dialog(info);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CDatabaseInfo::IDD)));
}
