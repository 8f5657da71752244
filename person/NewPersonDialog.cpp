/*
 * Carries texts and events between the controls and a CNewPerson, which takes the decisions. Dates
 * are read one by one through TakeDate, when a field is left or at OK; the other texts and the sex
 * are copied together by TransferDataFromWindow. m_readDates holds what each date field showed
 * when last read, which tells OnOK which dates still need reading. The OK button and a double
 * click on a similar person both end in OnOK.
 */
#include "person/NewPersonDialog.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "core/ProgramCommands.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kShowMemoryList = 60067;
constexpr int kDateFields[] = {CNewPerson::kBirthDate, CNewPerson::kDeathDate, CNewPerson::kChristeningDate,
                               CNewPerson::kBurialDate};
// Each id here also needs a kind in CNewPerson::ListKindOf; without one its focus is recorded as 0
// and Page Down opens nothing.
constexpr int kListFields[] = {
    CNewPerson::kSurname,    CNewPerson::kGivenName,        CNewPerson::kBirthPlace, CNewPerson::kDeathPlace,
    CNewPerson::kOccupation, CNewPerson::kChristeningPlace, CNewPerson::kBurialPlace};

// The text fields exchanged with the members; the date fields are read when they lose the focus.
struct TextField {
    int id;
    wxString CNewPerson::*member;
};
// Both transfer functions walk this one table, so a field added here is shown and read back alike.
constexpr TextField kTextFields[] = {
    {CNewPerson::kBirthPlace, &CNewPerson::m_strBirthPlace},
    {CNewPerson::kDeathPlace, &CNewPerson::m_strDeathPlace},
    {CNewPerson::kGivenName, &CNewPerson::m_strGivenName},
    {CNewPerson::kText, &CNewPerson::m_strText},
    {CNewPerson::kOccupation, &CNewPerson::m_strOccupation},
    {CNewPerson::kSurname, &CNewPerson::m_strSurname},
    {CNewPerson::kBurialPlace, &CNewPerson::m_strBurialPlace},
    {CNewPerson::kChristeningPlace, &CNewPerson::m_strChristeningPlace},
};

}  // namespace

CNewPersonDialog::CNewPersonDialog(CNewPerson& person) : CXrcDialog(CNewPerson::IDD), m_person(person) {}

// The dialog works on the caller's object by reference, so the answers are still there when the
// window is gone.
int CNewPersonDialog::Run(CNewPerson& person) {
    CNewPersonDialog dialog(person);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CNewPerson::IDD)));
}

void CNewPersonDialog::OnCreated() {
    const int fontControls[] = {CNewPerson::kGivenName,        CNewPerson::kSurname,
                                CNewPerson::kBirthPlace,       CNewPerson::kDeathPlace,
                                CNewPerson::kChristeningPlace, CNewPerson::kBurialPlace,
                                CNewPerson::kOccupation,       CNewPerson::kText};
    SetDialogFontOnControls(fontControls, sizeof fontControls, this);
    // Page Down opens a memory list wherever the focus is, so it must be taken before the focused control
    // (a multi-line text would scroll with it).
    Bind(wxEVT_CHAR_HOOK, &CNewPersonDialog::OnCharHook, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowMemoryList(); }, kShowMemoryList);
    // The id is captured by value, because the loop variable is gone when the event arrives.
    for (int id : kDateFields)
        Control<wxTextCtrl>(id)->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
            // Skip passes the event on, so that the control's own focus handling also runs; the
            // other focus handlers do the same.
            event.Skip();
            TakeDate(id);
        });
    for (int id : kListFields) {
        wxTextCtrl* field = Control<wxTextCtrl>(id);
        field->Bind(wxEVT_SET_FOCUS, [this, id](wxFocusEvent& event) {
            event.Skip();
            m_person.OnSetFocusListField(id);
        });
        field->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
            event.Skip();
            m_person.OnKillFocusListField(id);
        });
    }
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Compare(); }, CNewPerson::kCompare);
    Bind(
        wxEVT_LISTBOX_DCLICK,
        [this](wxCommandEvent& event) {
            // OnOK still runs its check here, but a chosen person's id makes CheckOnOK pass
            // whatever the fields hold.
            if (m_person.OnSimilarDblClk(event.GetSelection()))
                OnOK();
        },
        CNewPerson::kSimilar);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { ShowClipboardText(); }, CNewPerson::kPaste);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    // Sized first, since centring depends on the final size.
    Fit();
    CentreOnScreen();
}

bool CNewPersonDialog::TransferDataToWindow() {
    m_person.OnInitDialog();
    auto* sex = Control<wxChoice>(CNewPerson::kSex);
    sex->Set(CNewPerson::SexEntries());
    sex->SetSelection(0);
    // ChangeValue sets the text without sending a text event. The date fields are not filled here,
    // as they are not in the table.
    for (const TextField& field : kTextFields)
        Control<wxTextCtrl>(field.id)->ChangeValue(m_person.*field.member);
    ShowSimilar();
    return true;
}

bool CNewPersonDialog::TransferDataFromWindow() {
    // Dates are left out on purpose: copying them here would put texts that were never parsed into
    // the members.
    for (const TextField& field : kTextFields)
        m_person.*field.member = Control<wxTextCtrl>(field.id)->GetValue();
    m_person.m_strSex = CNewPerson::SexOfEntry(Control<wxChoice>(CNewPerson::kSex)->GetSelection());
    return true;
}

void CNewPersonDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_PAGEDOWN || event.GetKeyCode() == WXK_NUMPAD_PAGEDOWN) {
        // Returning without Skip consumes the key, even when no memory-list field has the focus
        // and no list opens.
        ShowMemoryList();
        return;
    }
    event.Skip();
}

void CNewPersonDialog::ShowMemoryList() {
    // The field loses the focus to the list's window while it is shown: its id is taken first.
    const int id = m_person.m_nListFieldId;
    if (id == 0)
        return;
    wxTextCtrl* field = Control<wxTextCtrl>(id);
    // The list works on this copy, and the control changes only after OK.
    wxString text = field->GetValue();
    if (!m_person.OnShowMemoryList(text))
        return;
    field->ChangeValue(text);
    field->SetInsertionPointEnd();
}

void CNewPersonDialog::TakeDate(int id) {
    wxTextCtrl* field = Control<wxTextCtrl>(id);
    const wxString text = field->GetValue();
    const wxString shown = m_person.OnKillFocusDate(id, text);
    // A date that was understood comes back unchanged, and its control is then left alone.
    if (shown != text)
        field->ChangeValue(shown);
    // The shown text is remembered with its marks. After "abc" has become "#abc#", OnOK finds the
    // field equal to this entry and does not read it a second time.
    m_readDates[id] = shown;
}

void CNewPersonDialog::Compare() {
    // The names come straight from the controls, because their members are filled only at OK; the
    // dates compared are the members, as last read.
    m_person.OnCompare(Control<wxTextCtrl>(CNewPerson::kGivenName)->GetValue(),
                       Control<wxTextCtrl>(CNewPerson::kSurname)->GetValue());
    ShowSimilar();
}

void CNewPersonDialog::ShowSimilar() {
    auto* list = Control<wxListBox>(CNewPerson::kSimilar);
    list->Clear();
    // Rows are added in the order of m_similar, because OnSimilarDblClk uses the row number as an
    // index into it.
    for (const CNewPerson::Similar& similar : m_person.m_similar)
        list->Append(similar.text);
}

// The order matters: dates first, then the other fields, then the check, which judges only the
// members. A date field that was never left has an empty entry in m_readDates, so it is read here
// only if it holds text.
void CNewPersonDialog::OnOK() {
    // OK by the Enter key leaves the focus in its field, and a click on OK may come before the field hears
    // that it lost the focus: every date typed since it was last read is read now, as leaving it would.
    for (int id : kDateFields)
        if (Control<wxTextCtrl>(id)->GetValue() != m_readDates[id])
            TakeDate(id);
    TransferDataFromWindow();
    const wxString refusal = m_person.CheckOnOK();
    if (!refusal.empty()) {
        ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
        // The window stays open with its texts, so that the value can be corrected.
        return;
    }
    EndModal(wxID_OK);
}
