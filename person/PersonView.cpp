/*
 * Puts the person editor on wx windows: it builds the tab strip and the scrolled form, turns
 * control events into PersonEditor calls and carries out what the editor asks for by control id.
 * OnCreate builds and binds the windows, and OnInitialUpdate then loads the records into them. The
 * editor counts y from the top of the tabs, so positions are shifted by kFormTop on their way to
 * and from the form. Controls are looked up in m_controls, which OnClose empties. The records
 * themselves belong to the document.
 */
#include "person/PersonView.h"

#include <algorithm>
#include <chrono>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/ChildFrames.h"
#include "core/DialogFont.h"
#include "core/Log.h"
#include "core/MainCommands.h"
#include "core/OpenDocuments.h"
#include "core/PelloraniaApp.h"
#include "core/PopupMenu.h"
#include "core/PlugIns.h"
#include "core/ProgramChoices.h"
#include "core/ProgramCommands.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "core/XrcDialog.h"
#include "database/GroupMgrDialog.h"
#include "database/ListDrag.h"
#include "database/SourceMgrDialog.h"
#include "person/EditVemoTag.h"
#include "person/EditorFormStock.h"
#include "person/EditorControls.h"
#include "person/ListManagerDialog.h"
#include "person/PersonDoc.h"
#include "person/PersonFrame.h"
#include "person/PersonNewNoticesDialog.h"
#include "person/TabStrip.h"
#include "person/ZUpdNotice.h"
#include "platform/ui/UserInterface.h"
#include "resources/Bitmaps.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPersonView, wxView);

namespace {

const int kPrintBeforePerson = 60063;
const int kToggleViewer = 60062, kEditMarkup = 60064, kShowMemoryList = 60067, kOpenRelative = 40021,
          kRelativeFamily = 60077;
const unsigned kPlaceButtonBitmap = 237;

// The records lay their columns out from y 44 of a form whose top the tab control fills. The tabs are a
// strip of their own above the form here, so the form starts this far down the records' coordinates.
const int kFormTop = 36;

// Room between a label and the control beside it.
const int kLabelGap = 8;

// The relatives' pictures in image-list order: man, woman and unknown sex, each plain, flagged, and flagged
// with the second mark.
const unsigned kRelativeIcons[] = {132, 176, 177, 133, 178, 179, 169, 180, 181};

// The controls that take the dialog font.
const int kDialogFontControls[] = {1129, 1194, 1204, 1161, 1250, 1167, 1162, 1163, 1165,
                                   1212, 1184, 1090, 1107, 1089, 1110, 1195, 1215, 1154,
                                   1160, 1240, 1245, 1241, 1251, 1332, 1333, 1334, 1142};

// The drop target of the editor form. What is dropped is read from the drag's source document. The effect
// follows the keys held down, read here: GTK suggests a copy for a drag without keys. GTK lets a drag link
// only when its source offers that, which wx's drag source cannot: with Ctrl and Shift held, a drag from the
// program's lists ends without a drop. The form shows no rectangle of the dragged object, whose size the
// empty data object does not tell.
class CPersonDropTarget : public wxDropTarget {
public:
    // wxDropTarget takes over the data object and frees it.
    explicit CPersonDropTarget(CPersonView& view) : wxDropTarget(NewPelloraniaItem()), m_view(view) {}

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult suggested) override {
        return OnDragOver(x, y, suggested);
    }
    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
        const wxMouseState keys = wxGetMouseState();
        return m_view.GetDropEffect(keys.ControlDown(), keys.ShiftDown());
    }
    // Asked without keys, because only whether a drop is possible at all matters here; the effect
    // itself reaches OnData as a parameter.
    bool OnDrop(wxCoord, wxCoord) override { return m_view.GetDropEffect(false, false) != wxDragNone; }
    // The point is the form's; the editor's coordinates start above it, at the tabs.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult effect) override {
        wxDocument* source = DragSourceDocument();
        // A point at y 10 of the form is y 46 for the editor. A drop the editor refuses is
        // reported as none, so the source does not take it for done.
        return m_view.OnDrop(source, wxPoint(x, y + kFormTop)) ? effect : wxDragNone;
    }

private:
    CPersonView& m_view;
};

// The steady clock does not follow changes of the system time, so a measured span cannot turn
// negative.
double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

CPersonView::CPersonView() {
    // Commands are bound on the view, since wx's document manager passes menu events of the frame
    // on to the active view.
    for (int command : {form::kGroupText, form::kGroupAddress, form::kGroupPicture, form::kGroupResearcherRef,
                        form::kGroupReference}) {
        Bind(wxEVT_MENU, &CPersonView::OnGroupCommand, this, command);
        Bind(wxEVT_UPDATE_UI, &CPersonView::OnUpdateGroupCommand, this, command);
    }
    // The check mark is the first notice's, read here: the main window's menu item only shows it.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnPrintBeforePerson(); }, kPrintBeforePerson);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(IsPrintBeforePersonEnabled());
            event.Check(IsPrintBeforePersonChecked());
        },
        kPrintBeforePerson);
    BindFieldCommands();
}

void CPersonView::BindFieldCommands() {
    // clang-format off
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditMarkup(); }, kEditMarkup);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsEditMarkupEnabled()); }, kEditMarkup);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnShowMemoryList(); }, kShowMemoryList);
    // The update handlers only grey the menu entries; OnEditMarkup and OnShowMemoryList test the
    // same conditions again when they run.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsShowMemoryListEnabled()); },
         kShowMemoryList);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToggleViewer(); }, kToggleViewer);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(IsToggleViewerEnabled());
        event.Check(m_bUseViewer);
    }, kToggleViewer);
    // This command needs no enabling handler: ShowRelativeMenu opens its menu only for a row with
    // a valid unit id.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOpenRelative(); }, kOpenRelative);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnRelativeFamily(); }, kRelativeFamily);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(TreesUsable()); }, kRelativeFamily);
    // clang-format on
}

CPersonView::~CPersonView() {
    Log(wxString::Format("Destructed Person view for Person id %d", GetPersonId()));
}

// Null without a document or with one of another class, which is why the callers test the result.
CPersonDoc* CPersonView::GetPersonDoc() const {
    return dynamic_cast<CPersonDoc*>(GetDocument());
}

bool CPersonView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    const auto start = std::chrono::steady_clock::now();
    auto* frame = new CPersonFrame;
    if (!CreateChildFrame(frame, doc, this))
        return false;
    // The frame's time is taken before the form is built; BuildWindows measures that on its own.
    m_openingTimes.frame = MillisSince(start);
    // Without its form the editor has nothing to show; the frame goes with the view.
    return BuildWindows(frame);
}

// Builds the tabs and the scroller, takes the form, indexes its controls and then binds the
// events. The indexing must come before the binding, because GetList and GetFormControl look only
// in m_controls.
bool CPersonView::BuildWindows(wxWindow* frame) {
    m_pTabs = new CTabStrip(frame, form::kTabs);
    m_pScroller = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxVSCROLL | wxALWAYS_SHOW_SB | wxBORDER_NONE);
    // Only the height scrolls: every record takes the window's width.
    m_pScroller->SetScrollRate(0, 10);
    const auto start = std::chrono::steady_clock::now();
    m_pForm = editor_form::TakeForm(m_pScroller);
    if (!m_pForm)
        return false;
    m_openingTimes.form = MillisSince(start);
    m_pForm->Move(0, 0);
    for (wxWindow* child : m_pForm->GetChildren()) {
        // wx gives controls without an id of their own a negative one, and the records cannot
        // address those.
        const int id = child->GetId();
        if (id <= 0)
            continue;
        m_controls[id] = child;
        // The window order is kept beside the map, since GetFormControlIds must answer in that
        // order.
        m_controlOrder.push_back(id);
        auto* edit = dynamic_cast<wxTextCtrl*>(child);
        // The row height becomes that of the tallest drop-down list or single-line field: lists of
        // 34 and fields of 30 pixels give 34.
        if (dynamic_cast<wxChoice*>(child) || (edit && !edit->IsMultiLine()))
            m_nRowHeight = std::max(m_nRowHeight, child->GetSize().y);
    }
    // Must follow the loop, which has to see all the controls before the greatest height is known.
    EvenOutRows();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTabs, 0, wxEXPAND);
    sizer->Add(m_pScroller, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();

    m_pTabs->Bind(EVT_TAB_STRIP_CHANGED, [this](wxCommandEvent&) { OnTabChange(); });
    m_pScroller->Bind(wxEVT_SIZE, &CPersonView::OnFormSize, this);
    // The list is tested first, so a form without it merely goes without this event.
    if (wxListCtrl* notices = GetList(form::kNoticeList))
        notices->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                      [this](wxListEvent& event) { OnNoticeListDblClk(static_cast<int>(event.GetIndex())); });
    for (int id : {form::kSpouseList, form::kChildList, form::kParentList}) {
        wxListCtrl* list = GetList(id);
        if (!list)
            continue;
        // Each list gets an image list of its own, because AssignImageList below makes the list
        // its owner, which deletes it. An image number is a position in kRelativeIcons.
        auto* images = new wxImageList(16, 16, true, 9);
        for (unsigned icon : kRelativeIcons)
            images->Add(LoadIconResource(icon));
        list->AssignImageList(images, wxIMAGE_LIST_SMALL);
        auto show = [this, id](wxListEvent& event) {
            OnRelationListClick(id, static_cast<int>(event.GetIndex()));
        };
        list->Bind(wxEVT_LIST_ITEM_ACTIVATED, show);
        // Parents and children are shown as soon as their row is selected; for a spouse, only
        // activation is bound here and the click is handled below.
        if (id != form::kSpouseList) {
            list->Bind(wxEVT_LIST_ITEM_SELECTED, show);
            continue;
        }
        // A spouse's record has a tab of its own, which hides the lists: it is shown on a click, once the
        // button is up, so that pressing on a row can still start a drag of it. The rows are a window of
        // their own inside the list, which gets the mouse.
        for (wxWindow* part : list->GetChildren()) {
            // A new press clears the mark that the drag handler in BindDragAndDrop sets. Skip lets
            // the list still select the row.
            part->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
                event.Skip();
                m_bRowDragged = false;
            });
            part->Bind(wxEVT_LEFT_UP, [this, list](wxMouseEvent& event) {
                event.Skip();
                // A drag ended with Escape leaves its release to the list: that is no click.
                if (m_bRowDragged)
                    return;
                // The list settles its selection on the same release.
                list->CallAfter([this, list] {
                    // Read once the release has been dealt with, so this is the row just clicked;
                    // -1 means none is selected. The call is queued on the list and is dropped if
                    // the list is destroyed first.
                    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
                    if (row >= 0)
                        OnRelationListClick(form::kSpouseList, static_cast<int>(row));
                });
            });
        }
    }
    BindEditingCommands();
    BindDragAndDrop();
    return true;
}

// Each list is paired with the record kind its rows stand for, so BeginListDrag can tell what is
// dragged. The notice list uses kind 1, the relation lists the same kinds as RelativeOfRow.
void CPersonView::BindDragAndDrop() {
    const struct {
        int list, kind;
    } sources[] = {
        {form::kNoticeList, 1}, {form::kParentList, 7}, {form::kChildList, 8}, {form::kSpouseList, 9}};
    for (const auto& from : sources) {
        wxListCtrl* list = GetList(from.list);
        if (!list)
            continue;
        list->Bind(wxEVT_LIST_BEGIN_DRAG, [this, list, kind = from.kind](wxListEvent&) {
            // Marks the press as a drag before it starts, so the spouse list's release handler
            // does not take it for a click.
            m_bRowDragged = true;
            const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
            BeginListDrag(kind, static_cast<int>(row), [list] {
                // wxDropSource does not own its data. The object lives until DoDragDrop returns at
                // the end of the drag and is then freed here.
                std::unique_ptr<wxDataObject> item(NewPelloraniaItem());
                wxDropSource source(*item, list);
                source.DoDragDrop(wxDrag_AllowMove);
            });
        });
    }
    // Drops on the lists reach the form, their parent.
    m_pForm->SetDropTarget(new CPersonDropTarget(*this));
}

// Finds the row under a point given in the editor's coordinates. A point at y 136 is y 100 on the
// form, and from there it goes over the screen into the list's own coordinates. The answer is -1
// when no row is hit, and flags then tells where the point lies.
int CPersonView::HitTestList(int listId, const wxPoint& point, int& flags) const {
    flags = wxLIST_HITTEST_NOWHERE;
    wxListCtrl* list = GetList(listId);
    if (!list || !m_pForm)
        return -1;
    const wxPoint client =
        list->ScreenToClient(m_pForm->ClientToScreen(wxPoint(point.x, point.y - kFormTop)));
    const long count = list->GetItemCount();
    // GTK's list control hit-tests in the coordinates of its rows, below the header, while GetItemRect
    // answers in the list's own: the top row's rectangle gives the difference.
    wxRect top, last;
    // A list that is empty or gives no row rectangles counts as hit below its rows.
    if (count == 0 || !list->GetItemRect(list->GetTopItem(), top) || !list->GetItemRect(count - 1, last)) {
        flags |= wxLIST_HITTEST_BELOW;
        return -1;
    }
    // With a header of 24 pixels the top row starts at y 24, so a point at y 30 is tested at y 6
    // of the rows.
    const long row = list->HitTest(wxPoint(client.x, client.y - top.y), flags);
    // The flag is added by hand for a point past the last row.
    if (row < 0 && client.y >= last.GetBottom())
        flags |= wxLIST_HITTEST_BELOW;
    return static_cast<int>(row);
}

void CPersonView::BindEditingCommands() {
    // Ties a button to a PersonEditor method through a member pointer; an id that is no button on
    // the form is passed over.
    auto button = [this](int id, void (PersonEditor::*command)()) {
        if (auto* control = dynamic_cast<wxButton*>(GetFormControl(id)))
            control->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { (this->*command)(); });
    };
    button(form::kUpdate, &PersonEditor::OnUpdateButton);
    button(form::kAddOrChange, &PersonEditor::OnAddChangeButton);
    button(form::kRemove, &PersonEditor::OnRemoveButton);
    button(form::kRevert, &PersonEditor::OnRevertButton);
    button(form::kClose, &PersonEditor::OnCloseButton);
    button(form::kPicturePicker, &PersonEditor::OnPictureButton);
    button(form::kPlacePicker, &PersonEditor::OnPlaceButton);
    button(form::kInsert, &PersonEditor::OnInsertButton);
    for (int id : {form::kChildList, form::kParentList, form::kSpouseList})
        if (wxListCtrl* list = GetList(id))
            list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this, id](wxListEvent& event) {
                ShowRelativeMenu(id, static_cast<int>(event.GetIndex()));
            });
    // Both pickers share one handler, which tells them apart by the id. The id is captured by
    // value, since the loop variable is gone when the click comes.
    for (int id : {form::kGroupPicker, form::kSourcePicker})
        if (auto* control = dynamic_cast<wxButton*>(GetFormControl(id)))
            control->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnPickerButton(id); });
    if (auto* sex = dynamic_cast<wxChoice*>(GetFormControl(form::kSex)))
        sex->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnSexChange(event.GetSelection()); });
    for (int id : {form::kDateQualifier, form::kBeginQualifier, form::kEndQualifier})
        if (auto* choice = dynamic_cast<wxChoice*>(GetFormControl(id)))
            choice->Bind(wxEVT_CHOICE,
                         [this, id](wxCommandEvent& event) { OnDateQualifier(id, event.GetSelection()); });
    for (int id : {form::kPrivacy, form::kAdopted})
        if (auto* box = dynamic_cast<wxCheckBox*>(GetFormControl(id)))
            box->Bind(wxEVT_CHECKBOX,
                      [this, id](wxCommandEvent& event) { OnCheckBox(id, event.IsChecked()); });
    // Records are shown with ChangeValue, which sends nothing: every change event here is typing.
    for (int id : TypedControlIds())
        if (auto* edit = dynamic_cast<wxTextCtrl*>(GetFormControl(id)))
            edit->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnFieldEdited(id); });
    // The quick fields are handled as one group, so their handler gets no id; TakeTypedText makes
    // the same distinction.
    for (int id : QuickControlIds())
        if (auto* edit = dynamic_cast<wxTextCtrl*>(GetFormControl(id)))
            edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnQuickFieldEdited(); });
    // Skip hands the event on to the control, which needs it for its own focus handling such as
    // the caret.
    for (int id : FocusControlIds())
        if (wxWindow* control = GetFormControl(id))
            control->Bind(wxEVT_SET_FOCUS, [this, id](wxFocusEvent& event) {
                event.Skip();
                OnFieldFocus(id);
            });
    // Losing the focus is watched for a set of its own, which need not equal the one above.
    for (int id : FocusLostControlIds())
        if (wxWindow* control = GetFormControl(id))
            control->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
                event.Skip();
                OnFieldFocusLost(id);
            });
}

void CPersonView::EvenOutRows() {
    // Single-line fields and drop-down lists keep their width and take m_nRowHeight. A label gains
    // kLabelGap, so 60 pixels become 68, unless wxST_NO_AUTORESIZE says that its width was fixed
    // on purpose.
    for (const auto& [id, control] : m_controls) {
        const wxSize size = control->GetSize();
        auto* edit = dynamic_cast<wxTextCtrl*>(control);
        // GTK's drop-down lists are taller than its edit fields; one height keeps a row of them in line.
        if ((edit && !edit->IsMultiLine()) || dynamic_cast<wxChoice*>(control))
            control->SetSize(size.x, m_nRowHeight);
        // A label as wide as its text would touch the widest label's control.
        else if (dynamic_cast<wxStaticText*>(control) && !control->HasFlag(wxST_NO_AUTORESIZE))
            control->SetSize(size.x + kLabelGap, size.y);
    }
}

// How far a control is moved down from the place the editor asks for; 0 for everything but the
// labels of a row.
int CPersonView::LabelDrop(int id, const wxWindow& control) const {
    // A label beside an edit field stands at the middle of its row. The one above the creation date sits on
    // its field, and the relative's name is a text itself, beside "Namn" on a person's marriage.
    if (id == form::kCreateDateLabel || id == form::kRelative || (id == form::kNameLabel && IsPersonUnit()) ||
        !dynamic_cast<const wxStaticText*>(&control))
        return 0;
    // With rows of 34 pixels a label of 18 goes down 8. A label taller than its row stays at the
    // top and is not moved up.
    return std::max(0, (m_nRowHeight - control.GetSize().y) / 2);
}

// Runs after OnCreate. The form is prepared before the records are loaded, and the person's record
// is opened only once they are there. A failed load answers false and leaves the records' opening
// time unset.
bool CPersonView::OnInitialUpdate() {
    if (!m_pForm)
        return false;
    // The wait cursor stays until this object goes out of scope, on the early returns too.
    ui::WaitCursor wait;
    const auto start = std::chrono::steady_clock::now();
    // Without a running application the memory lists keep the store they had.
    if (HasApp())
        m_listStore = CListManagerDialog::ApplicationStore();
    if (auto* place = dynamic_cast<wxButton*>(GetFormControl(form::kPlacePicker)))
        place->SetBitmap(LoadBitmapResource(kPlaceButtonBitmap));
    PrepareForm();
    if (!LoadRecords())
        return false;
    SetDialogFontOnControls(kDialogFontControls, sizeof kDialogFontControls, m_pForm);
    OpenOnPersonRecord();
    m_openingTimes.records = MillisSince(start);
    return true;
}

void CPersonView::OnDraw(wxDC*) {}

void CPersonView::OnUpdate(wxView* sender, wxObject* hint) {
    // The hint's class tells a changed date format from other updates. Until m_bInitialized is
    // set, neither the dates nor the scrolling are touched.
    if (dynamic_cast<DateFormatChangedHint*>(hint) && m_bInitialized)
        ShowDatesInSetting();
    if (m_bInitialized)
        FitScrolling();
    wxView::OnUpdate(sender, hint);
}

void CPersonView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) {
    wxView::OnActivateView(activate, activeView, deactiveView);
    // Clears what the view active before may have left in the status bar.
    if (activate)
        ui::Get().SetStatusText(wxString(), main_commands::kStatusTextPane);
}

bool CPersonView::OnClose(bool deleteWindow) {
    // The document is asked first and may refuse, for which reason nothing has been taken down
    // yet.
    if (GetDocument() && !GetDocument()->Close())
        return false;
    // The summary and the frame's size are taken while the frame and the controls still exist.
    UpdatePersonSummary();
    StoreFrameSize();
    Activate(false);
    // With deleteWindow false the frame is already being closed by its own event, so it must not
    // be destroyed from here as well.
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    // wx destroys a frame with a delay, so calls can still arrive. With these pointers null and
    // the map empty they find no control and do nothing.
    m_pTabs = nullptr;
    m_pScroller = nullptr;
    m_pForm = nullptr;
    m_controls.clear();
    return true;
}

// Nothing is stored without settings or a frame.
void CPersonView::StoreFrameSize() {
    XmlSettings* settings = AppSettings();
    if (!settings || !GetFrame())
        return;
    const wxSize size = GetFrame()->GetSize();
    settings->SetInt("sizes", "personw", size.x);
    settings->SetInt("sizes", "personh", size.y);
}

void CPersonView::OnFormSize(wxSizeEvent& event) {
    event.Skip();
    // FitScrolling changes sizes itself and can raise this event again; m_bFitting stops that
    // circle.
    if (!m_bInitialized || m_bFitting)
        return;
    const wxSize size = event.GetSize();
    // A side of 0 leaves no room to lay the records out in, so the old arrangement stays.
    if (size.x == 0 || size.y == 0)
        return;
    RearrangeCurrent();
}

// Sets the scroll range and the form's size from the height the record needs.
void CPersonView::FitScrolling() {
    if (!m_pScroller || !m_pForm || m_bFitting)
        return;
    m_bFitting = true;
    const wxSize client = m_pScroller->GetClientSize();
    // The editor's height includes the tab strip, which does not scroll: 600 becomes 564, and less
    // than 36 becomes 0.
    const int height = std::max(0, GetScrollHeight() - kFormTop);
    m_pScroller->SetVirtualSize(client.x, height);
    // The form is at least as high as the visible area: a record of 564 pixels in a window of 700
    // gives a form of 700, so the space below the fields still takes drops.
    m_pForm->SetSize(client.x, std::max(height, client.y));
    m_bFitting = false;
}

// The size is settled first, so the repaint covers the final form. Update paints at once and does
// not wait for the event loop.
void CPersonView::RefreshForm() {
    FitScrolling();
    if (m_pForm) {
        m_pForm->Refresh();
        m_pForm->Update();
    }
}

void CPersonView::OnGroupCommand(wxCommandEvent& event) {
    ToggleGroup(event.GetId());
}

void CPersonView::OnUpdateGroupCommand(wxUpdateUIEvent& event) {
    // Both the enabling and the check mark are asked from the editor on each update, so no state
    // is kept in the menu.
    event.Enable(IsGroupCommandEnabled(event.GetId()));
    event.Check(IsGroupCommandChecked(event.GetId()));
}

// ---------------------------------------------------------------------------------------------------------
// The form's controls

wxWindow* CPersonView::GetFormControl(int id) const {
    // Null for an id the form does not have. The calls below rely on this and then do nothing.
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

wxListCtrl* CPersonView::GetList(int id) const {
    return dynamic_cast<wxListCtrl*>(GetFormControl(id));
}

bool CPersonView::GetControlRect(int id, wxRect& rect) const {
    // The strip is a child of the frame and not of the form, so it is answered on its own, at the
    // origin of the editor's coordinates.
    if (id == form::kTabs && m_pTabs) {
        rect = wxRect(wxPoint(0, 0), m_pTabs->GetSize());
        return true;
    }
    wxWindow* control = GetFormControl(id);
    if (!control)
        return false;
    rect = control->GetRect();
    // A control at y 8 of the form is answered as y 44. For a label placed by MoveControl this
    // includes its LabelDrop.
    rect.y += kFormTop;
    return true;
}

void CPersonView::MoveControl(int id, const wxPoint& position) {
    if (wxWindow* control = GetFormControl(id)) {
        // The reverse of GetControlRect's shift: y 44 becomes y 8 on the form, plus the drop of a
        // label.
        control->Move(position.x, position.y - kFormTop + LabelDrop(id, *control));
        control->Show();
    }
}

void CPersonView::MoveAndSizeControl(int id, const wxRect& rect) {
    // The tab strip keeps its place above the form.
    if (wxWindow* control = GetFormControl(id)) {
        // Before the tab has its size the form is narrower than its margins.
        control->SetSize(rect.x, rect.y - kFormTop + LabelDrop(id, *control), std::max(rect.width, 0),
                         std::max(rect.height, 0));
        control->Show();
    }
}

void CPersonView::ShowControl(int id, bool show) {
    // Hiding is a separate call, because both placing methods show the control; it has to come
    // after them.
    if (wxWindow* control = GetFormControl(id))
        control->Show(show);
}

void CPersonView::EnableControl(int id, bool enable) {
    if (wxWindow* control = GetFormControl(id))
        control->Enable(enable);
}

void CPersonView::SetControlText(int id, const wxString& text) {
    wxWindow* control = GetFormControl(id);
    // An edit field gets its text without a change event, so showing a record does not count as
    // typing. Other controls carry the text as their label.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        edit->ChangeValue(text);
    else if (control)
        control->SetLabel(text);
}

wxString CPersonView::GetControlText(int id) const {
    wxWindow* control = GetFormControl(id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        return edit->GetValue();
    // A drop-down list answers the text of its chosen entry, which is empty when none is chosen.
    if (auto* choice = dynamic_cast<wxChoice*>(control))
        return choice->GetStringSelection();
    return control ? control->GetLabel() : wxString();
}

void CPersonView::SetCheck(int id, bool checked) {
    // SetValue sends no check box event, so filling a record does not reach OnCheckBox.
    if (auto* box = dynamic_cast<wxCheckBox*>(GetFormControl(id)))
        box->SetValue(checked);
}

void CPersonView::SelectItem(int id, int index) {
    if (auto* choice = dynamic_cast<wxChoice*>(GetFormControl(id)))
        if (index >= 0 && index < static_cast<int>(choice->GetCount()))
            choice->SetSelection(index);
}

std::vector<int> CPersonView::GetFormControlIds() const {
    std::vector<int> ids;
    // One place more than the form's controls, for the tab strip that goes first.
    ids.reserve(m_controlOrder.size() + 1);
    ids.push_back(form::kTabs);
    ids.insert(ids.end(), m_controlOrder.begin(), m_controlOrder.end());
    return ids;
}

wxSize CPersonView::GetClientSize() const {
    if (!m_pScroller)
        return wxSize(0, 0);
    const wxSize client = m_pScroller->GetClientSize();
    // The strip's height is added, since the editor counts from its top: 500 visible pixels are
    // answered as 536. The width is that of the scroller without its scroll bar.
    return wxSize(client.x, client.y + kFormTop);
}

void CPersonView::SetChoiceEntries(int id, const wxArrayString& entries) {
    // Set replaces the entries and drops the selection, so SelectItem has to follow it.
    if (auto* choice = dynamic_cast<wxChoice*>(GetFormControl(id)))
        choice->Set(entries);
}

void CPersonView::SetControlEditable(int id, bool editable) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetFormControl(id)))
        edit->SetEditable(editable);
}

// ---------------------------------------------------------------------------------------------------------
// Tabs and lists

void CPersonView::InsertTab(int index, const wxString& text) {
    // m_pTabs is null once OnClose has run; the tab calls then do nothing or answer -1 and 0.
    if (m_pTabs)
        m_pTabs->InsertTab(index, text);
}

void CPersonView::SelectTabItem(int index) {
    if (m_pTabs)
        m_pTabs->Select(index);
}

int CPersonView::GetTabSelection() const {
    return m_pTabs ? m_pTabs->GetSelection() : -1;
}

int CPersonView::GetTabCount() const {
    return m_pTabs ? m_pTabs->GetTabCount() : 0;
}

void CPersonView::SetListColumns(int listId, const std::vector<ListColumn>& columns) {
    wxListCtrl* list = GetList(listId);
    if (!list)
        return;
    // The rows go with the columns, so calling this on a filled list empties it, and InsertListRow
    // must come afterwards.
    list->DeleteAllItems();
    list->DeleteAllColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        list->InsertColumn(static_cast<long>(i), columns[i].heading,
                           columns[i].rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                           columns[i].width);
}

void CPersonView::ClearList(int listId) {
    if (wxListCtrl* list = GetList(listId))
        list->DeleteAllItems();
}

void CPersonView::InsertListRow(int listId, int row, const std::vector<wxString>& texts, int image) {
    wxListCtrl* list = GetList(listId);
    if (!list || texts.empty())
        return;
    // A row past the end is appended: row 7 of a list with 3 rows becomes row 3.
    const long at = std::min<long>(row, list->GetItemCount());
    // Without a small image list no picture number is passed. BuildWindows gives one to the three
    // relation lists.
    const long item = list->InsertItem(at, texts[0], list->GetImageList(wxIMAGE_LIST_SMALL) ? image : -1);
    // Starts at 1, because InsertItem has already set the text of column 0.
    for (size_t column = 1; column < texts.size(); ++column)
        list->SetItem(item, static_cast<long>(column), texts[column]);
}

void CPersonView::SetListText(int listId, int row, int column, const wxString& text) {
    wxListCtrl* list = GetList(listId);
    // Rows outside the list are passed over, so a record without a row there does no harm.
    if (list && row >= 0 && row < list->GetItemCount())
        list->SetItem(row, column, text);
}

// ---------------------------------------------------------------------------------------------------------
// The document

std::vector<std::unique_ptr<ZUpdNotice>>& CPersonView::Groups() {
    // One empty list serves all views that have no document, so nothing may be added to it: the
    // others would see it.
    static std::vector<std::unique_ptr<ZUpdNotice>> none;
    CPersonDoc* doc = GetPersonDoc();
    return doc ? doc->m_groups : none;
}

const std::vector<std::unique_ptr<ZUpdNotice>>& CPersonView::Groups() const {
    // The cast only reuses the other overload; the result is const again for the caller.
    return const_cast<CPersonView*>(this)->Groups();
}

int CPersonView::GetPersonId() const {
    const CPersonDoc* doc = GetPersonDoc();
    return doc ? doc->m_nPersonId : 0;
}

CDataPerson& CPersonView::GetPerson() {
    // Shared by all views without a document, like the empty list in Groups; what is written to it
    // belongs to no person.
    static CDataPerson none;
    CPersonDoc* doc = GetPersonDoc();
    return doc ? doc->m_person : none;
}

void CPersonView::SetDocumentTitle(const wxString& title) {
    if (wxDocument* doc = GetDocument()) {
        doc->SetTitle(title);
        // The frame's tab shows the document's title.
        OnChangeFilename();
    }
}

void CPersonView::SetSaveTime(const wxDateTime& time) {
    if (CPersonDoc* doc = GetPersonDoc())
        doc->m_saveTime = time;
}

db::Connection* CPersonView::GetConnection() const {
    const CPersonDoc* doc = GetPersonDoc();
    return doc ? doc->GetConnection() : nullptr;
}

int CPersonView::GetDateFormat() const {
    // Asked on each call and not kept here, so a change of the setting is seen by the next one.
    return ProgramChoices::Current().dateFormat;
}

// ---------------------------------------------------------------------------------------------------------
// What the editing commands need

void CPersonView::DeleteTab(int index) {
    if (m_pTabs)
        m_pTabs->DeleteTab(index);
}

void CPersonView::SetTabText(int index, const wxString& text) {
    if (m_pTabs)
        m_pTabs->SetTabText(index, text);
}

void CPersonView::DeleteListRow(int listId, int row) {
    wxListCtrl* list = GetList(listId);
    // Deleting moves the later rows up by one, so row numbers taken before this call no longer
    // fit.
    if (list && row >= 0 && row < list->GetItemCount())
        list->DeleteItem(row);
}

CListDoc* CPersonView::GetDatabase() const {
    const CPersonDoc* doc = GetPersonDoc();
    return doc ? doc->m_pListDoc : nullptr;
}

wxArrayString CPersonView::GetNoticeOrder() const {
    wxArrayString order;
    // Without settings the order is empty.
    if (XmlSettings* settings = AppSettings())
        settings->GetNoticeOrder(order);
    return order;
}

const wxArrayString& CPersonView::GetTagDefinitions() const {
    return GetTypeDefinitionLines();
}

bool CPersonView::IsDeleteWithoutAsking() const {
    return ProgramChoices::Current().deleteWithoutAsking;
}

int CPersonView::RunNoticeTypeDialog(CPersonNewNotices& chooser) {
    return CPersonNewNoticesDialog::Run(chooser);
}

int CPersonView::RunGroupDialog(CGroupMgr& groups) {
    return CGroupMgrDialog::Run(groups);
}

int CPersonView::RunSourceDialog(CSourceMgr& sources) {
    return CSourceMgrDialog::Run(sources);
}

void CPersonView::UpdatePersonInTrees(int unitId) {
    UpdatePersonInOpenTrees(GetDatabase(), unitId);
}

std::vector<PersonEditor*> CPersonView::GetOpenEditors() {
    // Only this database's: a unit id means another person in another database.
    CListDoc* database = GetDatabase();
    // Without a database there is nothing to ask, and the editor answers only itself.
    if (!database)
        return {this};
    std::vector<PersonEditor*> editors;
    for (wxDocument* doc : database->GetPersonEditors())
        if (auto* view = dynamic_cast<CPersonView*>(doc->GetFirstView()))
            editors.push_back(view);
    // Adds this editor only when the database did not list it, so the result holds it in either
    // case and is never empty.
    if (std::find(editors.begin(), editors.end(), this) == editors.end())
        editors.push_back(this);
    return editors;
}

void CPersonView::CloseEditor() {
    // The button must outlive its own click: the frame closes once the click is over.
    CallAfter([this] {
        // The frame is tested when the queued call runs, because it may have gone in the meantime.
        // Close passes through OnClose, where the document can still refuse.
        if (GetFrame())
            GetFrame()->Close();
    });
}

void CPersonView::FocusControl(int id) {
    // The frame's tab is brought forward first, since the focus should not go to a page that is
    // hidden.
    if (auto* child = wxDynamicCast(GetFrame(), wxMDIChildFrame))
        child->Activate();
    // Controls the current record has hidden get no focus.
    if (wxWindow* control = GetFormControl(id); control && control->IsShown())
        control->SetFocus();
}

bool CPersonView::GetTextSelection(int id, long& from, long& to) const {
    // Both ends are set to 0 at once, so they hold valid values even when the control is no edit
    // field and the answer is false.
    from = to = 0;
    auto* edit = dynamic_cast<wxTextCtrl*>(GetFormControl(id));
    if (edit)
        edit->GetSelection(&from, &to);
    return edit != nullptr;
}

void CPersonView::SetTextSelection(int id, long from, long to) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetFormControl(id)))
        edit->SetSelection(from, to);
}

int CPersonView::RunMarkupDialog(CEditVemoTag& dialog) {
    return CEditVemoTag::Run(dialog);
}

int CPersonView::RunMemoryListDialog(CListManager& list) {
    return CListManagerDialog::Run(list);
}

// The relative's id and name are looked up from the row, and a row without a relative opens no
// menu.
void CPersonView::ShowRelativeMenu(int listId, int row) {
    wxString name;
    const int unitId = RelativeOfRow(listId, row, &name);
    wxListCtrl* list = GetList(listId);
    if (unitId == 0 || !list)
        return;
    // Must be set before the menu opens: the commands carry no row of their own and read the
    // relative from here.
    m_nPopupUnitId = unitId;
    CPopupMenu menu;
    // The name and the entry after it have the same id, so choosing either opens the relative's
    // editor.
    menu.Append(kOpenRelative, name);
    menu.AppendItem(kOpenRelative);
    menu.AppendSeparator();
    menu.AppendItem(kRelativeFamily);
    wxRect rect;
    // The menu opens under the row. The rectangle is in the list's coordinates, which PopupMenu
    // expects too; without one the list's corner is used.
    const wxPoint at = list->GetItemRect(row, rect) ? rect.GetBottomLeft() : wxPoint(0, 0);
    // The commands come back through the list's parents to this view.
    list->PopupMenu(&menu, at);
}
