/*
 * Runs the location-map dialog: the person's choices go to LocationMap, and its rows come back
 * into the two lists. The usual path is Prepare, counting notices, dropping tags, looking up
 * parishes and building the map. The lookup runs on a worker through m_lookup and shares m_map
 * with the dialog, so EnableControls(false) closes the buttons that would change it meanwhile.
 * Progress and the end of the job come back through m_onPoll and m_onFinished, which update the
 * controls.
 */
#include "maps/ZMiniSuomi.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>

#include "core/ZNotepad.h"
#include "database/ListDoc.h"
#include "platform/ui/UserInterface.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeWindow.h"

namespace {

// The numbers are row positions, which LocationMap takes as positions in its own rows. The lists
// must therefore keep the order in which the Fill methods append them.
std::vector<int> Selected(wxListBox* list) {
    wxArrayInt rows;
    list->GetSelections(rows);
    return std::vector<int>(rows.begin(), rows.end());
}

}  // namespace

// Follows the view to its document, database and connection without a test, so all of them must
// exist; ShowLocationMapDialog checks them first.
ZMiniSuomi::ZMiniSuomi(CPelloraniaView* view, int x, int y)
    : CXrcDialog(IDD),
      m_pView(view),
      m_nX(x),
      m_nY(y),
      m_map(*view->GetTreeDocument()->m_pDatabaseDoc->GetConnection()) {
    m_map.Service().m_waiter = ParishService::WaitBehindProgress();
}

ZMiniSuomi::~ZMiniSuomi() = default;

// Can be called again: the window is made once, and the set list is cleared before it is filled,
// so no choice appears twice. Leave is asked for MapAddress, the address that the batch lookup and
// the images use.
bool ZMiniSuomi::Prepare() {
    if (!m_map.Service().AskConsent(m_map.Service().MapAddress()))
        return false;
    if (!IsCreated() && !CreateFromResource(m_pView->GetWindow()))
        return false;
    auto* sets = Control<wxChoice>(IDC_SET);
    sets->Clear();
    for (const LocationMap::SetChoice& choice : m_map.SetChoices())
        sets->Append(choice.text, reinterpret_cast<void*>(static_cast<intptr_t>(choice.viewId)));
    sets->SetSelection(0);
    EnableControls(true);
    return true;
}

void ZMiniSuomi::OnCreated() {
    m_lookup.m_onPoll = [this](const RepoProgress::View& view) {
        if (view.percent)
            Control<wxGauge>(IDC_PROGRESS)->SetValue(*view.percent);
    };
    // FinishLookup comes before the list is filled, since FillParishList shows whatever rows the
    // map holds at that moment.
    m_lookup.m_onFinished = [this] {
        m_map.FinishLookup();
        FillParishList();
        EnableControls(true);
    };
    const std::pair<int, void (ZMiniSuomi::*)()> buttons[] = {
        {IDC_GET_NOTICES, &ZMiniSuomi::OnGetNotices},
        {IDC_REMOVE_TAGS, &ZMiniSuomi::OnRemoveSections},
        {IDC_GET_PARISHES, &ZMiniSuomi::OnGetParishes},
        {IDC_REMOVE_PARISHES, &ZMiniSuomi::OnRemoveParishes},
        {IDC_SHOW_ALL, &ZMiniSuomi::OnShowAll},
        {IDC_BUILD_MAP, &ZMiniSuomi::OnBuildMap},
        {IDC_STOP, &ZMiniSuomi::OnStop},
    };
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CANCEL);
    // The handler is copied into each lambda because the table is a local that is gone when a
    // button is pressed.
    for (const auto& [id, handler] : buttons)
        Bind(
            wxEVT_BUTTON, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
    // A running lookup is stopped first; the dialog ends when its worker has been joined.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (IsLookingUp()) {
            OnStop();
            event.Veto();
        } else {
            EndModal(wxID_CANCEL);
        }
    });
    Layout();
    Fit();
}

// The view id of the chosen set, stored as a number in the client-data pointer by Prepare; 0 when
// nothing is chosen.
int ZMiniSuomi::ChosenSet() const {
    auto* sets = Control<wxChoice>(IDC_SET);
    const int chosen = sets->GetSelection();
    return chosen == wxNOT_FOUND ? 0
                                 : static_cast<int>(reinterpret_cast<intptr_t>(sets->GetClientData(chosen)));
}

// Stop is the mirror of the other buttons: shown and enabled just while they are disabled. Layout
// follows because showing or hiding it changes the space the others have.
void ZMiniSuomi::EnableControls(bool enable) {
    for (int id : std::initializer_list<int>{IDC_REMOVE_TAGS, IDC_REMOVE_PARISHES, IDC_SHOW_ALL,
                                             IDC_GET_NOTICES, IDC_BUILD_MAP, static_cast<int>(wxID_CANCEL)})
        Control<wxButton>(id)->Enable(enable);
    // The lookup needs counted tags: an empty tag list makes a query that matches nothing.
    Control<wxButton>(IDC_GET_PARISHES)->Enable(enable && m_map.CanLookUp());
    auto* stop = Control<wxButton>(IDC_STOP);
    stop->Show(!enable);
    stop->Enable(!enable);
    Layout();
}

void ZMiniSuomi::FillTagList() {
    auto* list = Control<wxListBox>(IDC_TAGS);
    list->Clear();
    for (const LocationMap::TagRow& row : m_map.TagRows())
        list->Append(row.text);
}

void ZMiniSuomi::FillParishList() {
    auto* list = Control<wxListBox>(IDC_PARISHES);
    list->Clear();
    for (const LocationMap::ParishRow& row : m_map.ParishRows())
        list->Append(row.text);
}

void ZMiniSuomi::OnGetNotices() {
    ui::WaitCursor wait;
    m_map.CountNotices(ChosenSet());
    FillTagList();
    // Called although nothing was disabled: the counted tags may have changed what CanLookUp
    // answers, and with it the button for the parishes. OnRemoveSections does so for the same
    // reason.
    EnableControls(true);
}

void ZMiniSuomi::OnRemoveSections() {
    m_map.RemoveTagRows(Selected(Control<wxListBox>(IDC_TAGS)));
    FillTagList();
    EnableControls(true);
}

void ZMiniSuomi::OnGetParishes() {
    if (IsLookingUp())
        return;
    {
        ui::WaitCursor wait;
        // Runs on this thread before the worker starts. When it fails, the old parish list stays
        // and no control has been disabled.
        if (!m_map.PrepareLookup(ChosenSet()))
            return;
    }
    Control<wxListBox>(IDC_PARISHES)->Clear();
    Control<wxGauge>(IDC_PROGRESS)->SetValue(0);
    // Must come before Start, so that no button can change m_map once Run is working on it.
    EnableControls(false);
    m_lookup.Start([this](JobProgress& progress) { m_map.Run(progress); });
}

// Asks for the stop and returns without waiting. Cancel ends the transfer under way, which could
// otherwise last until its timeout; RequestCancel tells the job itself to stop. The controls come
// back in m_onFinished.
void ZMiniSuomi::OnStop() {
    if (!IsLookingUp())
        return;
    m_map.Service().Cancel();
    m_lookup.RequestCancel();
}

void ZMiniSuomi::OnRemoveParishes() {
    m_map.RemoveParishRows(Selected(Control<wxListBox>(IDC_PARISHES)));
    FillParishList();
}

void ZMiniSuomi::OnShowAll() {
    ZNotepad notepad(this);
    notepad.m_strText = m_map.ShowAllText();
    notepad.DoModal();
}

// The document is fetched from the view at each press, and nothing is built when there is none.
void ZMiniSuomi::OnBuildMap() {
    if (CPelloraniaDoc* doc = m_pView->GetTreeDocument())
        m_map.BuildMap(*doc, m_nX, m_nY);
}

// Tests each link that the constructor follows, in the same order. The dialog lives on the stack,
// so RunModal has to return before it is destroyed.
void ShowLocationMapDialog(CPelloraniaView* view, int x, int y) {
    CPelloraniaDoc* doc = view ? view->GetTreeDocument() : nullptr;
    if (!doc || !doc->m_pDatabaseDoc || !doc->m_pDatabaseDoc->GetConnection())
        return;
    ZMiniSuomi dialog(view, x, y);
    if (dialog.Prepare())
        ui::Get().RunModal(dialog, "238");
}
