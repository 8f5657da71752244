#pragma once
// The list of a chooser dialog (the group, source and notice-type dialogs): one column of texts that the
// code has sorted (ChooserRows), shown without copying them. It is a virtual report list, so a list of a
// hundred thousand sources appears as fast as one of ten; GTK's list box would insert every row. Made from
// the dialog's resource as the subclass of its wxListCtrl (style wxLC_REPORT|wxLC_VIRTUAL|wxLC_NO_HEADER|
// wxLC_SINGLE_SEL). Selecting a row from the code sends no event, as with a list box.
#include <wx/listctrl.h>

class ChooserRows;

class CChooserList : public wxListCtrl {
public:
    CChooserList();

    // Shows the rows (which must outlive the list or be replaced) with one row selected (-1: none).
    void ShowRows(const ChooserRows* rows, int selection);
    // The selected row, -1 for none.
    int GetSelectedRow() const;

    // What a person's click sends: the selected row (wxEVT_LIST_ITEM_SELECTED) and a double click or Enter
    // (wxEVT_LIST_ITEM_ACTIVATED); the row is the event's index.

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    void OnSize(wxSizeEvent& event);
    void OnSelected(wxListEvent& event);

    const ChooserRows* m_rows = nullptr;
    bool m_bSelecting = false;  // the code selects: the selection event is not passed on

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CChooserList);
};
