#include "gedcom/ImportVemo.h"

#include <optional>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "core/AppCommands.h"
#include "core/DatabaseCommands.h"
#include "core/RepoRunning.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "core/ZFileDialog.h"
#include "platform/StringTable.h"
#include "platform/TableFile.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr int kIdSource = 1075, kIdTarget = 1076, kIdStep = 1079, kIdProgress = 1078;
constexpr unsigned IDS_OLDER_FILTER = 32971;
constexpr unsigned IDS_DATABASE_FILTER = 32972;
const char kOlderFolderKey[] = "Mdb";
const char kDatabaseFolderKey[] = "Gdb";

constexpr unsigned IDS_READING_OLDER = 33522, IDS_READING_LINE = 33523;

// The lastid of the first STT row; 0 when there is none; -1 when the file could not be read, which has
// been said in one message, or the person stopped. The catalogue of a damaged Jet file may keep its reader
// busy for the whole silence limit: the reading runs as a job behind the progress dialog, whose Avbryt
// ends it.
int ReadLastId(const wxString& path) {
    RepoJobStart start;
    start.titleId = IDS_READING_OLDER;
    start.lineFormatId = IDS_READING_LINE;
    start.text = path;
    int lastId = 0;
    std::optional<db::DbError> failure;
    RunRepoJob(start, [&](JobProgress& job) {
        try {
            std::unique_ptr<pf::TableFile> file =
                pf::OpenTableFile(path, [&job] { return job.CancelRequested(); });
            auto stt = file->Read("STT", {"lastid"});
            pf::TableRow row;
            if (stt->Next(row))
                lastId = static_cast<int>(row[0].Int());
        } catch (const db::DbError& e) {
            failure = e;
        }
    });
    if (!failure)
        return lastId;
    const wxString refusal = OlderFileRefusal(*failure, path);
    if (!refusal.empty())
        ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Error);
    return -1;
}

}  // namespace

void OlderConversionRun::Run(JobProgress& progress) {
    OlderDatabaseConversion conversion(m_strSourcePath, m_strTargetPath, &progress);
    if (!m_strDatabasePath.empty())
        conversion.WriteInto(m_strDatabasePath);
    m_result = conversion.Run();
}

CImportVemo::CImportVemo() : CWorkerDialog(IDD, 0, kIdProgress) {}

bool CImportVemo::Prepare() {
    if (!CreateFromResource())
        return false;
    Control<wxStaticText>(kIdSource)->SetLabel(m_strSourcePath);
    Control<wxStaticText>(kIdTarget)->SetLabel(m_strTargetPath);
    Control<wxStaticText>(kIdStep)->SetLabel("____");
    Control<wxGauge>(kIdProgress)->SetValue(0);
    CentreOnScreen();
    // The run starts once the dialog is on the screen.
    if (!m_pStartTimer) {
        m_pStartTimer = std::make_unique<wxTimer>(this);
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { StartRun(); }, m_pStartTimer->GetId());
    }
    m_pStartTimer->StartOnce(500);
    return true;
}

void CImportVemo::ReadInput() {
    m_run.m_strTargetPath = m_strTargetPath;
    m_run.m_strDatabasePath = m_strDatabasePath;
    m_run.m_strSourcePath = m_strSourcePath;
}

void CImportVemo::ShowProgress(const RepoProgress::View& view) {
    auto* step = Control<wxStaticText>(kIdStep);
    if (!view.line.empty() && step->GetLabel() != view.line)
        step->SetLabel(view.line);
    CWorkerDialog::ShowProgress(view);
}

int CImportVemo::TakeResults() {
    return m_run.m_result == OlderDatabaseConversion::Result::Failed ? wxID_CANCEL : wxID_OK;
}

void OnImportOlderDatabase() {
    ZFileDialog open(true, "mdb", {}, ZFileDialog::kHideReadOnly, pf::LoadResourceString(IDS_OLDER_FILTER));
    if (open.DoModalInPreviousFolder(kOlderFolderKey) != wxID_OK)
        return;
    const wxString olderPath = open.GetPathName();

    const int lastId = ReadLastId(olderPath);
    if (lastId < 0)
        return;
    if (lastId == 0) {
        ui::Message("Empty database");
        return;
    }

    wxFileName proposed(olderPath);
    proposed.SetExt("plb");
    ZFileDialog save(false, "plb", proposed.GetFullName(),
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                     pf::LoadResourceString(IDS_DATABASE_FILTER));
    save.m_request.folder = proposed.GetPath();
    if (save.DoModalInPreviousFolder(kDatabaseFolderKey) != wxID_OK)
        return;
    wxString dbPath = save.GetPathName();
    if (wxFileName(dbPath).GetExt().empty() && save.GetFilterIndex() == 0)
        dbPath += ".plb";
    // The conversion fills a database under a temporary name beside the target, which takes the target's
    // place once a run has converted something worth opening (a stop after the persons keeps what was
    // converted); a failure leaves an existing file as it was.
    NewDatabaseFile file(dbPath);
    if (!CreateNewDatabase(file))
        return;
    CImportVemo dialog;
    dialog.m_strTargetPath = dbPath;
    dialog.m_strDatabasePath = file.GetPath();
    dialog.m_strSourcePath = olderPath;
    if (ui::Get().RunModal(dialog, "ImportVemo") != wxID_OK)
        return;
    if (!file.Commit()) {
        ui::Message(wxString::Format(L"Databasen %s kunde inte sparas.\n%s", dbPath, file.GetErrorText()),
                    ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    OpenApplicationFile(dbPath);
}

FrameCommand OlderDatabaseCommand() {
    return {40002, [] { OnImportOlderDatabase(); }, {}};
}
