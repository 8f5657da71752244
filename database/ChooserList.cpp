/*
 * Feeds a virtual one-column list from a row container it does not own: the control asks for a
 * text by index when it needs one, and the lookup happens at that moment.
 */
#include "database/ChooserList.h"

#include "database/ChooserRows.h"

wxIMPLEMENT_DYNAMIC_CLASS(CChooserList, wxListCtrl);

CChooserList::CChooserList() {
    Bind(wxEVT_SIZE, &CChooserList::OnSize, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CChooserList::OnSelected, this);
}

void CChooserList::ShowRows(const ChooserRows* rows, int selection) {
    m_rows = rows;
    if (GetColumnCount() == 0)
        InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, std::max(GetClientSize().x, 50));
    // Set before the first state change, so that OnSelected holds back the event of the row
    // selected below.
    m_bSelecting = true;
    // The old selection is cleared while the old row count still holds; afterwards its index could
    // lie past the end of a shorter list.
    const long previous = GetSelectedRow();
    if (previous >= 0)
        SetItemState(previous, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    SetItemCount(rows ? static_cast<long>(rows->size()) : 0);
    if (selection >= 0 && selection < GetItemCount()) {
        SetItemState(selection, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(selection);
    }
    m_bSelecting = false;
    Refresh();
}

int CChooserList::GetSelectedRow() const {
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

wxString CChooserList::OnGetItemText(long item, long) const {
    return m_rows && item >= 0 && static_cast<size_t>(item) < m_rows->size() ? (*m_rows)[item].text
                                                                             : wxString();
}

void CChooserList::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (GetColumnCount() > 0)
        SetColumnWidth(0, std::max(GetClientSize().x, 50));
}

void CChooserList::OnSelected(wxListEvent& event) {
    // Without Skip the event stops here and does not reach the dialog.
    if (!m_bSelecting)
        event.Skip();
}
