/*
 * Gives the report pages their shared parts: making the window from the dialog resource, noting
 * which page was active last, and reading numbers from text fields. A page without a document gets
 * a null connection and an empty path.
 */
#include "reports/RepoAbstract.h"

#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "database/ListDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(RepoAbstract, wxPanel);

bool RepoAbstract::Create(wxWindow* parent) {
    if (!CreateFromResource(parent))
        return false;
    SetDialogFontOnChildren(this);
    OnCreated();
    return true;
}

bool RepoAbstract::OnSetActive() {
    const bool loaded = ui::PropertyPage::OnSetActive();
    if (m_pLastPage)
        *m_pLastPage = m_nPageIndex;
    return loaded;
}

bool RepoAbstract::IsShownPage() const {
    return GetSheet() && GetSheet()->GetActivePage() == this;
}

db::Connection* RepoAbstract::GetConnection() const {
    return m_pDocument ? m_pDocument->GetConnection() : nullptr;
}

wxString RepoAbstract::GetDatabasePath() const {
    return m_pDocument ? m_pDocument->GetDatabasePath() : wxString();
}

int RepoAbstract::FieldNumber(int controlId) const {
    wxString text = Control<wxTextCtrl>(controlId)->GetValue();
    text.Trim(false);
    // ToLong fails when text follows the number, so the leading part is cut out first: " 12-20"
    // gives 12, while "-x" leaves a lone "-" and gives 0.
    size_t end = text.StartsWith("-") || text.StartsWith("+") ? 1 : 0;
    while (end < text.length() && wxIsdigit(text[end]))
        ++end;
    long value = 0;
    return text.Left(end).ToLong(&value) ? static_cast<int>(value) : 0;
}

int LastReportPage(int kept) {
    return kept >= 0 && kept <= 2 ? kept : 0;
}
