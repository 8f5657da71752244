/*
 * Lets the person pick notice types and their order, saves that order in the settings and
 * renumbers the notices of the chosen set's persons by it. NoticeOrderLists holds the types once,
 * in m_tags and m_texts, and splits them into two lists of indices; the list boxes show these row
 * for row. TransferDataToWindow loads the lists and TransferDataFromWindow saves them. OnApply
 * reads the order back from the settings, so a changed order has to be saved before it runs.
 */
#include "maintenance/AuxOrderNotices.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/listbox.h>

#include "core/PelloraniaApp.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "family/NoticeOrder.h"
#include "family/UnitSelection.h"
#include "maintenance/AuxOrderThread.h"
#include "maintenance/AuxRunner.h"
#include "platform/db/Connection.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxOrderNotices, CAuxAbstract);

namespace {

// Empty when there are no settings.
wxArrayString SavedNoticeOrder() {
    wxArrayString order;
    if (XmlSettings* settings = AppSettings())
        settings->GetNoticeOrder(order);
    return order;
}

// Moves one index to the end of the other list: row 1 of {0, 1, 2} moved to {5} leaves {0, 2} and
// {5, 1}. A row out of range, such as the -1 of an empty selection, changes nothing and gives
// false.
bool MoveEntry(std::vector<int>& from, std::vector<int>& to, int row) {
    if (row < 0 || row >= static_cast<int>(from.size()))
        return false;
    to.push_back(from[row]);
    from.erase(from.begin() + row);
    return true;
}

}  // namespace

void NoticeOrderLists::Load(const wxArrayString& tagDefinitions, const wxArrayString& savedOrder) {
    m_savedOrder = savedOrder;
    m_tags.clear();
    m_texts.clear();
    m_all.clear();
    m_chosen.clear();
    for (const wxString& line : tagDefinitions) {
        if (!GetDelimitedField(line, 0, "\t").IsSameAs("Notices", false) ||
            !GetDelimitedField(line, 2, "\t").IsSameAs("INDI", false))
            continue;
        // Taken before the tag is added, so it is the position that the tag and its text are about
        // to get.
        m_all.push_back(static_cast<int>(m_tags.size()));
        m_tags.Add(GetDelimitedField(line, 1, "\t"));
        m_texts.Add(GetDelimitedField(line, 4, "\t"));
    }
    // The saved order decides the order of m_chosen. With tags A, B, C and the saved order C, X,
    // A, the chosen list becomes {2, 0} and {1} remains. An unknown tag is passed over, and so is
    // a repeated one, because its entry has already left m_all.
    for (const wxString& tag : m_savedOrder) {
        for (size_t row = 0; row < m_all.size(); ++row) {
            if (m_tags[m_all[row]] == tag) {
                MoveEntry(m_all, m_chosen, static_cast<int>(row));
                break;
            }
        }
    }
}

bool NoticeOrderLists::Add(int row) {
    return MoveEntry(m_all, m_chosen, row);
}

// The type goes to the end of m_all, not back to its old place; the next Load restores the order
// of the definitions.
bool NoticeOrderLists::Remove(int row) {
    return MoveEntry(m_chosen, m_all, row);
}

void NoticeOrderLists::Save(XmlSettings& settings) const {
    // Every slot is written, the unused ones as empty text, or a shorter order would leave old
    // tags behind it. Slot 1 holds m_chosen[0]; types beyond kMaxSaved are not saved.
    for (int n = 1; n <= kMaxSaved; ++n)
        settings.SetString("default", wxString::Format("default-%d", n),
                           n <= static_cast<int>(m_chosen.size()) ? m_tags[m_chosen[n - 1]] : wxString());
}

wxString CAuxOrderNotices::GetCaption() const {
    return "Ordna notiser";
}

void CAuxOrderNotices::ReorderPersonNotices(db::Connection& connection, int unitId) {
    // Goes by the saved order, so moves made on an open page count only once they are saved.
    RenumberPersonNotices(connection, unitId, SavedNoticeOrder());
}

void CAuxOrderNotices::OnCreated() {
    Control<wxButton>(IDC_ADD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    Control<wxButton>(IDC_REMOVE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    Control<wxListBox>(IDC_ALL)->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); });
    Control<wxListBox>(IDC_CHOSEN)->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); });
}

bool CAuxOrderNotices::TransferDataToWindow() {
    // Both lists are built anew, which drops moves that were not saved.
    m_lists.Load(GetTypeDefinitionLines(), SavedNoticeOrder());
    ShowLists();
    return true;
}

bool CAuxOrderNotices::TransferDataFromWindow() {
    if (XmlSettings* settings = AppSettings())
        m_lists.Save(*settings);
    return true;
}

bool CAuxOrderNotices::OnSetActive() {
    const bool loaded = CAuxAbstract::OnSetActive();
    // Marked as changed even though nothing has been moved yet: the notices can need ordering when
    // the order itself stays the same.
    SetModified(true);
    return loaded;
}

bool CAuxOrderNotices::OnKillActive() {
    const bool stored = CAuxAbstract::OnKillActive();
    SetModified(false);
    return stored;
}

bool CAuxOrderNotices::OnApply() {
    db::Connection* connection = GetConnection();
    // The job runs only for the page shown last. With index 4 here and 2 stored, the answer is
    // true and no notice is touched.
    if (!m_pLastPage || *m_pLastPage != m_nPageIndex || !connection)
        return true;
    CAuxOrderThread job;
    try {
        job.m_unitIds = ReadUnitIds(*connection, m_view.m_nViewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        // The ids are read before the ordering starts, so a failure here leaves the notices as
        // they were.
        return false;
    }
    job.m_nTotal = static_cast<int>(job.m_unitIds.size());
    job.m_order = SavedNoticeOrder();
    job.m_pConnection = connection;
    RunNoticeOrdering(job);
    return true;
}

void CAuxOrderNotices::OnAdd() {
    MoveShown(IDC_ALL, IDC_CHOSEN, &NoticeOrderLists::Add);
}

void CAuxOrderNotices::OnRemove() {
    MoveShown(IDC_CHOSEN, IDC_ALL, &NoticeOrderLists::Remove);
}

void CAuxOrderNotices::MoveShown(int fromId, int toId, bool (NoticeOrderLists::*move)(int)) {
    wxListBox* from = Control<wxListBox>(fromId);
    wxListBox* to = Control<wxListBox>(toId);
    const int row = from->GetSelection();
    // The lists change first; with no row selected they refuse, and the windows stay untouched.
    if (!(m_lists.*move)(row))
        return;
    // Only the moved line changes in each list, so that the list moved from keeps its place: the lines
    // above and below stay where they were, and the next line is selected for the next move.
    const int entry = (toId == IDC_CHOSEN ? m_lists.m_chosen : m_lists.m_all).back();
    // Read before the deletion, which may scroll the list.
    const int top = from->GetTopItem();
    from->Delete(row);
    if (!from->IsEmpty()) {
        // After the deletion the same row number is the next line. When the last of 5 lines goes,
        // min(4, 3) selects row 3, the new last one.
        from->SetSelection(std::min(row, static_cast<int>(from->GetCount()) - 1));
        if (top != wxNOT_FOUND)
            from->SetFirstItem(std::min(top, static_cast<int>(from->GetCount()) - 1));
    }
    // Added at the end, as MoveEntry does, so that rows and indices still match.
    to->Append(m_lists.m_texts[entry], reinterpret_cast<void*>(static_cast<wxIntPtr>(entry)));
    to->EnsureVisible(static_cast<int>(to->GetCount()) - 1);
    SetModified(true);
}

// Fills in the order of the index lists, which lets a selected row be passed straight to Add or
// Remove.
void CAuxOrderNotices::ShowLists() {
    const auto fill = [this](int id, const std::vector<int>& entries) {
        wxListBox* list = Control<wxListBox>(id);
        list->Clear();
        for (int entry : entries)
            list->Append(m_lists.m_texts[entry], reinterpret_cast<void*>(static_cast<wxIntPtr>(entry)));
    };
    fill(IDC_ALL, m_lists.m_all);
    fill(IDC_CHOSEN, m_lists.m_chosen);
}
