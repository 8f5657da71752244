#include "platform/ui/PropertySheet.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "platform/ui/UserInterface.h"

namespace ui {

bool PropertyPage::OnSetActive() {
    wxWindow* window = GetPageWindow();
    return !window || window->TransferDataToWindow();
}

bool PropertyPage::OnKillActive() {
    wxWindow* window = GetPageWindow();
    return !window || (window->Validate() && window->TransferDataFromWindow());
}

void PropertyPage::SetModified(bool modified) {
    m_bModified = modified;
    if (m_pSheet)
        m_pSheet->UpdateApply();
}

void PropertyPage::EndSheet(int code) {
    if (m_pSheet)
        m_pSheet->EndSheet(code);
}

PropertySheet::PropertySheet(wxWindow* parent, const wxString& title, long buttons)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_pBook = new wxNotebook(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pBook, 1, wxEXPAND | wxALL, 6);
    if (wxSizer* row = CreateStdDialogButtonSizer(buttons))
        sizer->Add(row, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);
    if ((buttons & wxCLOSE) && !(buttons & (wxOK | wxCANCEL)))
        SetEscapeId(wxID_CLOSE);
    m_pApply = dynamic_cast<wxButton*>(FindWindow(wxID_APPLY));
    if (m_pApply)
        m_pApply->Disable();
    // Bound here, so they come before wxDialog's own OK and Cancel handling, which would end the dialog
    // without asking the pages.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressApply(); }, wxID_APPLY);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); }, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); }, wxID_CLOSE);
    m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertySheet::OnPageChanging, this);
    m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertySheet::OnPageChanged, this);
}

void PropertySheet::AddPage(PropertyPage* page, const wxString& caption) {
    page->m_pSheet = this;
    m_pages.push_back(page);
    m_pBook->AddPage(page->GetPageWindow(), caption, false);
}

PropertyPage* PropertySheet::GetActivePage() const {
    const int index = m_pBook->GetSelection();
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return false;
    if (!m_bStarted) {
        m_nStartPage = index;
        return true;
    }
    if (index == m_pBook->GetSelection())
        return true;
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    const int previous = m_pBook->GetSelection();
    m_pBook->ChangeSelection(index);
    m_pages[index]->m_bShown = true;
    if (!m_pages[index]->OnSetActive()) {
        m_pBook->ChangeSelection(previous);
        return false;
    }
    return true;
}

void PropertySheet::Start() {
    if (m_bStarted || m_pages.empty())
        return;
    m_bStarted = true;
    m_pBook->ChangeSelection(m_nStartPage);
    m_pages[m_nStartPage]->m_bShown = true;
    m_pages[m_nStartPage]->OnSetActive();
    // Sized by its client area, not by its outer size: GTK's guess of the title bar and borders of a window
    // not yet shown is taken from the last window the window manager described, and a window just closed can
    // leave it wrong. Given an outer size, the sheet keeps it when the real frame comes, losing its last rows
    // to the title bar, and stands where the window manager puts it instead of where it was placed.
    SetClientSize(GetSizer()->ComputeFittingClientSize(this));
    Layout();
    // A sheet made for a window inside the main window (a tree's or a list's tab) has no window of its own
    // level to be placed by, and came up at the screen's corner.
    if (GetParent())
        CentreOnParent();
    else
        CentreOnScreen();
}

bool PropertySheet::Show(bool show) {
    if (show)
        Start();
    return wxDialog::Show(show);
}

int PropertySheet::ShowModal() {
    Start();
    return wxDialog::ShowModal();
}

int PropertySheet::Run(const wxString& name) {
    Start();
    return ui::Get().RunModal(*this, name);
}

void PropertySheet::OnPageChanging(wxBookCtrlEvent& event) {
    if (!m_bStarted)
        return;
    const int old = event.GetOldSelection();
    if (old >= 0 && old < GetPageCount() && !m_pages[old]->OnKillActive())
        event.Veto();
}

void PropertySheet::OnPageChanged(wxBookCtrlEvent& event) {
    if (!m_bStarted)
        return;
    const int index = event.GetSelection();
    if (index < 0 || index >= GetPageCount())
        return;
    m_pages[index]->m_bShown = true;
    if (!m_pages[index]->OnSetActive() && event.GetOldSelection() >= 0)
        m_pBook->ChangeSelection(event.GetOldSelection());
}

bool PropertySheet::Commit() {
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* page = m_pages[i];
        if (!page->m_bShown)
            continue;
        if (!page->OnApply()) {
            if (i != m_pBook->GetSelection()) {
                m_pBook->ChangeSelection(i);
                page->OnSetActive();
            }
            return false;
        }
    }
    for (PropertyPage* page : m_pages)
        page->m_bModified = false;
    for (PropertyPage* page : m_pages)
        if (page->m_bShown)
            page->OnApplied();
    UpdateApply();
    return true;
}

bool PropertySheet::PressOk() {
    if (!Commit())
        return false;
    EndSheet(wxID_OK);
    return true;
}

bool PropertySheet::PressApply() {
    return Commit();
}

void PropertySheet::PressCancel() {
    for (PropertyPage* page : m_pages)
        if (page->m_bShown)
            page->OnCancel();
    EndSheet(FindWindow(wxID_CANCEL) ? wxID_CANCEL : wxID_CLOSE);
}

void PropertySheet::EndSheet(int code) {
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}

void PropertySheet::UpdateApply() {
    if (!m_pApply)
        return;
    bool modified = false;
    for (PropertyPage* page : m_pages)
        modified = modified || page->m_bModified;
    m_pApply->Enable(modified);
}

}  // namespace ui
