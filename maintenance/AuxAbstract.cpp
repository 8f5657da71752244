/*
 * Keeps the choice of person set that the sheet's pages share, and shows it in their combo.
 * ViewChoice holds the entries and the chosen view's id; ShowViews copies the entries into the
 * combo in the same order, so a combo row is also an index into them. Creation, activation and an
 * opening drop-down all read the views again through Refill, which answers the row to select. A
 * page's tool takes its set from m_view, not from the combo.
 */
#include "maintenance/AuxAbstract.h"

#include <algorithm>

#include <wx/combobox.h>

#include "core/DialogFont.h"
#include "core/Utilities.h"
#include "core/ZFileDialog.h"
#include "maintenance/ExportTarget.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxAbstract, wxPanel);

int ViewChoice::Refill(db::Connection* connection) {
    // The empty entry is put back before anything can fail, so row 0 exists without a connection
    // and after a database error too.
    m_entries.assign(1, ViewListEntry{});
    if (connection) {
        try {
            std::vector<ViewListEntry> views = ReadViewList(*connection);
            m_entries.insert(m_entries.end(), views.begin(), views.end());
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    // Starts at 1 because entry 0 is the empty one. With ids 0, 7, 9 and view 9 chosen, the answer
    // is row 2.
    for (size_t i = 1; i < m_entries.size(); ++i)
        if (m_nViewId != 0 && m_entries[i].viewId == m_nViewId)
            return static_cast<int>(i);
    // Also reached without a connection or after a failed read: the choice then falls back to 0,
    // in step with the one entry left to show.
    m_nViewId = 0;
    return 0;
}

void ViewChoice::Choose(int index) {
    // A combo with nothing selected gives -1; the earlier choice then stands.
    if (index >= 0 && index < static_cast<int>(m_entries.size()))
        m_nViewId = m_entries[index].viewId;
}

bool CAuxAbstract::Create(wxWindow* parent) {
    if (!CreateFromResource(parent))
        return false;
    SetDialogFontOnChildren(this);
    if (wxComboBox* combo = ViewCombo()) {
        ShowViews(m_view.Refill(GetConnection()));
        combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { OnDropDownView(); });
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelChangeView(); });
    }
    // Comes last, so that a page's own OnCreated finds its controls made and the combo filled.
    OnCreated();
    return true;
}

bool CAuxAbstract::OnSetActive() {
    const bool loaded = ui::PropertyPage::OnSetActive();
    // The index is stored even when loading failed; that result is only passed on.
    StorePageIndex();
    // Another page may have made a person set since: the combo holds it before it is opened.
    RefreshViews();
    return loaded;
}

void CAuxAbstract::RefreshViews() {
    if (ViewCombo())
        ShowViews(m_view.Refill(GetConnection()));
}

void CAuxAbstract::OnDropDownView() {
    // A copy, since Refill replaces the very entries that Entries() refers to.
    const std::vector<ViewListEntry> shown = m_view.Entries();
    const int chosen = m_view.Refill(GetConnection());
    // The description counts too, so a renamed set also refreshes the list.
    const auto same = [](const ViewListEntry& a, const ViewListEntry& b) {
        return a.viewId == b.viewId && a.description == b.description;
    };
    if (std::equal(shown.begin(), shown.end(), m_view.Entries().begin(), m_view.Entries().end(), same))
        return;
    ShowViews(chosen);
    // GTK has sized the open list before this event: entries put in now are cut off, and a list emptied
    // and filled again opened a few pixels high. It is opened again at its new size.
    if (wxComboBox* combo = ViewCombo()) {
        combo->Dismiss();
        // Runs after this event has been handled, and looks the combo up afresh instead of keeping
        // the pointer.
        CallAfter([this] {
            if (wxComboBox* again = ViewCombo())
                again->Popup();
        });
    }
}

void CAuxAbstract::OnSelChangeView() {
    if (wxComboBox* combo = ViewCombo())
        m_view.Choose(combo->GetSelection());
}

db::Connection* CAuxAbstract::GetConnection() const {
    return m_pDoc ? m_pDoc->GetConnection() : nullptr;
}

wxString CAuxAbstract::ChooseTextFile(bool save) {
    constexpr unsigned kIdsTextFilter = 32827;
    ZFileDialog dialog(
        !save, "txt", wxString(),
        ZFileDialog::kHideReadOnly | (save ? ZFileDialog::kOverwritePrompt : ZFileDialog::kFileMustExist),
        LoadResourceString(kIdsTextFilter), this);
    // A text file is not written over the program's own files: said at the chooser, which comes back.
    if (save)
        dialog.m_request.refuseTarget = &ExportTargetRefusal;
    return dialog.DoModal() == wxID_OK ? dialog.GetPathName() : wxString();
}

void CAuxAbstract::StorePageIndex() const {
    if (m_pLastPage)
        *m_pLastPage = m_nPageIndex;
}

wxComboBox* CAuxAbstract::ViewCombo() const {
    // Null when the page has no such control or it is of another kind; the callers test for it.
    return dynamic_cast<wxComboBox*>(FindWindow(IDC_VIEW));
}

void CAuxAbstract::ShowViews(int shown) {
    wxComboBox* combo = ViewCombo();
    if (!combo)
        return;
    combo->Clear();
    for (const ViewListEntry& view : m_view.Entries())
        combo->Append(view.description, reinterpret_cast<void*>(static_cast<wxIntPtr>(view.viewId)));
    // Clear also dropped the selection, so it is set again once the rows are back.
    combo->SetSelection(shown);
}
