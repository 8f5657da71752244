#include "gedcom/ImportVemo.h"

#include <optional>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "core/AppCommands.h"
#include "core/DatabaseCommands.h"
#include "core/TemplateDatabase.h"
#include "core/FrameCommands.h"
#include "core/RepoRunning.h"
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

// The conversion's steps as the worker reports them: the step text and the bar go into the status block,
// which the dialog polls; a cancel request there is the person's stop request.
class StatusProgress : public OlderConversionProgress {
public:
    StatusProgress(WorkerStatus& status,
                   const std::function<void(WorkerStatus&, const wxString&, int)>& onStep)
        : m_status(status), m_onStep(onStep) {}

    bool Show(unsigned textId, int position) override {
        auto lock = m_status.Lock();
        if (textId != 0)
            m_status.m_strText = pf::LoadResourceString(textId);
        m_position = position < 0 ? m_position + 1 : position;
        m_status.m_nPercent = m_position;
        if (m_onStep)
            m_onStep(m_status, m_status.m_strText, m_position);
        return m_status.m_nStatus != WorkerStatus::kCancelRequest;
    }

    bool StopRequested() override {
        auto lock = m_status.Lock();
        return m_status.m_nStatus == WorkerStatus::kCancelRequest;
    }

private:
    WorkerStatus& m_status;
    const std::function<void(WorkerStatus&, const wxString&, int)>& m_onStep;
    int m_position = 0;
};

constexpr unsigned IDS_READING_OLDER = 33191, IDS_READING_LINE = 33192;

// The lastid of the first STT row; 0 when there is none; -1 when the file could not be read, which has
// been said in one message, or the person stopped. The catalogue of a damaged Jet file may keep its reader
// busy for the whole silence limit: the reading runs on a worker behind the progress dialog, whose Avbryt
// ends it.
int ReadLastId(const wxString& path) {
    RepoThread job;
    job.m_strText = path;
    int lastId = 0;
    std::optional<db::DbError> failure;
    RunRepoJob(job, IDS_READING_OLDER, IDS_READING_LINE, [&](RepoThread& j) {
        try {
            std::unique_ptr<pf::TableFile> file =
                pf::OpenTableFile(path, [&j] { return j.GetStatus() == WorkerStatus::kCancelRequest; });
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

void CImportVemo::OnCreated() {
    m_pStartTimer = std::make_unique<wxTimer>(this);
    m_pPollTimer = std::make_unique<wxTimer>(this);
    Bind(wxEVT_BUTTON, &CImportVemo::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &CImportVemo::OnStartTimer, this, m_pStartTimer->GetId());
    Bind(wxEVT_TIMER, &CImportVemo::OnPollTimer, this, m_pPollTimer->GetId());
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        wxCommandEvent event;
        OnCancel(event);
    });
}

bool CImportVemo::Prepare() {
    if (!CreateFromResource())
        return false;
    m_job.InitInstance();
    m_result = OlderDatabaseConversion::Result::Failed;
    Control<wxStaticText>(kIdSource)->SetLabel(m_strSourcePath);
    Control<wxStaticText>(kIdTarget)->SetLabel(m_strTargetPath);
    Control<wxStaticText>(kIdStep)->SetLabel("____");
    Control<wxGauge>(kIdProgress)->SetValue(0);
    CentreOnScreen();
    // The run starts once the dialog is on the screen.
    m_pStartTimer->StartOnce(500);
    return true;
}

int CImportVemo::ShowModal() {
    if (!Prepare())
        return wxID_CANCEL;
    return CXrcDialog::ShowModal();
}

void CImportVemo::OnCancel(wxCommandEvent&) {
    // Only a request: the run stops after the person it is converting and then ends the dialog. Made
    // before the run has started, it waits in the block for the run's first look.
    auto lock = m_job.Lock();
    if (m_job.m_nStatus != WorkerStatus::kFinished)
        m_job.m_nStatus = WorkerStatus::kCancelRequest;
}

void CImportVemo::OnStartTimer(wxTimerEvent&) {
    if (m_worker.IsStarted())
        return;
    m_worker.Start(m_job, [this](RepoThread& job) { Run(job); });
    m_pPollTimer->Start(100);
}

void CImportVemo::Run(RepoThread& job) {
    StatusProgress progress(job, m_onStep);
    OlderDatabaseConversion conversion(m_strSourcePath, m_strTargetPath, progress);
    if (!m_strDatabasePath.empty())
        conversion.WriteInto(m_strDatabasePath);
    m_result = conversion.Run();
}

void CImportVemo::OnPollTimer(wxTimerEvent&) {
    const RepoProgress::View view = RepoProgress(&m_job, "%s").Poll();
    auto* step = Control<wxStaticText>(kIdStep);
    if (!view.line.empty() && step->GetLabel() != view.line)
        step->SetLabel(view.line);
    if (view.percent)
        Control<wxGauge>(kIdProgress)->SetValue(*view.percent);
    if (!view.finished)
        return;
    m_pPollTimer->Stop();
    m_worker.Join();
    const int code = m_result == OlderDatabaseConversion::Result::Failed ? wxID_CANCEL : wxID_OK;
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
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

void RegisterOlderDatabaseCommand() {
    frame_commands::Register(40002, [] { OnImportOlderDatabase(); });
}
