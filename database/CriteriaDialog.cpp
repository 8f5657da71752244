/*
 * Moves person-list criteria between a CDlgCriteria and the controls of its dialog.
 * TransferDataToWindow fills the lists and then the fields, and TransferDataFromWindow reads them
 * back after the date bounds have been accepted. The list handlers bound in OnCreated write the
 * chosen set and group ids straight into the criteria, so the read-back leaves those two lists
 * out. The notice and unit lists instead depend on vectors that run parallel to their rows,
 * rebuilt at each fill. Plain texts and check boxes go through tables that pair a control id with
 * a member.
 */
#include "database/CriteriaDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "core/ProgramChoices.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {

// Filling, reading and clearing all loop over this table, so a new plain text field needs only a
// row here and its control in the dialog.
const struct {
    int id;
    wxString CDlgCriteria::*member;
} kTexts[] = {{1090, &CDlgCriteria::m_strGivenname}, {1089, &CDlgCriteria::m_strSurname},
              {1088, &CDlgCriteria::m_strMaxRows},   {1161, &CDlgCriteria::m_strPlace},
              {1094, &CDlgCriteria::m_strIdFrom},    {1093, &CDlgCriteria::m_strIdTo},
              {1142, &CDlgCriteria::m_strTextSearch}};

// The members are ints, not bools: any non-zero value shows as ticked, and reading back stores 1
// or 0.
const struct {
    int id;
    int CDlgCriteria::*member;
} kChecks[] = {{1106, &CDlgCriteria::m_bMainPersonsOnly},
               {1201, &CDlgCriteria::m_bAllNameNotices},
               {1513, &CDlgCriteria::m_bIsMissing}};

// The fields of the date bounds, in the order of CDlgCriteria::DateBound.
const int kDates[CDlgCriteria::kDateBounds] = {1095, 1096, 1097, 1098, 1399, 1400};

// The escape character 0 switches off wxSplit's default backslash escape, so a backslash in a
// table line stays ordinary text.
wxArrayString Fields(const wxString& line) {
    return wxSplit(line, '\t', 0);
}

// A line with too few columns gives an empty text instead of an index out of range.
wxString Field(const wxArrayString& fields, size_t i) {
    return i < fields.size() ? fields[i] : wxString();
}

}  // namespace

void CCriteriaDialog::OnCreated() {
    Bind(wxEVT_BUTTON, &CCriteriaDialog::OnFromStart, this, 1084);
    // Each row carries its database id as client data, put there by FillChoice. The handler holds
    // a reference to the criteria's own member, so the member follows the list as soon as the user
    // chooses a row.
    auto keepChosenId = [this](int controlId, int& chosenId) {
        auto* choice = Control<wxChoice>(controlId);
        choice->Bind(wxEVT_CHOICE, [choice, &chosenId](wxCommandEvent&) {
            chosenId =
                static_cast<int>(reinterpret_cast<wxIntPtr>(choice->GetClientData(choice->GetSelection())));
        });
    };
    keepChosenId(1134, m_criteria.m_nViewId);
    keepChosenId(1092, m_criteria.m_nGroupId);
    Fit();
    CentreOnScreen();
}

int CCriteriaDialog::Run(CDlgCriteria& criteria, db::Connection* connection) {
    CCriteriaDialog dialog(criteria, connection);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(IDD)));
}

// Rebuilds one list as an empty row with id 0 followed by the entries that read returns, and
// selects the row whose id is selectedId. Without a connection, or when the read fails, only the
// empty row is there. The parameter is in and out: it is set to 0 when its id is not found.
void CCriteriaDialog::FillChoice(int controlId, ChoiceRead read, int& selectedId) {
    auto* choice = Control<wxChoice>(controlId);
    choice->Clear();
    choice->Append(wxString(), reinterpret_cast<void*>(wxIntPtr(0)));
    int selection = 0;
    if (m_pConnection) {
        try {
            for (const CDlgCriteria::Choice& entry : read(*m_pConnection)) {
                const int row = choice->Append(entry.name, reinterpret_cast<void*>(wxIntPtr(entry.id)));
                if (entry.id == selectedId)
                    selection = row;
            }
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    // Row 0 means no choice. Clearing the id keeps the criteria in step with the list: an id whose
    // set or group has been deleted would otherwise still be searched for while the list shows an
    // empty row.
    if (selection == 0)
        selectedId = 0;
    choice->SetSelection(selection);
}

bool CCriteriaDialog::TransferDataToWindow() {
    m_criteria.m_nTagSelection = -1;
    FillChoice(1134, &CDlgCriteria::SetChoices, m_criteria.m_nViewId);
    FillChoice(1092, &CDlgCriteria::GroupChoices, m_criteria.m_nGroupId);
    auto* sex = Control<wxChoice>(1178);
    sex->Clear();
    sex->Append(wxString());
    sex->Append(LoadResourceString(40033));
    sex->Append(LoadResourceString(40034));
    // The row order is fixed here and relied on when reading back: 0 for either sex, 1 for "M", 2
    // for "F".
    sex->SetSelection(m_criteria.m_strSex == "M" ? 1 : m_criteria.m_strSex == "F" ? 2 : 0);

    // A test may show the dialog without an application object: no tags then.
    const wxArrayString& tags = GetTypeDefinitionLines();
    const int dateFormat = ProgramChoices::Current().dateFormat;
    m_noticeLines.assign(1, -1);
    m_unitTags.assign(1, wxString());
    auto* notice = Control<wxChoice>(1263);
    notice->Clear();
    notice->Append(LoadResourceString(32901));
    int noticeSelection = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        const wxArrayString f = Fields(tags[i]);
        // Column 0 names the kind of line, column 1 holds the tag, column 2 must be "INDI" for a
        // notice to be listed, and column 5 is the text shown.
        if (Field(f, 0).CmpNoCase("notices") != 0 || Field(f, 2).CmpNoCase("INDI") != 0)
            continue;
        const int row = notice->Append(Field(f, 5));
        m_noticeLines.push_back(static_cast<int>(i));
        // The empty test keeps a line without a tag from being selected when no tag is asked for.
        if (!m_criteria.m_strExistsTag.empty() && Field(f, 1) == m_criteria.m_strExistsTag)
            noticeSelection = row;
    }
    notice->SetSelection(noticeSelection);

    auto* unit = Control<wxChoice>(1397);
    unit->Clear();
    unit->Append(LoadResourceString(32959));
    int unitSelection = 0;
    for (const wxString& line : tags) {
        const wxArrayString f = Fields(line);
        if (Field(f, 0).CmpNoCase("units") != 0)
            continue;
        const int row = unit->Append(Field(f, 5));
        m_unitTags.push_back(Field(f, 1));
        if (!m_criteria.m_strUnitTag.empty() && Field(f, 1) == m_criteria.m_strUnitTag)
            unitSelection = row;
    }
    // A tag that is no longer in the table is dropped, so that the criteria match the first row
    // now shown.
    if (unitSelection == 0)
        m_criteria.m_strUnitTag.clear();
    unit->SetSelection(unitSelection);

    // ChangeValue is used for the texts because, unlike SetValue, it sends no text event.
    const CDlgCriteria::DateBoundTexts bounds = m_criteria.ShownDateBounds(dateFormat);
    for (int b = 0; b < CDlgCriteria::kDateBounds; ++b)
        Control<wxTextCtrl>(kDates[b])->ChangeValue(bounds[b]);
    for (const auto& t : kTexts)
        Control<wxTextCtrl>(t.id)->ChangeValue(m_criteria.*t.member);
    for (const auto& c : kChecks)
        Control<wxCheckBox>(c.id)->SetValue(m_criteria.*c.member != 0);
    return true;
}

bool CCriteriaDialog::TransferDataFromWindow() {
    // A bound that does not read keeps the dialog open with every criterion as it was: searched without it,
    // the list would hold persons outside what was asked for.
    CDlgCriteria::DateBoundTexts typed;
    // The bounds are taken before any other field is stored, since a refusal must return with
    // nothing else changed.
    for (int b = 0; b < CDlgCriteria::kDateBounds; ++b)
        typed[b] = Control<wxTextCtrl>(kDates[b])->GetValue();
    int refused = 0;
    // An empty text means that all bounds were accepted. Otherwise refused is the index of the
    // failing bound, which through kDates also finds the control that gets the focus.
    if (const wxString refusal =
            m_criteria.TakeDateBounds(typed, ProgramChoices::Current().dateFormat, refused);
        !refusal.empty()) {
        ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
        Control<wxTextCtrl>(kDates[refused])->SetFocus();
        return false;
    }
    for (const auto& t : kTexts)
        m_criteria.*t.member = Control<wxTextCtrl>(t.id)->GetValue();
    for (const auto& c : kChecks)
        m_criteria.*c.member = Control<wxCheckBox>(c.id)->GetValue() ? 1 : 0;
    const int noticeRow = Control<wxChoice>(1263)->GetSelection();
    m_criteria.m_strExistsTag.clear();
    const wxArrayString& tags = GetTypeDefinitionLines();
    // Row 0 and "no selection" (-1) both leave the tag empty. The line number is checked against
    // the table again because the table is fetched anew here and not kept from the filling.
    if (noticeRow > 0 && static_cast<size_t>(noticeRow) < m_noticeLines.size() &&
        static_cast<size_t>(m_noticeLines[noticeRow]) < tags.size())
        m_criteria.m_strExistsTag = Field(Fields(tags[m_noticeLines[noticeRow]]), 1);
    const int unitRow = Control<wxChoice>(1397)->GetSelection();
    m_criteria.m_strUnitTag =
        unitRow > 0 && static_cast<size_t>(unitRow) < m_unitTags.size() ? m_unitTags[unitRow] : wxString();
    const int sexRow = Control<wxChoice>(1178)->GetSelection();
    m_criteria.m_strSex = sexRow == 1 ? "M" : sexRow == 2 ? "F" : "";
    return true;
}

// Empties the controls and puts each list on its first row, without closing the dialog.
void CCriteriaDialog::OnFromStart(wxCommandEvent&) {
    for (const auto& t : kTexts)
        Control<wxTextCtrl>(t.id)->Clear();
    for (int id : kDates)
        Control<wxTextCtrl>(id)->Clear();
    for (const auto& c : kChecks)
        Control<wxCheckBox>(c.id)->SetValue(false);
    for (int id : {1134, 1092, 1397, 1263, 1178})
        Control<wxChoice>(id)->SetSelection(0);
    // SetSelection sends no choice event, so the handlers from OnCreated do not run and the two
    // ids must be reset here by hand.
    m_criteria.m_nViewId = m_criteria.m_nGroupId = 0;
    m_criteria.m_strUnitTag.clear();
    m_criteria.m_strExistsTag.clear();
    m_criteria.m_strSex.clear();
}
