/*
 * Connects the controls of the group dialog to a CGroupMgr, which does the work and holds the
 * state. A handler that changes something calls the manager and then ShowState, since the manager
 * knows nothing of the window. Adding and changing first need ReadFields, because the manager
 * works on its own copies of the typed texts. The end code of the dialog tells the caller whether
 * a group was chosen, removed from the person or left alone.
 */
#include "database/GroupMgrDialog.h"

#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "database/ChooserList.h"
#include "database/GroupMgr.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kList = 1225, kName = 1007, kDescription = 1228, kCreated = 1127, kAdd = 1133, kChange = 1346,
              kDelete = 1085, kRemoveFromPerson = 1132;

}  // namespace

CGroupMgrDialog::CGroupMgrDialog(CGroupMgr& manager) : CXrcDialog(CGroupMgr::IDD), m_manager(manager) {}

int CGroupMgrDialog::Run(CGroupMgr& manager) {
    CGroupMgrDialog dialog(manager);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CGroupMgr::IDD)));
}

void CGroupMgrDialog::OnCreated() {
    const int fontControls[] = {kList};
    SetDialogFontOnControls(fontControls, sizeof fontControls, this);
    // The list's own selections are not passed up: only a person's click reaches the dialog.
    Bind(
        wxEVT_LIST_ITEM_SELECTED,
        [this](wxListEvent& event) {
            m_manager.OnSelChange(static_cast<int>(event.GetIndex()));
            ShowState();
        },
        kList);
    // Activating a row, as by a double click, chooses it and closes the dialog. The row is handed
    // over first, so that OnOK remembers this group and not the one shown before.
    Bind(
        wxEVT_LIST_ITEM_ACTIVATED,
        [this](wxListEvent& event) {
            m_manager.OnSelChange(static_cast<int>(event.GetIndex()));
            m_manager.OnOK();
            EndModal(wxID_OK);
        },
        kList);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Must come before the manager's call, which would otherwise use the old texts. If the
            // manager refuses a text as too long, it leaves the fields alone and ShowState puts
            // back what was typed.
            ReadFields();
            m_manager.OnAdd();
            ShowState();
        },
        kAdd);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            ReadFields();
            m_manager.OnChange();
            ShowState();
        },
        kChange);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The typed texts are not read, since deleting goes by the group's id. After a No the
            // refill shows the stored texts again.
            m_manager.OnDelete();
            ShowState();
        },
        kDelete);
    // Ends with the manager's own code, which the caller must tell apart from wxID_OK and
    // wxID_CANCEL.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(m_manager.OnRemoveFromPerson()); },
        kRemoveFromPerson);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnOK();
            EndModal(wxID_OK);
        },
        wxID_OK);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnCancel();
            EndModal(wxID_CANCEL);
        },
        wxID_CANCEL);
    Fit();
    CentreOnScreen();
}

bool CGroupMgrDialog::TransferDataToWindow() {
    // The list is read from the database each time the window is filled; ShowState then only
    // copies the result.
    m_manager.FillList();
    ShowState();
    return true;
}

void CGroupMgrDialog::ReadFields() {
    m_manager.m_strName = Control<wxTextCtrl>(kName)->GetValue();
    m_manager.m_strDescription = Control<wxTextCtrl>(kDescription)->GetValue();
}

// Writes the list, its selection and the three fields together, so that they always describe the
// same state. Text typed but not yet read by ReadFields is overwritten.
void CGroupMgrDialog::ShowState() {
    Control<CChooserList>(kList)->ShowRows(&m_manager.m_rows, m_manager.m_nSelection);
    Control<wxTextCtrl>(kName)->ChangeValue(m_manager.m_strName);
    Control<wxTextCtrl>(kDescription)->ChangeValue(m_manager.m_strDescription);
    Control<wxTextCtrl>(kCreated)->ChangeValue(m_manager.m_strCreated);
}
