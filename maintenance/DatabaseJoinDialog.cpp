/*
 * Connects the window's lists and buttons to a CDatabaseJoin, which holds the choices and does the
 * work. Selections go to the join by row index, and the view list and buttons are then redrawn
 * from its state. The same join can also be run without the window, its source and view set
 * directly.
 */
#include "maintenance/DatabaseJoinDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>

#include "core/DialogFont.h"
#include "database/ListDoc.h"
#include "platform/ui/UserInterface.h"

CDatabaseJoinDialog::CDatabaseJoinDialog(CDatabaseJoin& join) : CXrcDialog(IDD), m_join(join) {}

int CDatabaseJoinDialog::Run(CDatabaseJoin& join) {
    CDatabaseJoinDialog dialog(join);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(IDD)));
}

void CDatabaseJoinDialog::OnCreated() {
    SetDialogFontOnChildren(this);
    Control<wxListBox>(IDC_DATABASES)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        // The join must take the choice first: ShowViews reads the views and the source it sets.
        m_join.OnSelChangeDatabase(event.GetSelection());
        ShowViews();
    });
    Control<wxListBox>(IDC_VIEWS)->Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent& event) { m_join.OnSelChangeView(event.GetSelection()); });
    Control<wxButton>(IDC_FETCH)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(true); });
    Control<wxButton>(IDC_COMPARE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(false); });
}

bool CDatabaseJoinDialog::TransferDataToWindow() {
    m_join.m_nViewId = 0;
    m_join.FillDatabaseList(OpenDatabaseDocuments());
    auto* databases = Control<wxListBox>(IDC_DATABASES);
    databases->Clear();
    // Rows keep the order of m_databases, because a selected row's index is looked up in that
    // vector.
    for (const CDatabaseJoin::DatabaseEntry& entry : m_join.m_databases)
        databases->Append(entry.title);
    ShowViews();
    return wxDialog::TransferDataToWindow();
}

void CDatabaseJoinDialog::ShowViews() {
    auto* views = Control<wxListBox>(IDC_VIEWS);
    views->Clear();
    for (const ViewListEntry& view : m_join.m_views)
        views->Append(view.description);
    // Without a chosen source both buttons are disabled.
    Control<wxButton>(IDC_FETCH)->Enable(m_join.CanRun());
    Control<wxButton>(IDC_COMPARE)->Enable(m_join.CanRun());
}

// Closes with OK however the run ended, cancelled or refused included; the outcome stays in
// m_join.
void CDatabaseJoinDialog::Start(bool fetch) {
    m_join.CompareAndFetch(fetch);
    EndModal(wxID_OK);
}

namespace {

class ProgramDatabaseJoin : public DatabaseJoin {
public:
    void RunJoinDialog(DatabaseDocument& target) override {
        CDatabaseJoin join(target.AsListDoc());
        CDatabaseJoinDialog::Run(join);
    }
    void JoinPersons(DatabaseDocument& target, DatabaseDocument& source, int viewId) override {
        CDatabaseJoin join(target.AsListDoc());
        // Set directly, since OnSelChangeDatabase would reset the view to 0, meaning every person.
        join.m_pSourceDoc = source.AsListDoc();
        join.m_nViewId = viewId;
        join.CompareAndFetch(true);
    }
};

}  // namespace

std::shared_ptr<DatabaseJoin> MakeDatabaseJoin() {
    return std::make_shared<ProgramDatabaseJoin>();
}
