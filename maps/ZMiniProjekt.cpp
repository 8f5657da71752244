/*
 * Drives the parish window: it turns button and list events into calls on ParishSearch and puts
 * the results into the controls. A search fills the list, a selection sets m_nParishId and fetches
 * the details, and the record lists and the map then work on that id. All requests share the one
 * service inside m_search, whose waiter is set in the constructor, before any request can run. The
 * window belongs to itself once Open has released it, and EndWindow is the way out that also tells
 * the application.
 */
#include "maps/ZMiniProjekt.h"

#include <memory>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaView.h"

namespace {

enum : unsigned {
    IDS_MICROFILMS = 32993,   // "Mikrofilmer"
    IDS_BLACK_BOOKS = 32994,  // "Svarta böcker"
    IDS_TREE_CLOSED = 33240,  // the tree the window was opened from is gone
};

}  // namespace

// m_bFromTree keeps the origin of the window after ForgetView has cleared m_pView; OnGetMap needs
// both to tell a closed tree from none at all.
ZMiniProjekt::ZMiniProjekt(wxView* view, int x, int y)
    : CXrcDialog(IDD), m_pView(view), m_nX(x), m_nY(y), m_bFromTree(view != nullptr) {
    m_search.Service().m_waiter = ParishService::WaitBehindProgress();
}

// The unique_ptr frees the object when the person refuses or the window cannot be made. After
// release no smart pointer owns it, and it goes through Destroy.
ZMiniProjekt* ZMiniProjekt::Open(wxView* view, int x, int y) {
    auto window = std::make_unique<ZMiniProjekt>(view, x, y);
    ParishService& service = window->m_search.Service();
    if (!service.AskConsent(service.BaseAddress()))
        return nullptr;
    wxWindow* parent = HasApp() ? GetApp().m_pMainFrame : nullptr;
    if (!window->CreateFromResource(parent))
        return nullptr;
    return window.release();
}

void ZMiniProjekt::OnCreated() {
    m_nParishId = 0;
    Control<wxButton>(IDC_MAP)->Show(m_bFromTree);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); }, IDC_SEARCH);
    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeParish(); }, IDC_PARISHES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBlackBooks(); }, IDC_BLACK_BOOKS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMicrofilms(); }, IDC_MICROFILMS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnGetMap(); }, IDC_MAP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWindow(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndWindow(); });
    Layout();
    Fit();
}

void ZMiniProjekt::SetSearchName(const wxString& name) {
    Control<wxTextCtrl>(IDC_NAME)->ChangeValue(name);
}

void ZMiniProjekt::ShowWindow() {
    Show();
    Raise();
}

// Destroys without calling DetachParishWindow, unlike EndWindow, so the caller must drop its own
// pointer.
void ZMiniProjekt::DestroyWindow() {
    Destroy();
}

// The comparison matters: another view that closes must not cut the tie to the one that opened
// this window.
void ZMiniProjekt::ForgetView(wxView* view) {
    if (m_pView == view)
        m_pView = nullptr;
}

// Detaches first, so that the application holds no pointer to a window being destroyed.
void ZMiniProjekt::EndWindow() {
    if (HasApp())
        GetApp().DetachParishWindow(this);
    Destroy();
}

void ZMiniProjekt::OnSearch() {
    auto* list = Control<wxListBox>(IDC_PARISHES);
    list->Clear();
    std::vector<ParishSearch::Row> rows;
    const ParishSearch::SearchEnd end = m_search.Search(Control<wxTextCtrl>(IDC_NAME)->GetValue(), rows);
    // The window is on its way out after EndWindow, so the handler returns without touching the
    // list again.
    if (end == ParishSearch::SearchEnd::WrongRoot) {
        EndWindow();
        return;
    }
    // The parish id travels in the client-data pointer itself: id 1234 is stored as the value 1234
    // and cast back in OnSelChangeParish. It points at nothing and must not be dereferenced.
    for (const ParishSearch::Row& row : rows)
        list->Append(row.text, reinterpret_cast<void*>(static_cast<intptr_t>(row.parishId)));
}

void ZMiniProjekt::OnSelChangeParish() {
    auto* list = Control<wxListBox>(IDC_PARISHES);
    const int row = list->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    m_nParishId = static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(row)));
    const std::optional<ParishSearch::Details> details = m_search.ParishDetails(m_nParishId);
    if (!details)
        return;
    Control<wxButton>(IDC_BLACK_BOOKS)->Enable();
    Control<wxButton>(IDC_MICROFILMS)->Enable();
    if (details->mapExists)
        Control<wxButton>(IDC_MAP)->Enable();
    Control<wxTextCtrl>(IDC_TEXT)->ChangeValue(details->text);
}

void ZMiniProjekt::OnBlackBooks() {
    ShowRecordList(IDS_BLACK_BOOKS);
}

void ZMiniProjekt::OnMicrofilms() {
    ShowRecordList(IDS_MICROFILMS);
}

// Without a list the text already shown stays, since the control is changed for a result alone.
void ZMiniProjekt::ShowRecordList(unsigned headingId) {
    if (const std::optional<wxString> text = m_search.RecordList(headingId, m_nParishId))
        Control<wxTextCtrl>(IDC_TEXT)->ChangeValue(*text);
}

// An id of 0 means that no parish has been chosen yet. A null m_pView passes through the cast as
// null, so a forgotten view and one of another type end in the same branch.
void ZMiniProjekt::OnGetMap() {
    if (m_nParishId <= 0)
        return;
    auto* view = dynamic_cast<CPelloraniaView*>(m_pView);
    CPelloraniaDoc* doc = view ? view->GetTreeDocument() : nullptr;
    if (!doc) {
        if (m_bFromTree)
            ui::Message(pf::LoadResourceString(IDS_TREE_CLOSED), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    m_search.InsertParishMap(m_nParishId, *doc, m_nX, m_nY);
}
