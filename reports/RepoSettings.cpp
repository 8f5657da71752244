/*
 * Joins the controls of the settings page to m_options, which holds the content and writes the
 * store. OnCreated binds the events to handlers that pass each change on; a new type or group
 * redraws the whole page through ShowPage, while the other handlers touch at most the cell or
 * field concerned. TransferDataToWindow runs Fill before ShowPage, because ShowPage takes the
 * lists and the stylesheet from what Fill left in m_options.
 */
#include "reports/RepoSettings.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "platform/StringTable.h"

namespace {

// The notice text, then the three marks. The last three are starting widths, since ShowPage fits
// those columns to their headings.
const int kColumnWidths[4] = {130, 60, 60, 60};

}  // namespace

// Adds up the right edges until one lies beyond x; an edge belongs to the next column. With widths
// 130, 60, 60, 60, x = 129 gives 0, 130 gives 1, 309 gives 3 and 310 gives -1.
int ColumnAt(int x, const std::vector<int>& widths) {
    if (x < 0)
        return -1;
    int right = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        right += widths[i];
        if (x < right)
            return static_cast<int>(i);
    }
    return -1;
}

wxWindow& ListRowsWindow(wxListCtrl& list) {
    // The generic list has two children, neither with a class of its own: the header, known by its name,
    // and the rows.
    for (wxWindow* child : list.GetChildren())
        if (child->GetName() != "wxlistctrlcolumntitles")
            return *child;
    return list;
}

RepoSettings::RepoSettings(CListDoc* document, int pageIndex, CDataPerson* /*proband*/,
                           const ReportEnvironment& environment)
    : RepoAbstract(document, pageIndex, IDD), m_options(environment.settings, environment.language) {}

wxString RepoSettings::GetCaption() const {
    return wxString::FromUTF8("Inställningar");
}

void RepoSettings::OnCreated() {
    Control<wxComboBox>(IDC_TYPE)->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelchangeType(); });
    Control<wxComboBox>(IDC_GROUP)->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelchangeGroup(); });
    wxListCtrl* list = Control<wxListCtrl>(IDC_NOTICES);
    ListRowsWindow(*list).Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        OnClickNotices(event.GetPosition());
        // Lets the list handle the click too; without it the row would not be selected.
        event.Skip();
    });
    for (const RepoOptions::Option& option : RepoOptions::kOptions) {
        // Copied by value into the handler, which runs long after the loop has ended.
        const int id = option.controlId;
        Control<wxCheckBox>(id)->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnOption(id); });
    }
    Control<wxTextCtrl>(IDC_STYLESHEET)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeStylesheet(); });
    Control<wxButton>(IDC_CHOOSE_STYLESHEET)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OnChooseStylesheet();
    });
    Control<wxButton>(IDC_EDIT_STYLESHEET)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OnEditStylesheet();
    });
}

bool RepoSettings::TransferDataToWindow() {
    m_options.Fill();
    ShowPage();
    return true;
}

void RepoSettings::ShowPage() {
    wxComboBox* types = Control<wxComboBox>(IDC_TYPE);
    types->Clear();
    for (const RepoOptions::UnitType& type : m_options.m_types)
        types->Append(type.text);
    if (m_options.m_nType >= 0)
        types->SetSelection(m_options.m_nType);

    wxComboBox* groups = Control<wxComboBox>(IDC_GROUP);
    groups->Clear();
    for (const wxString& group : m_options.m_groups)
        groups->Append(group);
    // Fill leaves the index at 0 even when the store has no groups, so it is checked against the
    // count before it is selected.
    if (m_options.m_nGroupIndex >= 0 && m_options.m_nGroupIndex < static_cast<int>(groups->GetCount()))
        groups->SetSelection(m_options.m_nGroupIndex);
    groups->SetFocus();

    wxListCtrl* list = Control<wxListCtrl>(IDC_NOTICES);
    // Removes the columns as well as the rows, so both are built again below.
    list->ClearAll();
    // The four headings are read by adding the column to the first id, so their string ids must
    // stay consecutive, 32948 to 32951.
    for (int column = 0; column < 4; ++column)
        list->InsertColumn(column, pf::LoadResourceString(IDS_NOTICE_COLUMN_FIRST + column),
                           wxLIST_FORMAT_LEFT, kColumnWidths[column]);
    // The marks' columns as wide as their headings ("Huvudperson" is wider than its marks), in any font.
    for (int column = 1; column < 4; ++column)
        list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    // Rows go in by the order of m_notices, so a list row is also the index ClickNotice expects;
    // sorting the list would break that.
    for (size_t row = 0; row < m_options.m_notices.size(); ++row) {
        const RepoOptions::NoticeRow& cells = m_options.m_notices[row];
        const long item = list->InsertItem(static_cast<long>(row), cells[0]);
        for (int column = 1; column < 4; ++column)
            list->SetItem(item, column, cells[column]);
    }

    wxTextCtrl* stylesheet = Control<wxTextCtrl>(IDC_STYLESHEET);
    // ChangeValue sends no text event. SetValue would, and OnChangeStylesheet would then store the
    // shown text as if typed whenever editing is on.
    stylesheet->ChangeValue(m_options.m_strStylesheet);
    stylesheet->SetEditable(m_options.m_bEditStylesheet);

    for (const RepoOptions::Option& option : RepoOptions::kOptions)
        Control<wxCheckBox>(option.controlId)->SetValue(m_options.GetOption(option.controlId));
}

void RepoSettings::OnSelchangeType() {
    m_options.ChooseType(Control<wxComboBox>(IDC_TYPE)->GetSelection());
    ShowPage();
}

void RepoSettings::OnSelchangeGroup() {
    m_options.ChooseGroup(Control<wxComboBox>(IDC_GROUP)->GetSelection());
    ShowPage();
}

void RepoSettings::OnClickNotices(const wxPoint& point) {
    wxListCtrl* list = Control<wxListCtrl>(IDC_NOTICES);
    int flags = 0;
    const long row = list->HitTest(point, flags);
    if (row < 0 || !(flags & wxLIST_HITTEST_ONITEM))
        return;
    // Read at each click, as the widths follow the headings and the font.
    std::vector<int> widths;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        widths.push_back(list->GetColumnWidth(column));
    // The widths count from the list's unscrolled left edge, the click from the visible one.
    // Scrolled 40 to the right, a click at 100 lies at 140, past a first column of 130 and so in
    // the second.
    const int x = list->CalcUnscrolledPosition(point).x;
    const int column = ColumnAt(x, widths);
    // True comes back for columns 1 to 3 alone, so a column of -1 never reaches the indexing.
    // Updating one cell spares the list a rebuild.
    if (m_options.ClickNotice(static_cast<int>(row), column))
        list->SetItem(row, column, m_options.m_notices[row][column]);
}

void RepoSettings::OnOption(int controlId) {
    m_options.SetOption(controlId, Control<wxCheckBox>(controlId)->GetValue());
}

void RepoSettings::OnChooseStylesheet() {
    // Ends typing in the control; RepoOptions::ChooseStylesheet clears the matching flag, and the
    // two must change together.
    Control<wxTextCtrl>(IDC_STYLESHEET)->SetEditable(false);
    m_options.ChooseStylesheet();
    Control<wxTextCtrl>(IDC_STYLESHEET)->ChangeValue(m_options.m_strStylesheet);
}

void RepoSettings::OnEditStylesheet() {
    // The flag has to be set along with the control: without it ChangeStylesheet would drop what
    // is typed.
    m_options.EditStylesheet();
    wxTextCtrl* stylesheet = Control<wxTextCtrl>(IDC_STYLESHEET);
    stylesheet->SetEditable(true);
    stylesheet->SetFocus();
}

void RepoSettings::OnChangeStylesheet() {
    m_options.ChangeStylesheet(Control<wxTextCtrl>(IDC_STYLESHEET)->GetValue());
}
