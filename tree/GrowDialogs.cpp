/*
 * Runs the three dialogs that ask for the settings of a growing command. Each writes its members
 * to the controls in TransferDataToWindow and reads them back in TransferDataFromWindow, where a
 * refused generation count returns false before the remaining controls are read. The third dialog
 * also offers recent persons: PrepareRecentPersons turns the stored entries into list lines, and
 * on OK TakeChoice uses ParseRecentPerson to turn the chosen line back into a database document
 * and a unit id.
 */
#include "tree/GrowDialogs.h"

#include <set>
#include <climits>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "core/ProgramValues.h"
#include "database/ListDoc.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"
#include "tree/DefinitionPages.h"
#include "tree/TreeServices.h"

namespace {

const unsigned kIdsEnterInteger = 61712;  // "Enter an integer."
const unsigned kIdsEnterBetween = 61714;  // "Enter an integer between %1 and %2."

const unsigned kAncestorsDialog = 134;
const int kAncestorGenerations = 1001, kStradonitz = 1003, kHager = 1004;
const unsigned kDescendantsDialog = 135;
const int kDescendantGenerations = 1005, kWithSpouses = 1006, kFromLeft = 1201;
// Shared by the ancestor and descendant dialogs, which both have a slider with this id.
const int kSpacing = 1525;
const unsigned kAncGenerationDialog = 157;
const int kRecentList = 1122, kGenerations = 1086;

// The count of an edit; after a refusal the edit has the focus with its text selected, and the dialog
// stays open.
bool TakeCount(wxTextCtrl* edit, int lowest, int highest, int* value) {
    if (TakeGenerationCount(edit->GetValue(), lowest, highest, value))
        return true;
    edit->SetFocus();
    edit->SelectAll();
    return false;
}

}  // namespace

// Passing a highest below the lowest, such as 0 and -1, switches the range check off, so any whole
// number passes, negative ones too. With 1 and 99, a typed 120 is refused with both bounds in the
// message. The value is written only on success, so a refusal leaves the caller's number alone.
bool TakeGenerationCount(const wxString& text, int lowest, int highest, int* value) {
    int number = 0;
    if (!ParseWholeInt(text, &number)) {
        ui::Message(pf::LoadResourceString(kIdsEnterInteger), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    if (highest >= lowest && (number < lowest || number > highest)) {
        wxString message = pf::LoadResourceString(kIdsEnterBetween);
        message.Replace("%1", wxString::Format("%d", lowest));
        message.Replace("%2", wxString::Format("%d", highest));
        ui::Message(message, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    *value = number;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Förfäder

CDlgAncestors::CDlgAncestors() : CXrcDialog(kAncestorsDialog) {}

void CDlgAncestors::OnCreated() {
    // Records a real click, which TransferDataFromWindow needs to tell a choice from a button that
    // merely appears selected.
    for (const int id : {kStradonitz, kHager})
        Control<wxRadioButton>(id)->Bind(wxEVT_RADIOBUTTON,
                                         [this](wxCommandEvent&) { m_bNumberingChosen = true; });
    Fit();
    CentreOnScreen();
}

bool CDlgAncestors::TransferDataToWindow() {
    Control<wxTextCtrl>(kAncestorGenerations)->ChangeValue(wxString::Format("%d", m_nGenerations));
    if (m_nNumbering == 0 || m_nNumbering == 1)
        Control<wxRadioButton>(m_nNumbering == 0 ? kStradonitz : kHager)->SetValue(true);
    Control<wxSlider>(kSpacing)->SetValue(m_nSpacing);
    // Cleared last, so that filling the controls cannot count as a choice by the user.
    m_bNumberingChosen = false;
    return true;
}

bool CDlgAncestors::TransferDataFromWindow() {
    // Read into a local first; a refused text leaves all the members as they were.
    int generations = 0;
    if (!TakeCount(Control<wxTextCtrl>(kAncestorGenerations), 0, -1, &generations))
        return false;
    m_nGenerations = generations;
    // When the caller passed -1 and nobody clicked, the buttons are not read and -1 stays, even if
    // one of them looks selected.
    if (m_bNumberingChosen || m_nNumbering == 0 || m_nNumbering == 1)
        m_nNumbering = Control<wxRadioButton>(kStradonitz)->GetValue() ? 0
                       : Control<wxRadioButton>(kHager)->GetValue()    ? 1
                                                                       : -1;
    m_nSpacing = Control<wxSlider>(kSpacing)->GetValue();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Hämta ättlingar

CDlgDescendants::CDlgDescendants() : CXrcDialog(kDescendantsDialog) {}

void CDlgDescendants::OnCreated() {
    Fit();
    CentreOnScreen();
}

bool CDlgDescendants::TransferDataToWindow() {
    Control<wxTextCtrl>(kDescendantGenerations)->ChangeValue(wxString::Format("%d", m_nGenerations));
    Control<wxCheckBox>(kWithSpouses)->SetValue(m_bWithSpouses != 0);
    Control<wxCheckBox>(kFromLeft)->SetValue(m_bFromLeft != 0);
    Control<wxSlider>(kSpacing)->SetValue(m_nSpacing);
    return true;
}

bool CDlgDescendants::TransferDataFromWindow() {
    int generations = 0;
    // Unlike in the other two dialogs the count is bounded here, and 0 is refused.
    if (!TakeCount(Control<wxTextCtrl>(kDescendantGenerations), 1, 99, &generations))
        return false;
    m_nGenerations = generations;
    m_bWithSpouses = Control<wxCheckBox>(kWithSpouses)->GetValue();
    m_bFromLeft = Control<wxCheckBox>(kFromLeft)->GetValue();
    m_nSpacing = Control<wxSlider>(kSpacing)->GetValue();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Bilda antavle

std::vector<RecentPersonLine> PrepareRecentPersons(std::list<wxString>& recent,
                                                   const std::vector<wxString>& openTitles) {
    std::vector<RecentPersonLine> lines;
    std::set<wxString> seen;
    for (auto it = recent.begin(); it != recent.end();) {
        // For an entry "T\t12\tN" the last tab is at 4: "T\t12" is the key for duplicates, "N" the
        // text shown and "T" the title. The key is compared with regard to case, the title
        // without.
        const int lastTab = it->Find('\t', true);
        // A malformed entry is dropped before its key is taken, because the second test does not
        // run then. erase gives the next entry, so the loop must not step on here as well.
        if (lastTab < 1 || !seen.insert(it->Left(lastTab)).second) {
            it = recent.erase(it);
            continue;
        }
        const wxString title = it->BeforeFirst('\t');
        for (const wxString& open : openTitles) {
            if (open.CmpNoCase(title) == 0) {
                lines.push_back({it->Mid(lastTab + 1), *it});
                // One match is enough; two open databases with the same title must not give the
                // entry two lines.
                break;
            }
        }
        ++it;
    }
    return lines;
}

// "T\t12\tN" gives the title "T" and the unit id 12. Both outputs are written only when everything
// has been accepted.
bool ParseRecentPerson(const wxString& entry, wxString* title, int* unitId) {
    const int firstTab = entry.Find('\t');
    if (entry.empty() || entry.Find('\t', true) < 1)
        return false;
    const wxString rest = entry.Mid(firstTab + 1);
    if (rest.Find('\t') == wxNOT_FOUND)
        return false;
    const wxString number = rest.BeforeFirst('\t');
    long value = 0;
    // A long can be wider than an int, so the range is checked before the cast below.
    if (number.empty() || !number.ToLong(&value, 10) || value < INT_MIN || value > INT_MAX)
        return false;
    *title = entry.Left(firstTab);
    *unitId = static_cast<int>(value);
    return true;
}

// Without a parent no window is made here; SetLines and TakeChoice work on the members alone and
// can still be used.
CAncGeneration::CAncGeneration(wxWindow* parent) : CXrcDialog(kAncGenerationDialog) {
    if (parent)
        CreateFromResource(parent);
}

std::vector<CListDoc*> CAncGeneration::OpenDatabases() {
    return OpenDatabaseDocuments();
}

void CAncGeneration::OnCreated() {
    // OK goes through OnOK so that the chosen line is taken before the dialog closes; a double
    // click on a line does the same.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Control<wxListBox>(kRecentList)->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    SetDialogFontOnControls(&kRecentList, sizeof kRecentList, this);
    Fit();
    CentreOnScreen();
}

bool CAncGeneration::TransferDataToWindow() {
    m_nSelection = -1;
    std::vector<wxString> titles;
    for (CListDoc* database : OpenDatabases())
        titles.push_back(database->GetDatabaseTitle().Upper());
    // This prunes the application's own list, not a copy. When there is no such list, the lines
    // already held are shown.
    if (std::list<wxString>* recent = RecentPersons())
        m_lines = PrepareRecentPersons(*recent, titles);
    auto* list = Control<wxListBox>(kRecentList);
    list->Clear();
    // The order must stay that of m_lines, because TakeChoice uses the list index to look up the
    // entry there.
    for (const RecentPersonLine& line : m_lines)
        list->Append(line.text);
    // The first line is preselected but m_nSelection stays -1 until OK, which then takes that line
    // if the user picked no other.
    if (!m_lines.empty())
        list->SetSelection(0);
    Control<wxTextCtrl>(kGenerations)->ChangeValue(wxString::Format("%d", m_nGenerations));
    return true;
}

bool CAncGeneration::TransferDataFromWindow() {
    return TakeCount(Control<wxTextCtrl>(kGenerations), 0, -1, &m_nGenerations);
}

void CAncGeneration::TakeChoice(int selection, const std::vector<CListDoc*>& openDatabases) {
    m_nSelection = selection;
    if (m_nSelection >= 0) {
        wxString title;
        int unitId = -1;
        // An index past the end or an entry that cannot be read counts as no choice, and the block
        // further down then resets the id and the document.
        if (m_nSelection >= static_cast<int>(m_lines.size()) ||
            !ParseRecentPerson(m_lines[m_nSelection].entry, &title, &unitId)) {
            m_nSelection = -1;
        } else {
            // Stays null when no open database has the title, while the unit id is still set, so a
            // caller must check the document before using the id. The first matching title wins.
            m_pDatabaseDoc = nullptr;
            for (CListDoc* database : openDatabases)
                if (database->GetDatabaseTitle().CmpNoCase(title) == 0) {
                    m_pDatabaseDoc = database;
                    break;
                }
            m_nUnitId = unitId;
        }
    }
    if (m_nSelection == -1) {
        m_nUnitId = -1;
        m_pDatabaseDoc = nullptr;
    }
}

void CAncGeneration::OnOK() {
    // The choice is stored even if the count is refused afterwards; the next OK works it out again
    // from the list.
    TakeChoice(Control<wxListBox>(kRecentList)->GetSelection(), OpenDatabases());
    if (Validate() && TransferDataFromWindow())
        EndModal(wxID_OK);
}
