/*
 * Runs an SQL command from the page's edit and shows the text the run returns. The page keeps no
 * state between runs: a new SqlConsole takes the connection, view, checkbox and character set as
 * they stand at the press.
 */
#include "maintenance/AuxSQL.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "core/ZFileDialog.h"
#include "maintenance/SqlConsole.h"
#include "platform/StringTable.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxSQL, CAuxAbstract);

namespace {

constexpr unsigned IDS_SQL_FILTER = 32978;  // "SQL filer (*.sql)|*.sql|Alla filer (*.*)|*.*||"

}  // namespace

wxString CAuxSQL::GetCaption() const {
    return "Utför SQL -kommando";
}

void CAuxSQL::OnCreated() {
    Control<wxButton>(IDC_EXECUTE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExecute(); });
    Control<wxButton>(IDC_LOAD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadCommand(); });
}

void CAuxSQL::OnExecute() {
    db::Connection* connection = GetConnection();
    wxTextCtrl* result = Control<wxTextCtrl>(IDC_RESULT);
    // Clearing comes before the connection test, so without a connection the page shows an empty
    // result, not the answer to an earlier command.
    result->Clear();
    if (!connection)
        return;
    SqlConsole console(*connection);
    console.m_nViewId = m_view.m_nViewId;
    console.m_bEmptyViewFirst = Control<wxCheckBox>(IDC_EMPTY_VIEW)->GetValue();
    console.m_nTextCharset = TextCharset();
    result->ChangeValue(console.Execute(Control<wxTextCtrl>(IDC_COMMAND)->GetValue()));
    // A select into a person set may have made the set: it is offered before the combo is opened.
    RefreshViews();
}

void CAuxSQL::OnLoadCommand() {
    ZFileDialog dialog(true, "sql", wxString(), ZFileDialog::kFileMustExist | ZFileDialog::kHideReadOnly,
                       pf::LoadResourceString(IDS_SQL_FILTER));
    if (dialog.DoModal() != wxID_OK)
        return;
    wxString text;
    // The edit changes only when the load succeeds; a cancelled or failed load keeps the command
    // already typed.
    if (SqlConsole::LoadCommandFile(dialog.GetPathName(), text))
        Control<wxTextCtrl>(IDC_COMMAND)->ChangeValue(text);
}
