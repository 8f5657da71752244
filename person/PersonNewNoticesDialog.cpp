/*
 * Shows a CPersonNewNotices in a modal window and returns the code it ends with. Selections are
 * passed to the chooser as they happen, so the button handlers only ask it for a code. The chooser
 * holds the whole state and is kept by reference, so it must outlive the dialog.
 */
#include "person/PersonNewNoticesDialog.h"

#include <wx/button.h>

#include "database/ChooserList.h"
#include "person/PersonNewNotices.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kTypes = 1214, kAfter = 1133, kBefore = 1136, kChangeType = 1346;

}  // namespace

CPersonNewNoticesDialog::CPersonNewNoticesDialog(CPersonNewNotices& chooser)
    : CXrcDialog(CPersonNewNotices::IDD), m_chooser(chooser) {}

int CPersonNewNoticesDialog::Run(CPersonNewNotices& chooser) {
    CPersonNewNoticesDialog dialog(chooser);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CPersonNewNotices::IDD)));
}

void CPersonNewNoticesDialog::OnCreated() {
    Bind(
        wxEVT_LIST_ITEM_SELECTED,
        [this](wxListEvent& event) { m_chooser.Select(static_cast<int>(event.GetIndex())); }, kTypes);
    Bind(
        wxEVT_LIST_ITEM_ACTIVATED,
        [this](wxListEvent& event) {
            // A double click sets the row before asking for the code, since the answer is worked
            // out from the selection.
            m_chooser.Select(static_cast<int>(event.GetIndex()));
            EndWith(m_chooser.OnTypeDblClk());
        },
        kTypes);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(m_chooser.OnInsertAfter()); }, kAfter);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(m_chooser.OnInsertBefore()); }, kBefore);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(m_chooser.OnChangeType()); }, kChangeType);
    Fit();
    CentreOnScreen();
}

bool CPersonNewNoticesDialog::TransferDataToWindow() {
    // Load must come first: the rows, the selection and the button states below are its results.
    m_chooser.Load();
    // The list is handed a pointer to the chooser's own rows, which live as long as the chooser.
    Control<CChooserList>(kTypes)->ShowRows(&m_chooser.m_rows, m_chooser.m_nSelection);
    Control<wxButton>(kBefore)->Enable(m_chooser.m_bBeforeEnabled);
    Control<wxButton>(kChangeType)->Enable(m_chooser.m_bChangeEnabled);
    return true;
}

// An unusable choice answers kStayOpen, and the window then remains for another try.
void CPersonNewNoticesDialog::EndWith(int code) {
    if (code != CPersonNewNotices::kStayOpen)
        EndModal(code);
}
