/*
 * Shows the fields of m_numbering on the tables page and turns its events into calls on it.
 * Loading, emptying, removing and an Apply that is not refused share one path: the step runs,
 * ShowPage redraws the controls from the fields, and Follow ends the sheet if the outcome asks for
 * it. ReadTyped gathers the controls into one value for Apply, and the modified flag, which makes
 * Apply available, is set again as the page is shown, edited or left.
 */
#include "reports/RepoTables.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/Utilities.h"
#include "platform/db/Connection.h"

// The proband is dereferenced here and so must not be null; RepoNumbering keeps a reference, so
// the person must outlive the page.
RepoTables::RepoTables(CListDoc* document, int pageIndex, CDataPerson* proband,
                       const ReportEnvironment& environment)
    : RepoAbstract(document, pageIndex, IDD), m_numbering(GetConnection(), *proband, environment.settings) {}

wxString RepoTables::GetCaption() const {
    return "Rapporternas inställningar";
}

void RepoTables::OnCreated() {
    Control<wxListBox>(IDC_REPORTS)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangeReports(); });
    Control<wxButton>(IDC_EMPTY_TABLES)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEmptyTables(); });
    Control<wxButton>(IDC_REMOVE_ALL)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveAll(); });
    // What the person changes after an Apply can be applied again.
    const auto changed = [this](wxCommandEvent&) { SetModified(true); };
    // ShowPage and OnSelchangeReports fill these fields with ChangeValue, which sends no text
    // event, so filling them does not count as a change.
    for (const int id : {IDC_NAME, IDC_NOTE, IDC_FIRST_TABLE, IDC_GENERATIONS})
        Control<wxTextCtrl>(id)->Bind(wxEVT_TEXT, changed);
    for (const int id : {IDC_ALL_LINES, IDC_MALE_LINES, IDC_FEMALE_LINES})
        Control<wxRadioButton>(id)->Bind(wxEVT_RADIOBUTTON, changed);
    Control<wxCheckBox>(IDC_ADOPTED)->Bind(wxEVT_CHECKBOX, changed);
}

bool RepoTables::TransferDataToWindow() {
    const RepoNumbering::Outcome outcome = m_numbering.Load();
    ShowPage();
    Follow(outcome);
    return true;
}

void RepoTables::ShowPage() {
    const RepoNumbering& n = m_numbering;
    Control<wxStaticText>(IDC_PROBAND)->SetLabel(n.m_strName);
    Control<wxTextCtrl>(IDC_NAME)->ChangeValue(n.m_strName);
    Control<wxTextCtrl>(IDC_NOTE)->ChangeValue(n.m_strNote);
    wxListBox* list = Control<wxListBox>(IDC_REPORTS);
    list->Clear();
    for (const RepoNumbering::Entry& entry : n.m_entries)
        list->Append(entry.text);
    if (n.m_nSelected >= 0)
        list->SetSelection(n.m_nSelected);
    Control<wxTextCtrl>(IDC_FIRST_TABLE)->ChangeValue(wxString::Format("%d", n.m_nFirstTable));
    Control<wxTextCtrl>(IDC_GENERATIONS)->ChangeValue(wxString::Format("%d", n.m_nGenerations));
    wxCheckBox* adopted = Control<wxCheckBox>(IDC_ADOPTED);
    adopted->SetValue(n.m_bAdopted);
    adopted->Enable(n.CanChooseAdopted());
    // Each redraw returns the choice to all lines, so male or female lines must be picked again
    // before the next Apply.
    Control<wxRadioButton>(IDC_ALL_LINES)->SetValue(true);
    // Filling the controls above leaves the flag alone, so it is set here: on with a name, off
    // without one.
    SetModified(!n.m_strName.empty());
}

RepoNumbering::Typed RepoTables::ReadTyped() const {
    RepoNumbering::Typed typed;
    typed.name = Control<wxTextCtrl>(IDC_NAME)->GetValue();
    typed.note = Control<wxTextCtrl>(IDC_NOTE)->GetValue();
    typed.generations = FieldNumber(IDC_GENERATIONS);
    // The numbers are those of Typed::branch; with neither button set the answer is 0, all lines.
    typed.branch = Control<wxRadioButton>(IDC_MALE_LINES)->GetValue()     ? 1
                   : Control<wxRadioButton>(IDC_FEMALE_LINES)->GetValue() ? 2
                                                                          : 0;
    typed.firstTable = FieldNumber(IDC_FIRST_TABLE);
    typed.adopted = Control<wxCheckBox>(IDC_ADOPTED)->GetValue();
    return typed;
}

// Stay and Refused match neither case and leave the sheet open.
void RepoTables::Follow(RepoNumbering::Outcome outcome) {
    if (outcome == RepoNumbering::Outcome::Close)
        EndSheet(0);
    else if (outcome == RepoNumbering::Outcome::CloseFailed)
        EndSheet(-1);
}

bool RepoTables::OnSetActive() {
    const bool loaded = RepoAbstract::OnSetActive();
    // Comes after the base step, so Apply is ready even if a redraw during that step turned the
    // flag off for an empty name.
    SetModified(true);
    return loaded;
}

bool RepoTables::OnKillActive() {
    SetModified(false);
    return true;
}

bool RepoTables::OnApply() {
    // With another page in front nothing is numbered, and true keeps this page from holding up the
    // sheet.
    if (!IsShownPage())
        return true;
    const RepoNumbering::Outcome outcome = m_numbering.Apply(ReadTyped());
    if (outcome == RepoNumbering::Outcome::Refused) {
        Control<wxTextCtrl>(IDC_GENERATIONS)->SetFocus();
        return false;
    }
    // The typed values were copied by ReadTyped before the step, so the controls can now be
    // overwritten with the fields it left.
    ShowPage();
    Follow(outcome);
    return true;
}

void RepoTables::OnApplied() {
    if (IsShownPage())
        SetModified(true);
}

// Refreshes the name and note without ShowPage, which would also overwrite the typed generations
// and reset the choice of lines. List positions equal those in m_entries, as ShowPage appends them
// in order.
void RepoTables::OnSelchangeReports() {
    const RepoNumbering::Outcome outcome =
        m_numbering.Choose(Control<wxListBox>(IDC_REPORTS)->GetSelection());
    // The first table is taken, but the field keeps what it shows: Apply numbers from the field.
    Control<wxTextCtrl>(IDC_NAME)->ChangeValue(m_numbering.m_strName);
    Control<wxTextCtrl>(IDC_NOTE)->ChangeValue(m_numbering.m_strNote);
    Follow(outcome);
}

void RepoTables::OnEmptyTables() {
    const RepoNumbering::Outcome outcome = m_numbering.EmptyTables();
    // Also settles anew whether the adoption box can be used, from the row count the step left.
    ShowPage();
    Follow(outcome);
}

void RepoTables::OnRemoveAll() {
    const RepoNumbering::Outcome outcome = m_numbering.RemoveAll();
    // Rebuilds the list from m_entries, so removed reports disappear from it.
    ShowPage();
    Follow(outcome);
}
