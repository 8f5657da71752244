/*
 * Turns register candidates from the database into numbered, tab-separated lines. The button
 * handler gets a path and passes it with the page's settings to the writer, which checks the
 * target, reads the candidates, and only then opens the file. Each row is filtered and its name
 * cleaned before it is numbered and written. The counts reach the handler's closing message only
 * if the file closes without error.
 */
#include "maintenance/AuxVRK.h"

#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>

#include "core/Utilities.h"
#include "core/ZZTextIO.h"
#include "family/UnitReads.h"
#include "maintenance/ExportTarget.h"
#include "platform/db/Connection.h"
#include "platform/text/LineEnds.h"
#include "platform/ui/UserInterface.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxVRK, CAuxAbstract);

namespace {

constexpr unsigned kIdsRegisterHeader = 32909;

// Removes the first part that opens with `open` and is closed by a later `close`, with the blanks before it.
void RemoveEnclosed(wxString& text, wxUniChar open, wxUniChar close) {
    const size_t start = text.find(open);
    if (start == wxString::npos)
        return;
    // The search starts after the opening mark, because for nicknames both marks are the same
    // quote character and the first would otherwise match itself. An unclosed mark leaves the text
    // as it is.
    const size_t end = text.find(close, start + 1);
    if (end == wxString::npos)
        return;
    size_t from = start;
    while (from > 0 && text[from - 1] == ' ')
        --from;
    // Taking the blanks before the mark keeps single spacing: in "Anna (Annie) Maria" start is 5,
    // end 11 and from 4, so 8 characters go and "Anna Maria" remains.
    text.erase(from, end + 1 - from);
}

void ShowFileError(const wxString& path, const wxString& error) {
    ui::Message(wxString::Format("%s\n%s", path, error), ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

wxString CleanGivenNames(const wxString& givenname) {
    wxString text = givenname;
    const size_t mark = text.find('*');
    if (mark != wxString::npos)
        text.erase(mark, 1);
    RemoveEnclosed(text, '(', ')');
    RemoveEnclosed(text, '"', '"');
    return text;
}

bool WritePopulationRegister(db::Connection& connection, const wxString& path, bool withDead, int viewId,
                             int charset, TabbedFileCount* count) {
    if (!AcceptExportTarget(path))
        return false;
    std::vector<UnitReads::RegisterCandidate> rows;
    try {
        // The rows are read in full before the file is opened, so a database error returns with no
        // output begun.
        rows = UnitReads(connection).RegisterCandidates(withDead, viewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    ZZTextIO file;
    if (!file.OpenWrite(path, charset)) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    file.WriteLine(LoadResourceString(kIdsRegisterHeader));
    TabbedFileCount written;
    for (const UnitReads::RegisterCandidate& row : rows) {
        // A death date as a bare year 1969 sorts before "1969..." texts: only deaths after 1969 pass.
        if (!row.lastDate.empty() && row.lastDate.compare("1969") <= 0)
            continue;
        // Cleaning comes before the empty test: a given name that is only "(Kalle)" becomes empty,
        // and the row is skipped without being counted as left out.
        const wxString given = CleanGivenNames(row.givenname);
        // A first date from a christening is no birth date the register could confirm.
        if (!row.firstTag.IsSameAs("BIRT", false) || row.surname.empty() || given.empty())
            continue;
        const wxString family =
            row.prefix.empty() ? row.surname : wxString::Format("%s %s", row.prefix, row.surname);
        const wxString name = wxString::Format("%s, %s", family, given);
        // Rows dropped here are counted, unlike those filtered above, since they qualify for the
        // file and only their text keeps them out.
        if (pf::text::HasLineEnd(row.userRefn) || pf::text::HasLineEnd(row.firstDate) ||
            pf::text::HasLineEnd(row.lastDate) || pf::text::HasLineEnd(name)) {
            ++written.leftOut;
            continue;
        }
        // The number grows only when a line is written, so the numbering runs from 1 without gaps
        // past skipped rows.
        file.WriteLine(wxString::Format("%d\t%s\t%s\t%s\t%s", ++written.written,
                                        QuoteTabbedCell(row.userRefn), QuoteTabbedCell(row.firstDate),
                                        QuoteTabbedCell(row.lastDate), QuoteTabbedCell(name)));
    }
    const int unconverted = file.GetUnconvertedCount();
    // Success is decided by the close, not by the writes; on failure the caller's count stays
    // untouched.
    if (!file.Close()) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    if (unconverted > 0)
        ui::Message(wxString::Format("%d bad characters in file %s", unconverted, path));
    if (count)
        *count = written;
    return true;
}

wxString CAuxVRK::GetCaption() const {
    return wxString::FromUTF8("Skapa fil för befolkningsregistret");
}

void CAuxVRK::OnCreated() {
    Control<wxButton>(IDC_CREATE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreateFile(); });
}

void CAuxVRK::OnCreateFile() {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    const wxString path = ChooseTextFile(true);
    if (path.empty())
        return;
    const bool withDead = Control<wxCheckBox>(IDC_WITH_DEAD)->GetValue();
    TabbedFileCount count;
    bool written = false;
    {
        // The inner block ends the wait cursor before the closing message is shown.
        ui::WaitCursor wait;
        written =
            WritePopulationRegister(*connection, path, withDead, m_view.m_nViewId, TextCharset(), &count);
    }
    if (!written)
        return;
    ui::Message(WrittenFileText(path, count, "personer", "namnet, id-koden eller ett datum"));
}
