#include "database/ListForm.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/docmdi.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "core/ChildFrames.h"
#include "core/DateText.h"
#include "core/DialogFont.h"
#include "core/ListPerson.h"
#include "core/OpenDocuments.h"
#include "core/PlugIns.h"
#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/PopupMenu.h"
#include "core/ProgramChoices.h"
#include "core/ProgramCommands.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "database/ListDrag.h"
#include "database/ListFrame.h"
#include "database/ViewSetsSheet.h"
#include "family/RelationTags.h"
#include "family/UnitGroups.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListForm, wxView);

namespace {

const int kListId = 1014;

enum : int {
    ID_OPEN_PERSON = 40021,
    ID_REFRESH = 40018,
    ID_LIST_LAYOUT = 32774,
    ID_REPORT_LAYOUT = 32776,
    ID_COPY = 57634,
    ID_SELECT_ALL = 57642,
    ID_REPORTS = 60090,
    ID_ANCESTOR_TABLES = 60043,
    ID_INSERT_IN_VIEW = 60046,
    ID_PERSON_DETAILS = 60088,
    ID_VIEW_SHEET = 60045,
    ID_PROPERTIES = 32803,
};

int DateFormat() {
    return ProgramChoices::Current().dateFormat;
}

// The list asks for the cells it shows; every text is made from the row at that moment.
class CPersonListCtrl : public wxListCtrl {
public:
    CPersonListCtrl(wxWindow* parent, const CPersonListRows& rows)
        : wxListCtrl(parent, kListId, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE),
          m_rows(rows) {}

    wxString OnGetItemText(long item, long column) const override {
        const CListPerson* row = m_rows.Row(item);
        return row ? CPersonListRows::ColumnText(*row, column, DateFormat()) : wxString();
    }
    int OnGetItemImage(long item) const override {
        const CListPerson* row = m_rows.Row(item);
        return row ? CPersonListRows::GetSexImageIndex(row->Sex) : -1;
    }
    int OnGetItemColumnImage(long item, long column) const override {
        return column == 0 ? OnGetItemImage(item) : -1;
    }

private:
    const CPersonListRows& m_rows;
};

// The eight row icons in image-list order: female, male, unknown sex, then the unit kinds A to D and other.
wxBitmap MakeRowIcon(int index) {
    static const struct {
        unsigned char r, g, b;
        const char* letter;
    } looks[] = {{214, 64, 96, ""},   {48, 96, 200, ""},   {140, 140, 140, "?"}, {60, 150, 80, "A"},
                 {150, 110, 40, "B"}, {120, 60, 160, "C"}, {40, 140, 150, "D"},  {90, 90, 90, ""}};
    const auto& look = looks[index];
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxColour colour(look.r, look.g, look.b);
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    if (index == 1)
        dc.DrawRectangle(2, 2, 12, 12);
    else if (index == 7)
        dc.DrawRectangle(5, 5, 6, 6);
    else
        dc.DrawEllipse(2, 2, 12, 12);
    if (*look.letter) {
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFont(wxFontInfo(7).Bold()));
        const wxSize size = dc.GetTextExtent(look.letter);
        dc.DrawText(look.letter, (16 - size.x) / 2, (16 - size.y) / 2);
    }
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}

// Takes persons from another database's list with the copy effect; what is dropped is read from the drag's
// source document.
class CListDropTarget : public wxDropTarget {
public:
    explicit CListDropTarget(CListForm& form) : wxDropTarget(NewPelloraniaItem()), m_form(form) {}
    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
        CListDoc* doc = m_form.GetListDoc();
        return doc && AcceptsListDrop(*doc, DragSource()) ? wxDragCopy : wxDragNone;
    }
    wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override {
        CListDoc* doc = m_form.GetListDoc();
        return doc && DropOnList(*doc, DragSource()) ? wxDragCopy : wxDragNone;
    }

private:
    static wxDocument* DragSource() { return DragSourceDocument(); }

    CListForm& m_form;
};

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CListForm, wxView)
    EVT_MENU(ID_COPY, CListForm::OnCopy)
    EVT_UPDATE_UI(ID_COPY, CListForm::OnUpdateCopy)
    EVT_MENU(ID_SELECT_ALL, CListForm::OnSelectAll)
    EVT_UPDATE_UI(ID_SELECT_ALL, CListForm::OnUpdateEnabled)
    EVT_UPDATE_UI(ID_REFRESH, CListForm::OnUpdateEnabled)
    EVT_MENU(ID_LIST_LAYOUT, CListForm::OnListLayout)
    EVT_MENU(ID_REPORT_LAYOUT, CListForm::OnReportLayout)
    EVT_UPDATE_UI(ID_LIST_LAYOUT, CListForm::OnUpdateListLayout)
    EVT_UPDATE_UI(ID_REPORT_LAYOUT, CListForm::OnUpdateReportLayout)
    EVT_MENU(ID_REFRESH, CListForm::OnRefresh)
    EVT_MENU(ID_INSERT_IN_VIEW, CListForm::OnInsertInView)
    EVT_UPDATE_UI(ID_INSERT_IN_VIEW, CListForm::OnUpdateEnabled)
    EVT_MENU(ID_VIEW_SHEET, CListForm::OnViewSheet)
    EVT_UPDATE_UI(ID_VIEW_SHEET, CListForm::OnUpdateEnabled)
    EVT_MENU(ID_PROPERTIES, CListForm::OnProperties)
    EVT_UPDATE_UI(ID_PROPERTIES, CListForm::OnUpdateEnabled)
wxEND_EVENT_TABLE()
    // clang-format on

    CListForm::CListForm() = default;

CListForm::~CListForm() {
    delete m_smallImages;
}

CListDoc* CListForm::GetListDoc() const {
    return dynamic_cast<CListDoc*>(GetDocument());
}

int CListForm::NameColumnWidth(int stored) {
    if (stored < 100)
        return 200;
    return stored > 500 ? 500 : stored;
}

bool CListForm::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* frame = new CListFrame;
    if (!CreateChildFrame(frame, doc, this))
        return false;
    m_pList = new CPersonListCtrl(frame, m_rows);
    m_smallImages = new wxImageList(16, 16, true, 8);
    for (int i = 0; i < 8; ++i)
        m_smallImages->Add(MakeRowIcon(i));
    m_pList->SetImageList(m_smallImages, wxIMAGE_LIST_SMALL);
    SetDialogFontOnChildren(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();

    m_pList->Bind(wxEVT_LIST_COL_CLICK, &CListForm::OnColumnClick, this);
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, &CListForm::OnItemClick, this);
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CListForm::OnItemActivated, this);
    m_pList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CListForm::OnRightClick, this);
    // The control starts a drag on the third move after a press, and none when the pointer has left the
    // rows by then (straight up from the top row, it is over the column headers at once); it even clears the
    // selection there. The moves of a press on a row are therefore taken here, before the control sees them.
    m_pList->Bind(wxEVT_LEFT_DOWN, &CListForm::OnRowPress, this);
    m_pList->Bind(wxEVT_RIGHT_DOWN, &CListForm::OnRowPress, this);
    m_pList->Bind(wxEVT_MOTION, &CListForm::OnRowMotion, this);
    m_pList->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent&) {
        if (!std::exchange(m_bPressDragged, true))
            BeginDrag(0);
    });
    m_pList->Bind(wxEVT_LIST_BEGIN_RDRAG, [this](wxListEvent&) {
        if (!std::exchange(m_bPressDragged, true))
            BeginDrag(1);
    });
    // The rows' mouse events reach the control's inner windows, not the control.
    for (wxWindow* inner : m_pList->GetChildren()) {
        inner->Bind(wxEVT_RIGHT_UP, &CListForm::OnRightUp, this);
        inner->Bind(wxEVT_CONTEXT_MENU, &CListForm::OnContextMenuKey, this);
    }
    m_pList->SetDropTarget(new CListDropTarget(*this));
    // The document opens after its view is made and runs its first query itself (CListDoc::OnOpenDocument).
    FillList(m_nSortColumn, true);
    return true;
}

void CListForm::FillList(int column, bool ascending) {
    if (!m_pList)
        return;
    ui::WaitCursor wait;
    ++m_nFillCount;
    m_nSortColumn = column;
    if (CListDoc* doc = GetListDoc())
        m_rows.Fill(doc->m_personsInOrder, doc->m_personsById, column, ascending);
    else
        m_rows.Clear();

    m_pList->SetItemCount(0);
    m_pList->DeleteAllColumns();
    const ProgramChoices choices = ProgramChoices::Current();
    const bool groups = choices.showGroupsOnList;
    const int inch = choices.logPixelsX;
    const int dateAlign = DateFormat() == 1 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT;
    XmlSettings* settings = AppSettings();
    const int nameWidth = NameColumnWidth(settings ? settings->GetInt("properties", "ListName", 0) : 0);
    const bool listLayout = m_nLayout == 1;
    m_pList->InsertColumn(0, LoadResourceString(32828), wxLIST_FORMAT_LEFT, nameWidth);
    m_pList->InsertColumn(1, LoadResourceString(32829), dateAlign, listLayout ? 0 : inch);
    m_pList->InsertColumn(2, LoadResourceString(32830), dateAlign, listLayout ? 0 : inch);
    m_pList->InsertColumn(3, LoadResourceString(groups ? 32915 : 32831), wxLIST_FORMAT_LEFT,
                          listLayout ? 0 : inch);
    m_pList->SetItemCount(static_cast<long>(m_rows.Count()));
    m_pList->Refresh();
}

void CListForm::SortByColumn(int column) {
    if (column < 0 || column >= CPersonListRows::COLUMN_COUNT)
        return;
    bool ascending = true;
    if (column == m_nSortColumn) {
        m_bAscending[column] = !m_bAscending[column];
        ascending = m_bAscending[column];
    }
    // Persons added by hand sit at the end of the order, which then is no longer the query's.
    CListDoc* doc = GetListDoc();
    if (column == 0 && doc && !doc->m_bInQueryOrder)
        return;
    FillList(column, ascending);
}

void CListForm::UpdatePersonRow(int unitId) {
    CListDoc* doc = GetListDoc();
    CListPerson* row = doc ? doc->GetListPerson(unitId) : nullptr;
    if (!row || !m_pList)
        return;
    // The editor refreshes the cached row from the unit, which puts the user id in the fourth-column text.
    if (ProgramChoices::Current().showGroupsOnList) {
        wxString name;
        if (row->GroupId >= 1 && doc->GetConnection()) {
            try {
                name = UnitGroups(*doc->GetConnection()).Name(row->GroupId);
            } catch (const db::DbError& e) {
                ShowComError(e, wxString(), wxString());
            }
        }
        row->UserREFN = name;
    }
    const long index = m_rows.FindUnit(unitId);
    if (index >= 0)
        m_pList->RefreshItem(index);
}

void CListForm::AppendPersonRow(int unitId) {
    CListDoc* doc = GetListDoc();
    CListPerson* row = doc ? doc->GetListPerson(unitId) : nullptr;
    if (!row || !m_pList)
        return;
    const long item = m_rows.Append(row);
    m_pList->SetItemCount(item + 1);
    // The new person is the one selected, so the commands of the list reach it at once.
    for (long selected = NextSelected(-1); selected >= 0; selected = NextSelected(selected))
        Deselect(selected);
    m_pList->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pList->EnsureVisible(item);
    ShowRowCountInFront();
}

long CListForm::NextSelected(long item) const {
    return m_pList ? m_pList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

void CListForm::Deselect(long item) {
    if (m_pList && item >= 0 && item < m_pList->GetItemCount())
        m_pList->SetItemState(item, 0, wxLIST_STATE_SELECTED);
}

void CListForm::RemoveItems(const std::vector<long>& items) {
    if (!m_pList)
        return;
    // A virtual list keeps its selection by index, and a shorter count does not move it: the items still
    // selected are taken out of it and selected again where they stand afterwards.
    std::vector<long> selected;
    for (long item = NextSelected(-1); item != -1; item = NextSelected(item))
        selected.push_back(item);
    for (long item : selected)
        Deselect(item);
    m_rows.RemoveRows(items);
    m_pList->SetItemCount(static_cast<long>(m_rows.Count()));
    size_t removedBefore = 0;
    for (long item : selected) {
        while (removedBefore < items.size() && items[removedBefore] < item)
            ++removedBefore;
        m_pList->SetItemState(item - static_cast<long>(removedBefore), wxLIST_STATE_SELECTED,
                              wxLIST_STATE_SELECTED);
    }
    m_pList->Refresh();
    ShowRowCountInFront();
}

std::vector<const CListPerson*> CListForm::GetSelectedRows() const {
    std::vector<const CListPerson*> rows;
    if (!m_pList)
        return rows;
    for (long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_pList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (const CListPerson* row = m_rows.Row(item))
            rows.push_back(row);
    return rows;
}

void CListForm::SelectAll() {
    if (!m_pList)
        return;
    for (long i = 0; i < m_pList->GetItemCount(); ++i)
        m_pList->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

bool CListForm::CopySelection() {
    const wxString text = CPersonListRows::CopyText(GetSelectedRows(), DateFormat());
    wxClipboardLocker lock;
    if (!lock) {
        ui::Message("Cannot open the Clipboard");
        return false;
    }
    if (!wxTheClipboard->SetData(new wxTextDataObject(text))) {
        ui::Message("Unable to set Clipboard data");
        return false;
    }
    return true;
}

void CListForm::OnColumnClick(wxListEvent& event) {
    SortByColumn(event.GetColumn());
}

void CListForm::OnItemClick(wxListEvent& event) {
    event.Skip();
    if (CListDoc* doc = GetListDoc()) {
        const CListPerson* row = m_rows.Row(event.GetIndex());
        doc->m_nCurrentPersonId = row ? row->UnitId : 0;
    }
}

const CListPerson* CListForm::ClickedRow(long item) const {
    if (item < 0 || !m_pList)
        return nullptr;
    Log(wxString::Format("dblClk_1 %ld", item));
    if (const CListPerson* row = m_rows.Row(item))
        return row;
    const long selected = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected == -1) {
        Log("No items were selected!");
        return nullptr;
    }
    return m_rows.Row(selected);
}

void CListForm::OpenFamilyOfRow(long item) {
    CListDoc* doc = GetListDoc();
    const CListPerson* row = ClickedRow(item);
    if (doc && row && family::IsPersonTag(row->Tag.Get()))
        OpenFamilyTreeOfListPerson(doc, const_cast<CListPerson*>(row));
}

void CListForm::OnItemActivated(wxListEvent& event) {
    OpenFamilyOfRow(event.GetIndex());
}

const CListPerson* CListForm::ContextMenuRow(long item) {
    CListDoc* doc = GetListDoc();
    if (!doc || !m_pList)
        return nullptr;
    if (item <= 0 || !m_pList->GetItemState(item, wxLIST_STATE_SELECTED)) {
        const long top = m_pList->GetTopItem();
        const long first = m_pList->GetNextItem(top - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        item = first != -1 && first <= top + m_pList->GetCountPerPage() ? first : -1;
    }
    const CListPerson* row = m_rows.Row(item);
    if (row)
        doc->m_nOpenPersonId = row->UnitId;
    return row;
}

std::unique_ptr<wxMenu> CListForm::MakeContextMenu(const CListPerson& row) const {
    auto menu = std::make_unique<CPopupMenu>();
    menu->Append(ID_OPEN_PERSON, wxString::Format("%s (%s-%s)", row.FormatName(2), row.FirstDate.Left(4),
                                                  row.LastDate.Left(4)));
    menu->AppendItem(ID_OPEN_PERSON);
    menu->AppendSeparator();
    for (int id : {ID_REPORTS, ID_ANCESTOR_TABLES, ID_INSERT_IN_VIEW, ID_PERSON_DETAILS})
        menu->AppendItem(id);
    // The document decides: the reports and the ancestor tables come with the parts that register them.
    if (CListDoc* doc = GetListDoc()) {
        for (int id : {ID_REPORTS, ID_ANCESTOR_TABLES, ID_PERSON_DETAILS}) {
            wxUpdateUIEvent state(id);
            state.SetEventObject(menu.get());
            doc->ProcessEvent(state);
            menu->Enable(id, state.GetEnabled());
        }
    }
    return menu;
}

void CListForm::OnRightClick(wxListEvent& event) {
    // GTK reports the click on the button's press. A menu opened there would grab the pointer, and the
    // right-button drag that starts with the same press could never begin.
    m_bMenuPending = true;
    m_nPendingMenuItem = event.GetIndex();
}

void CListForm::OnRightUp(wxMouseEvent& event) {
    event.Skip();
    if (std::exchange(m_bMenuPending, false))
        ShowContextMenu(m_nPendingMenuItem);
}

void CListForm::OnRowPress(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    // The control hands on its rows' mouse events in the coordinates of the rows' window.
    m_nPressedRow = m_pList ? m_pList->HitTest(event.GetPosition(), flags) : -1;
    m_ptPress = event.GetPosition();
    m_bPressDragged = false;
}

void CListForm::OnRowMotion(wxMouseEvent& event) {
    if (!event.Dragging() || m_nPressedRow < 0 || m_bPressDragged) {
        event.Skip();
        return;
    }
    const int dx = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X, m_pList));
    const int dy = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, m_pList));
    const wxPoint moved = event.GetPosition() - m_ptPress;
    if (std::abs(moved.x) < dx && std::abs(moved.y) < dy)
        return;
    m_bPressDragged = true;
    BeginDrag(event.RightIsDown() ? 1 : 0);
}

void CListForm::OnContextMenuKey(wxContextMenuEvent& event) {
    // The mouse's menu comes with the button's release; only the keyboard's is shown here.
    if (event.GetPosition() != wxDefaultPosition)
        return;
    m_bMenuPending = false;
    ShowContextMenu(m_pList ? m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) : -1);
}

void CListForm::ShowContextMenu(long item) {
    const CListPerson* row = ContextMenuRow(item);
    if (!row)
        return;
    const long shown = m_rows.FindUnit(row->UnitId);
    wxRect rect;
    wxPoint at(0, 0);
    if (m_pList->GetItemRect(shown, rect))
        at = rect.GetTopLeft();
    at.y += 30;
    std::unique_ptr<wxMenu> menu = MakeContextMenu(*row);
    m_pList->PopupMenu(menu.get(), at);
}

int CListForm::InsertInView() {
    CListDoc* doc = GetListDoc();
    if (!doc)
        return 0;
    const std::vector<const CListPerson*> rows = GetSelectedRows();
    CViewSetsSheet sheet(doc, CViewSetsSheet::FOR_SELECTION);
    if (rows.size() == 1)
        sheet.SetPerson(rows[0]->FormatName(2), rows[0]->UnitId);
    else
        sheet.SetPerson(wxString(), 0);
    const int result = CViewSetsSheet::Run(sheet);
    if (result == CViewInsert::RESULT_ADD_SELECTED)
        for (const CListPerson* row : rows)
            sheet.m_insert.AddPersonToView(row->UnitId);
    else if (result == CViewInsert::RESULT_REMOVE_SELECTED)
        for (const CListPerson* row : rows)
            sheet.m_insert.RemovePersonFromView(row->UnitId);
    return result;
}

void CListForm::OnInsertInView(wxCommandEvent&) {
    InsertInView();
}

void CListForm::OnViewSheet(wxCommandEvent&) {
    if (CListDoc* doc = GetListDoc()) {
        CViewSetsSheet sheet(doc, CViewSetsSheet::FOR_DATABASE);
        CViewSetsSheet::Run(sheet);
    }
}

void CListForm::BeginDrag(int kind) {
    m_bMenuPending = false;
    CListDoc* doc = GetListDoc();
    if (!doc || !m_pList)
        return;
    std::vector<CListPerson*> rows;
    for (const CListPerson* row : GetSelectedRows())
        rows.push_back(const_cast<CListPerson*>(row));
    RunListDrag(*doc, rows, kind, [this] {
        std::unique_ptr<wxDataObject> item(NewPelloraniaItem());
        wxDropSource source(*item, m_pList);
        source.DoDragDrop(wxDrag_AllowMove);
    });
}

void CListForm::OnCopy(wxCommandEvent&) {
    CopySelection();
}

void CListForm::OnUpdateCopy(wxUpdateUIEvent& event) {
    event.Enable(m_pList && m_pList->GetSelectedItemCount() > 0);
}

void CListForm::OnSelectAll(wxCommandEvent&) {
    SelectAll();
}

void CListForm::ApplyLayout() {
    // A virtual list exists only in the report layout; the list layout shows the names alone.
    FillList(m_nSortColumn, m_bAscending[m_nSortColumn]);
}

void CListForm::OnListLayout(wxCommandEvent&) {
    m_nLayout = 1;
    ApplyLayout();
}

void CListForm::OnReportLayout(wxCommandEvent&) {
    m_nLayout = 0;
    ApplyLayout();
}

void CListForm::OnUpdateListLayout(wxUpdateUIEvent& event) {
    event.Enable(true);
    event.Check(m_nLayout == 1);
}

void CListForm::OnUpdateReportLayout(wxUpdateUIEvent& event) {
    event.Enable(true);
    event.Check(m_nLayout == 0);
}

void CListForm::OnProperties(wxCommandEvent&) {
    if (CListDoc* doc = GetListDoc())
        doc->OnDatabaseInfo();
}

void CListForm::ShowRowCount() const {
    ShowStatusText(wxString::Format(LoadResourceString(32882), m_pList ? m_pList->GetItemCount() : 0));
}

void CListForm::ShowRowCountInFront() const {
    // The pane tells the rows of the list in front only.
    if (m_bRowsCounted && CurrentView() == this)
        ShowRowCount();
}

void CListForm::OnActivateView(bool activate, wxView*, wxView*) {
    // The pane tells the rows of the list in front: each tab brings its own count along, once its first
    // query has given it one.
    if (activate && m_bRowsCounted)
        ShowRowCount();
    else if (activate)
        ShowStatusText(wxString());
}

void CListForm::OnRefresh(wxCommandEvent&) {
    if (CListDoc* doc = GetListDoc())
        doc->RefreshPersonList(false);
}

void CListForm::OnUpdateEnabled(wxUpdateUIEvent& event) {
    event.Enable(true);
}

void CListForm::SaveGeometry() {
    XmlSettings* settings = AppSettings();
    wxWindow* frame = GetFrame();
    if (!settings || !frame || !m_pList)
        return;
    auto* main =
        dynamic_cast<wxFrame*>(frame->GetParent() ? wxGetTopLevelParent(frame->GetParent()) : nullptr);
    if (main) {
        const wxRect f = frame->GetScreenRect();
        const wxRect m = main->GetScreenRect();
        const int toolbar = main->GetToolBar() ? main->GetToolBar()->GetSize().y : 0;
        settings->SetInt("sizes", "listx", f.x - m.x - 6);
        settings->SetInt("sizes", "listy", f.y - m.y - 2 * toolbar - 15);
        settings->SetInt("sizes", "listw", f.width);
        settings->SetInt("sizes", "listh", f.height);
    }
    const int width = m_pList->GetColumnCount() > 0 ? m_pList->GetColumnWidth(0) : 0;
    if (width > 100 && width <= 500)
        settings->SetInt("properties", "ListName", width);
}

void CListForm::OnUpdate(wxView*, wxObject* hint) {
    if (dynamic_cast<PersonRowsReplacedHint*>(hint)) {
        FillList(m_nSortColumn, m_bAscending[m_nSortColumn]);
        m_bRowsCounted = true;
        ShowRowCount();
    } else if (auto* changed = dynamic_cast<PersonRowChangedHint*>(hint)) {
        UpdatePersonRow(changed->m_nUnitId);
    } else if (auto* added = dynamic_cast<PersonRowAddedHint*>(hint)) {
        AppendPersonRow(added->m_nUnitId);
    } else if (dynamic_cast<PersonIdsChangedHint*>(hint) && m_nSortColumn == CPersonListRows::COLUMN_FOURTH) {
        FillList(m_nSortColumn, m_bAscending[m_nSortColumn]);
    } else if (m_pList) {
        m_pList->Refresh();
    }
}

void CListForm::OnDraw(wxDC*) {}

bool CListForm::OnClose(bool deleteWindow) {
    SaveGeometry();
    // The database may refuse to close (an editor keeps a value it cannot write); the list then goes on.
    if (!CloseChildFrame(this, deleteWindow))
        return false;
    m_pList = nullptr;
    return true;
}
