#pragma once
// The person-list view of a database document: one virtual list control in the document's child frame. The
// control asks for the texts of the visible cells only, so a list of any length fills at once; the rows,
// their order and the texts live in CPersonListRows.
#include <memory>
#include <wx/docview.h>

#include "database/PersonDeletion.h"
#include "database/PersonListRows.h"

class CListDoc;
class wxListCtrl;
class wxListEvent;
class wxMouseEvent;
class wxContextMenuEvent;
class wxImageList;
class wxMenu;

class CListForm : public wxView, public PersonListSelection {
public:
    CListForm();
    ~CListForm() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    // A new query's rows are shown in the current sort column and direction, with their count in the status
    // bar; a changed row is rewritten; anything else redraws the list.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    // A list coming to the front shows its row count in the status bar.
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    // Shows the document's rows sorted by a column and rebuilds the columns.
    void FillList(int column, bool ascending);
    // Rewrites the row of a unit from its cached record.
    void UpdatePersonRow(int unitId);
    // One more item at the end for the cached row of a new unit, scrolled into view; the other items stay.
    void AppendPersonRow(int unitId);
    // The column click: the same column flips its direction, another sorts ascending.
    void SortByColumn(int column);

    // PersonListSelection: the list control's selection, for deleting the selected persons.
    long NextSelected(long item) const override;
    CListPerson* RowAt(long item) const override { return m_rows.Row(item); }
    void Deselect(long item) override;
    void RemoveItems(const std::vector<long>& items) override;

    // The selected rows in list order.
    std::vector<const CListPerson*> GetSelectedRows() const;
    void SelectAll();
    // Puts the selected rows on the clipboard; false (with a message) when the clipboard refused them.
    bool CopySelection();
    // The person-set sheet for the selected rows; the sheet's end code.
    int InsertInView();
    // Drags the selected rows (kind 0 left button, 1 right button).
    void BeginDrag(int kind);

    // The row a click or double click on an item means: the item's own, or else the first selected one;
    // null beside the items. Writes the item index to the log.
    const CListPerson* ClickedRow(long item) const;
    // The double click: a person's family in the family window.
    void OpenFamilyOfRow(long item);
    // The row the context menu of a right click on an item stands for (it becomes the document's person to
    // open), or null when there is no menu.
    const CListPerson* ContextMenuRow(long item);
    // The context menu of that row: its name, "Öppna personblocket" and the set and report commands.
    std::unique_ptr<wxMenu> MakeContextMenu(const CListPerson& row) const;

    wxListCtrl* GetListCtrl() const { return m_pList; }
    const CPersonListRows& GetRows() const { return m_rows; }
    // How often the rows were filled (each fill sorts every row and rebuilds the columns).
    int GetFillCount() const { return m_nFillCount; }
    CListDoc* GetListDoc() const;

    // The width of the name column from the stored one: below 100 gives 200, above 500 gives 500.
    static int NameColumnWidth(int stored);

    int m_bAscending[5] = {1, 1, 1, 1, 1};
    int m_nSortColumn = 0;
    int m_nLayout = 0;

private:
    void OnColumnClick(wxListEvent& event);
    void OnItemClick(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    // The right button's press on the list: the menu waits for the release, see OnRightUp.
    void OnRightClick(wxListEvent& event);
    void OnRightUp(wxMouseEvent& event);
    // A press on a row and the moves after it: the drag starts once the pointer has gone the platform's
    // drag distance, whichever way, also when it has left the rows.
    void OnRowPress(wxMouseEvent& event);
    void OnRowMotion(wxMouseEvent& event);
    // The context-menu key: the menu of the selected row.
    void OnContextMenuKey(wxContextMenuEvent& event);
    void ShowContextMenu(long item);
    void OnCopy(wxCommandEvent& event);
    void OnInsertInView(wxCommandEvent& event);
    void OnViewSheet(wxCommandEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnListLayout(wxCommandEvent& event);
    void OnReportLayout(wxCommandEvent& event);
    void OnUpdateListLayout(wxUpdateUIEvent& event);
    void OnUpdateReportLayout(wxUpdateUIEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    // "%d Rader" with the list's rows in the application's status-text pane.
    void ShowRowCount() const;
    // The same after a change of the rows, when this list is in front and a query has counted them.
    void ShowRowCountInFront() const;
    void OnUpdateEnabled(wxUpdateUIEvent& event);
    void SaveGeometry();
    void ApplyLayout();

    wxListCtrl* m_pList = nullptr;
    wxImageList* m_smallImages = nullptr;
    CPersonListRows m_rows;
    int m_nFillCount = 0;
    bool m_bRowsCounted = false;  // a query has filled the list
    // The item of a right-button press whose menu waits for the release; a drag started meanwhile drops it.
    bool m_bMenuPending = false;
    long m_nPendingMenuItem = -1;
    // Where the button went down on a row (none: -1 row), and whether that press has started its drag.
    wxPoint m_ptPress;
    long m_nPressedRow = -1;
    bool m_bPressDragged = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CListForm);
    wxDECLARE_EVENT_TABLE();
};
