#include "reports/PersonPage.h"

#include "core/DocumentInterfaces.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/XmlSettings.h"
#include "core/ZNotepad.h"
#include "reports/RepoLaunch.h"
#include "reports/ReportRun.h"

void ShowPersonPage(DatabaseDocument& database, const wxString& path, int unitId) {
    if (XmlSettings* settings = AppSettings())
        settings->SelectActiveGroup();
    // On the report worker, as the reports run: a stylesheet may take as long as it likes, and Avbryt and
    // the bounds of a stylesheet's run stop it.
    ReportRun run;
    run.m_nKind = kPersonPage;
    run.m_nStart = unitId;
    run.m_pConnection = database.GetConnection();
    run.m_strDatabasePath = database.GetDatabasePath();
    run.m_environment = ApplicationReportEnvironment();
    run.m_strPath = path;
    RepoJobStart start;
    start.titleId = IDS_REPORT_TITLE;
    start.lineFormatId = IDS_REPORT_LINE;
    start.position = unitId;
    RunRepoJob(run, start);
    if (run.m_strResult.empty())
        return;
    ZNotepad notepad;
    notepad.m_strText = run.m_strResult;
    notepad.DoModal();
}
