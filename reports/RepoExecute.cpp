/*
 * Connects the controls of the report page to a RepoLaunch, which holds the decisions.
 * TransferDataToWindow fills the name and the person sets, OnSetActive lets Activate look up the
 * proband's tables, and ShowKinds enables the kinds accordingly. OnOK gathers the controls with
 * ReadChoice and passes them to Start. ShowKinds and ReadChoice both walk kKinds, so a kind's
 * button and fields are tied together in that table.
 */
#include "reports/RepoExecute.h"

#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/DataPerson.h"
#include "platform/StringTable.h"
#include "reports/RepoLaunch.h"
#include "reports/ReportRun.h"

namespace {

// Each kind's radio button and the fields that belong to it.
const struct {
    int kind;
    int radio;
    // 0 stands for no field, and ShowKinds skips it.
    int fields[2];
} kKinds[] = {
    {kDescendantReport,
     RepoExecute::IDC_DESCENDANTS,
     {RepoExecute::IDC_FIRST_TABLE, RepoExecute::IDC_LAST_TABLE}},
    {kFatherLineReport, RepoExecute::IDC_FATHER_LINES, {0, 0}},
    {kAncestorReport, RepoExecute::IDC_ANCESTORS, {RepoExecute::IDC_GENERATIONS, 0}},
    {kListReport, RepoExecute::IDC_LIST, {RepoExecute::IDC_VIEW, 0}},
    {kRegisterReport, RepoExecute::IDC_REGISTER, {0, 0}},
};

}  // namespace

// The base is built first, so GetConnection and GetDatabasePath already see the document when
// m_launch takes their results. The proband is dereferenced here and must not be null; m_launch
// keeps a reference, so it must also outlive the page.
RepoExecute::RepoExecute(CListDoc* document, int pageIndex, CDataPerson* proband,
                         const ReportEnvironment& environment)
    : RepoAbstract(document, pageIndex, IDD),
      m_launch(GetConnection(), GetDatabasePath(), *proband, environment),
      m_pProband(proband) {}

wxString RepoExecute::GetCaption() const {
    return "Rapport";
}

bool RepoExecute::TransferDataToWindow() {
    Control<wxStaticText>(IDC_PROBAND)->SetLabel(m_pProband->FormatName(2));
    m_launch.LoadViews();
    wxComboBox* views = Control<wxComboBox>(IDC_VIEW);
    views->Clear();
    // The order of m_views is kept, because ReadChoice returns the selection as an index into that
    // vector.
    for (const ViewListEntry& view : m_launch.m_views)
        views->Append(view.description);
    views->SetSelection(m_launch.m_nViewEntry >= 0 ? m_launch.m_nViewEntry : wxNOT_FOUND);
    return true;
}

bool RepoExecute::OnSetActive() {
    RepoAbstract::OnSetActive();
    Control<wxStaticText>(IDC_PROBAND)->SetLabel(m_pProband->FormatName(2));
    if (m_launch.Activate()) {
        // A proband without a numbered table leaves -1 here, and the two fields then keep what
        // they show.
        if (m_launch.m_nFirstTable >= 0) {
            Control<wxTextCtrl>(IDC_FIRST_TABLE)->ChangeValue(wxString::Format("%d", m_launch.m_nFirstTable));
            Control<wxTextCtrl>(IDC_LAST_TABLE)->ChangeValue(wxString::Format("%d", m_launch.m_nLastTable));
        }
        ShowKinds();
    }
    SetModified(true);
    return true;
}

// The fallback follows the order of kKinds: for a unit that is no person and has no table, the
// list is chosen before the register when both have builders.
void RepoExecute::ShowKinds() {
    wxRadioButton* chosen = nullptr;
    wxRadioButton* firstOffered = nullptr;
    for (const auto& entry : kKinds) {
        const bool offered = m_launch.KindOffered(entry.kind);
        wxRadioButton* radio = Control<wxRadioButton>(entry.radio);
        radio->Enable(offered);
        for (int field : entry.fields)
            if (field)
                Control<wxWindow>(field)->Enable(offered);
        // The one kind that waits for the person: the tables are numbered on the first page.
        if (entry.kind == kDescendantReport)
            radio->SetToolTip(offered ? wxString() : pf::LoadResourceString(IDS_NUMBER_TABLES_FIRST));
        if (offered && !firstOffered)
            firstOffered = radio;
        // A button that is on but no longer offered does not count as chosen, so the choice moves
        // to an offered one.
        if (offered && radio->GetValue())
            chosen = radio;
    }
    // A group of radio buttons always has one on: it must not be one that is not offered.
    if (!chosen && firstOffered)
        firstOffered->SetValue(true);
}

bool RepoExecute::OnKillActive() {
    SetModified(false);
    return true;
}

// Start gives no result, so the answer is true even when the user cancels the file dialog.
bool RepoExecute::OnApply() {
    if (IsShownPage())
        OnOK();
    return true;
}

void RepoExecute::OnApplied() {
    if (IsShownPage())
        SetModified(true);
}

RepoLaunch::Choice RepoExecute::ReadChoice() const {
    RepoLaunch::Choice choice;
    for (const auto& entry : kKinds) {
        const wxRadioButton* radio = Control<wxRadioButton>(entry.radio);
        // A disabled button can still be on when no kind is offered; kind then stays 0, which
        // Start does not run.
        if (radio->IsEnabled() && radio->GetValue())
            choice.kind = entry.kind;
    }
    choice.firstTable = FieldNumber(IDC_FIRST_TABLE);
    choice.lastTable = FieldNumber(IDC_LAST_TABLE);
    choice.generations = FieldNumber(IDC_GENERATIONS);
    choice.viewEntry = Control<wxComboBox>(IDC_VIEW)->GetSelection();
    return choice;
}

void RepoExecute::OnOK() {
    m_launch.Start(ReadChoice());
}
