#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/ProgramChoices.h"
#include "core/RepoRunning.h"
#include "core/TypeTable.h"
#include "database/CriteriaDialog.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "database/PersonListQuery.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_QUERY_TITLE = 33520;  // the progress dialog of the list's query
constexpr unsigned IDS_QUERY_LINE = 33521;   // its line: the persons read so far
// Most queries end sooner: the dialog, with its Avbryt, is for a long one.
constexpr int kShowQueryAfterMs = 500;

}  // namespace

bool CListDoc::RefreshPersonList(bool firstTime) {
    XmlSettings* settings = AppSettings();
    if (firstTime) {
        // Kept criteria with a bound that no longer reads (typed in another date setting) are shown first.
        if (m_criteria.LoadCriteria(settings, m_strDatabasePath) == 0 ||
            !m_criteria.DateBoundsRead(ProgramChoices::Current().dateFormat))
            CCriteriaDialog::Run(m_criteria, m_pConnection.get());
    } else if (CCriteriaDialog::Run(m_criteria, m_pConnection.get()) != wxID_OK) {
        return false;
    }
    m_criteria.SaveCriteria(settings, m_strDatabasePath);

    if (!GetFirstView()) {
        ui::Message("List not available", ui::Buttons::Ok);
        return false;
    }
    QueryPersons();
    return true;
}

void CListDoc::QueryPersons() {
    PersonRows rows;
    if (m_pConnection) {
        PersonListQuery run;
        // A database in memory has no file for a second connection: the job takes the document's.
        const wxString file = m_pConnection->GetPath();
        if (file.empty() || file == ":memory:")
            run.m_pShared = m_pConnection.get();
        else
            run.m_strDatabasePath = file;
        const ProgramChoices choices = ProgramChoices::Current();
        run.m_strCollationLanguage = GetReportLanguage();
        run.m_criteria = m_criteria;
        run.m_bShowGroups = choices.showGroupsOnList;
        run.m_nDateFormat = choices.dateFormat;
        RepoJobStart start;
        start.titleId = IDS_QUERY_TITLE;
        start.lineFormatId = IDS_QUERY_LINE;
        start.showAfterMs = kShowQueryAfterMs;
        RunRepoJob(run, start);
        // Avbryt, or a file that would not open: the list goes on showing the rows it has.
        if (!run.HasNewRows())
            return;
        rows = std::move(run.m_rows);
    }
    // The views still hold the old rows: they are told in the same step, before anything else can draw.
    ClearPersons();
    m_personsById = std::move(rows.byId);
    m_personsInOrder = std::move(rows.inOrder);
    m_nMaxUnitId = rows.maxUnitId;
    // Only new rows stand in the query's order: after Avbryt the hand-added rows are still at the end.
    m_bInQueryOrder = 1;
    PersonRowsReplacedHint hint;
    UpdateAllViews(nullptr, &hint);
}
