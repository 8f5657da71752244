/*
 * Connects the controls of dialog 167 to a CSourceMgr and keeps no source data of its own. Run
 * makes the dialog for one showing; OnCreated binds the events, and TransferDataToWindow loads the
 * manager and fills the controls. After that the handlers call the manager and then redraw from
 * its members or end the dialog. The edited note goes the other way only where a handler copies it
 * into m_strText before the call.
 */
#include "database/SourceMgrDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "database/ChooserList.h"
#include "database/SourceMgr.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kList = 1225, kUsage = 1253, kCreated = 1127, kText = 1228, kSearch = 1235, kAdd = 1133,
              kUpdate = 1131, kDelete = 1132, kFetch = 1233, kClear = 1084;

}  // namespace

CSourceMgrDialog::CSourceMgrDialog(CSourceMgr& manager) : CXrcDialog(CSourceMgr::IDD), m_manager(manager) {}

int CSourceMgrDialog::Run(CSourceMgr& manager) {
    CSourceMgrDialog dialog(manager);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CSourceMgr::IDD)));
}

void CSourceMgrDialog::OnCreated() {
    const int fontControls[] = {kList, kText, kSearch};
    // The size is passed in bytes, not as a number of ids: three four-byte ints give 12.
    SetDialogFontOnControls(fontControls, sizeof fontControls, this);
    // The list's own selections are not passed up: only a person's click reaches the dialog.
    Bind(
        wxEVT_LIST_ITEM_SELECTED,
        [this](wxListEvent& event) {
            m_manager.OnSelectSource(static_cast<int>(event.GetIndex()));
            ShowState();
        },
        kList);
    Bind(
        wxEVT_LIST_ITEM_ACTIVATED,
        [this](wxListEvent& event) {
            m_manager.OnSelectSource(static_cast<int>(event.GetIndex()));
            EndWithOk();
        },
        kList);
    Control<wxTextCtrl>(kSearch)->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        m_manager.OnSearchChange(event.GetString());
        ShowList();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnFetch();
            ShowList();
        },
        kFetch);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.m_strText = Control<wxTextCtrl>(kText)->GetValue();
            m_manager.OnAddSource();
            ShowState();
        },
        kAdd);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.m_strText = Control<wxTextCtrl>(kText)->GetValue();
            m_manager.OnUpdateSource();
            ShowState();
        },
        kUpdate);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // This close and the one after OnClearSource bypass EndWithOk, which would copy the
            // note still standing in the text field into m_strText and run OnOK.
            if (m_manager.OnDeleteSource())
                EndModal(wxID_OK);
            else
                ShowState();
        },
        kDelete);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnClearSource();
            EndModal(wxID_OK);
        },
        kClear);
    // Handling wxID_OK here without Skip keeps wxDialog's own OK handling from closing the dialog
    // before OnOK has run.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWithOk(); }, wxID_OK);
    Fit();
    CentreOnScreen();
}

void CSourceMgrDialog::EndWithOk() {
    // The note as shown goes back, also when it was edited and not stored with "Uppdatera".
    m_manager.m_strText = Control<wxTextCtrl>(kText)->GetValue();
    m_manager.OnOK();
    EndModal(wxID_OK);
}

bool CSourceMgrDialog::TransferDataToWindow() {
    m_manager.Load();
    ShowState();
    return true;
}

void CSourceMgrDialog::ShowList() {
    Control<CChooserList>(kList)->ShowRows(&m_manager.m_rows, m_manager.m_nSelection);
    Control<wxButton>(kFetch)->Enable(m_manager.m_bFetchEnabled);
}

void CSourceMgrDialog::ShowState() {
    ShowList();
    auto* search = Control<wxTextCtrl>(kSearch);
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so a redraw does not start a new search
    // through OnSearchChange. The comparison leaves the field alone when its text is already
    // right, which keeps the caret in place.
    if (search->GetValue() != m_manager.m_strSearch)
        search->ChangeValue(m_manager.m_strSearch);
    Control<wxTextCtrl>(kText)->ChangeValue(m_manager.m_strText);
    Control<wxTextCtrl>(kCreated)->ChangeValue(m_manager.m_strCreated);
    Control<wxStaticText>(kUsage)->SetLabel(m_manager.m_strUsage);
}
