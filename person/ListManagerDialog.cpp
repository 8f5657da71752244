/*
 * Shows a CListManager in a window and passes the user's actions on to it. The manager holds the
 * value, the entries and the selection; the handlers call it first and then bring the controls in
 * line, with ShowList after each add or remove. The caller must set the manager's m_nListId before
 * Run and reads the result from the manager afterwards, since the dialog only refers to it.
 */
#include "person/ListManagerDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "core/PelloraniaApp.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kList = 1295, kValue = 1100, kAdd = 1133, kRemove = 1132;

}  // namespace

CListManagerDialog::CListManagerDialog(CListManager& manager)
    : CXrcDialog(CListManager::IDD), m_manager(manager) {}

int CListManagerDialog::Run(CListManager& manager) {
    CListManagerDialog dialog(manager);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CListManager::IDD)));
}

CListManager::Store CListManagerDialog::ApplicationStore() {
    // The pointers set below lead into the application object, so it must outlive any manager that
    // uses this store.
    CListManager::Store store;
    if (!HasApp())
        return store;
    CPelloraniaApp& app = GetApp();
    store.folder = app.GetAppDataFolder();
    store.charset = app.m_nTextCharset;
    store.lastValue[CListManager::kSurname] = &app.m_strLastSurname;
    store.lastValue[CListManager::kGivenName] = &app.m_strLastGivenName;
    store.lastValue[CListManager::kOccupation] = &app.m_strLastOccupation;
    store.lastValue[CListManager::kPlace] = &app.m_strLastPlace;
    store.lastValue[CListManager::kSourceText] = &app.m_strLastSourceText;
    return store;
}

void CListManagerDialog::OnCreated() {
    SetTitle(CListManager::TitleOf(CListManager::KindOfList(m_manager.m_nListId)));
    const int fontControls[] = {kValue, kList};
    SetDialogFontOnControls(fontControls, sizeof fontControls, this);
    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent& event) { m_manager.Select(event.GetSelection()); }, kList);
    Bind(
        wxEVT_LISTBOX_DCLICK,
        [this](wxCommandEvent& event) {
            m_manager.OnListDblClk(event.GetSelection());
            // The manager has already checked the row; a double click that hits no entry leaves
            // the dialog open.
            if (m_manager.m_nSelection >= 0)
                EndModal(wxID_OK);
        },
        kList);
    // Focus events do not travel up to the parent window, so this is bound on the control itself.
    // Skip lets the control do its own focus handling too.
    Control<wxTextCtrl>(kValue)->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        m_manager.OnSetFocusValue();
        Control<wxListBox>(kList)->SetSelection(wxNOT_FOUND);
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnAdd(Control<wxTextCtrl>(kValue)->GetValue());
            ShowList();
        },
        kAdd);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnRemove();
            ShowList();
        },
        kRemove);
    // Handled here without Skip, so the value reaches the manager through OnOK before the dialog
    // ends.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_manager.OnOK(Control<wxTextCtrl>(kValue)->GetValue());
            EndModal(wxID_OK);
        },
        wxID_OK);
    Fit();
    CentreOnScreen();
}

bool CListManagerDialog::TransferDataToWindow() {
    // Must come first: the value, the cut state and the entries used below are all set by Open.
    m_manager.Open();
    Control<wxTextCtrl>(kValue)->ChangeValue(m_manager.m_strValue);
    // A list cut short must not be saved: that would lose the lines that were not read.
    Control<wxButton>(kAdd)->Enable(!m_manager.IsCut());
    Control<wxButton>(kRemove)->Enable(!m_manager.IsCut());
    ShowList();
    return true;
}

void CListManagerDialog::ShowList() {
    auto* list = Control<wxListBox>(kList);
    wxArrayString entries;
    entries.reserve(m_manager.m_entries.size());
    for (const wxString& entry : m_manager.m_entries)
        entries.Add(entry);
    // Set replaces all rows and drops the selection, so the manager's selection is applied again.
    // After a successful removal it is -1 and no row is marked.
    list->Set(entries);
    if (m_manager.m_nSelection >= 0) {
        list->SetSelection(m_manager.m_nSelection);
        list->EnsureVisible(m_manager.m_nSelection);
    }
}
