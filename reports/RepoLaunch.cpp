/*
 * Works out which report kinds suit the proband and takes a chosen report from the page's values
 * to a finished run. Activate sets the flags that KindAllowed reads, and LoadViews fills the
 * vector that Start indexes with the chosen entry. Start passes a series of gates: the table
 * range, the stylesheet, the output file and the kind; a return at one of them means that no
 * report is run. Database errors caught here are shown to the user and not passed on.
 */
#include "reports/RepoLaunch.h"

#include <unordered_set>
#include <wx/filename.h>

#include "core/DataPerson.h"
#include "core/RepoRunning.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/ZFileDialog.h"
#include "core/ZNotepad.h"
#include "family/NumberedTables.h"
#include "family/RelationTags.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"
#include "platform/xslt/Xslt.h"
#include "reports/ReportRun.h"
#include "reports/XmlReports.h"

// The proband is held by reference, so Activate and Start see its current state and it must
// outlive this object. The path and the environment are copies, and the connection is a plain
// pointer that is not released here.
RepoLaunch::RepoLaunch(db::Connection* connection, const wxString& databasePath, CDataPerson& proband,
                       const ReportEnvironment& environment)
    : m_pConnection(connection),
      m_strDatabasePath(databasePath),
      m_proband(proband),
      m_environment(environment) {}

bool RepoLaunch::Activate() {
    if (!m_pConnection)
        return false;
    // The walk works on locals, and the members are set only after it has succeeded, so a database
    // error cannot leave a new first table beside an old last one.
    int first = -1, last = -1;
    try {
        // A chain of tables is a read per table: one read transaction spares each its own lock.
        const db::ReadTransaction reading(*m_pConnection);
        NumberedTables tables(*m_pConnection);
        first = tables.FirstTableOf(m_proband.UnitId);
        if (first >= 0) {
            last = first;
            std::unordered_set<int> met{first};
            // Follows the chain until there is no further table or one comes back. Tables 5, 9, 14
            // and then 0 give 14 as the last; 5, 9 and then 5 again stop at 9, because 5 is
            // already in met.
            for (int next = tables.HighestChildTable(last); next > 0 && met.insert(next).second;
                 next = tables.HighestChildTable(last))
                last = next;
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
    m_nFirstTable = first;
    m_nLastTable = last;
    m_bDescendants = first >= 0;
    m_bPersonKinds = family::IsPersonTag(m_proband.Tag);
    m_bRegister = !m_bPersonKinds;
    return true;
}

bool RepoLaunch::KindAllowed(int kind) const {
    switch (kind) {
        case kDescendantReport:
            return m_bDescendants;
        case kFatherLineReport:
        case kAncestorReport:
            return m_bPersonKinds;
        case kRegisterReport:
            return m_bRegister;
        case kListReport:
            return true;
        default:
            return false;
    }
}

bool RepoLaunch::KindOffered(int kind) const {
    return KindAllowed(kind) && ReportRun::HasBuilder(kind);
}

void RepoLaunch::LoadViews() {
    // The empty entry takes index 0, so the views that are read start at index 1, also in the
    // combo that is filled from this vector.
    m_views.assign(1, ViewListEntry{});
    m_nViewEntry = -1;
    if (!m_pConnection)
        return;
    try {
        for (const ViewListEntry& view : ReadViewList(*m_pConnection)) {
            // The size before push_back is the index this view is about to get: a view 0 read as
            // the third row becomes entry 3. Only the first such row is taken.
            if (view.viewId == 0 && m_nViewEntry < 0)
                m_nViewEntry = static_cast<int>(m_views.size());
            m_views.push_back(view);
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void RepoLaunch::Start(const Choice& choice) {
    // A range whose tables are gone (a rebuild of the family tables that could not keep them) would give an
    // empty page without a word.
    if (choice.kind == kDescendantReport && m_pConnection) {
        try {
            if (NumberedTables(*m_pConnection).CountTablesBetween(choice.firstTable, choice.lastTable) == 0) {
                ui::Message(wxString::Format(wxString::FromUTF8("Familjetabellerna har inga tabeller %d-%d. "
                                                                "Numrera ättlingstabellerna på nytt under "
                                                                "Rapporter; ingen rapport har skrivits."),
                                             choice.firstTable, choice.lastTable),
                            ui::Buttons::Ok, ui::Icon::Warning);
                return;
            }
        } catch (const db::DbError& e) {
            ShowComError(e);
            return;
        }
    }
    XmlSettings* settings = m_environment.settings;
    // Without a settings object or a transformation the report is saved as plain xml, and the
    // stylesheet step is skipped.
    const wxString setting = settings ? settings->GetString("reportformat", "transformation") : wxString();
    wxString extension = "xml";
    wxString filter = pf::LoadResourceString(IDS_XML_FILTER);
    bool base64 = false;
    if (!setting.empty()) {
        // An address elsewhere is refused here, before anything is asked or fetched.
        const wxString stylesheet = XmlReports::StylesheetPath(setting, m_environment.programFolder);
        if (stylesheet.empty())
            return;
        extension = "html";
        // The stylesheet decides the file type through its variables: an ext of "doc" makes the
        // dialog offer *.doc, while a missing or empty one leaves html. Only the exact value "yes"
        // turns base64 on.
        const auto wishes =
            pf::ReadStylesheetVariables(stylesheet, {"ext", "base64"}, {m_environment.programFolder});
        if (const auto ext = wishes.find("ext"); ext != wishes.end() && !ext->second.empty())
            extension = ext->second;
        if (const auto wrap = wishes.find("base64"); wrap != wishes.end())
            base64 = wrap->second == "yes";
        filter = wxString::Format(pf::LoadResourceString(IDS_REPORT_FILTER), extension, extension);
    }

    ZFileDialog dialog(false, extension, wxString(),
                       ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt, filter);
    if (dialog.DoModal() != wxID_OK)
        return;

    ReportRun run;
    run.m_nKind = choice.kind;
    // m_nStart and m_nLimit change meaning with the kind: first and last table for descendants, a
    // number of generations in the limit for ancestors, and a view id in the start for the list.
    switch (choice.kind) {
        case kDescendantReport:
            run.m_nStart = choice.firstTable;
            run.m_nLimit = choice.lastTable;
            break;
        case kAncestorReport:
            run.m_nLimit = choice.generations;
            break;
        case kFatherLineReport:
        case kRegisterReport:
            break;
        case kListReport:
            // The range check also catches the combo's -1 for no selection. The result -1 must
            // stay apart from 0, which is the empty entry and means every unit.
            run.m_nStart = choice.viewEntry >= 0 && choice.viewEntry < static_cast<int>(m_views.size())
                               ? m_views[choice.viewEntry].viewId
                               : -1;
            break;
        default:
            ui::Message(pf::LoadResourceString(IDS_NO_REPORT_CHOSEN), ui::Buttons::Ok, ui::Icon::Warning);
            return;
    }
    run.m_pConnection = m_pConnection;
    run.m_strDatabasePath = m_strDatabasePath;
    run.m_environment = m_environment;
    run.m_proband = m_proband;
    run.m_strPath = dialog.GetPathName();
    run.m_bBase64 = base64;

    RepoJobStart start;
    start.titleId = IDS_REPORT_TITLE;
    start.lineFormatId = IDS_REPORT_LINE;
    // The start value is shown until the worker says more; a negative one (no person set chosen) would
    // read as a cancel request.
    start.position = std::max(run.m_nStart, 0);
    // The worker uses run, which lives in this function, and its result is read on the next line,
    // so this call has to last until the worker has finished.
    RunRepoJob(run, start);
    if (run.m_strResult.empty())
        return;
    ZNotepad notepad;
    notepad.m_strText = run.m_strResult;
    notepad.DoModal();
}
