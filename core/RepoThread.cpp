#include "core/RepoThread.h"

#include <exception>

#include "core/Log.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

wxIMPLEMENT_DYNAMIC_CLASS(RepoThread, wxObject);

bool RepoThread::InitInstance() {
    auto lock = Lock();
    m_nPercent = 0;
    m_nStatus = 0;
    m_strText.clear();
    return true;
}

namespace {

void ShowWorkerFailure(const wxString& reason) {
    wxString format = pf::LoadResourceString(IDS_WORKER_FAILED);
    if (format.empty() || !format.Contains("%s"))
        format = wxString::FromUTF8("Arbetet avbröts av ett oväntat fel:\n%s");
    const wxString text = wxString::Format(format, reason);
    Log(text, true);
    ui::Message(text, ui::Buttons::Ok, ui::Icon::Error);
}

void RunWorker(RepoThread* job, const std::function<void(RepoThread&)>& work) {
    if (!job)
        return;
    struct FinishGuard {
        RepoThread* job;
        ~FinishGuard() { job->MarkFinished(); }
    } guard{job};
    try {
        work(*job);
    } catch (const std::exception& e) {
        ShowWorkerFailure(wxString::FromUTF8(e.what()));
    } catch (...) {
        ShowWorkerFailure("?");
    }
}

}  // namespace

std::thread StartRepoWorker(RepoThread* job, std::function<void(RepoThread&)> work) {
    return std::thread(RunWorker, job, std::move(work));
}

RepoWorker::~RepoWorker() {
    if (m_thread.joinable() && m_pJob) {
        auto lock = m_pJob->Lock();
        if (m_pJob->m_nStatus != WorkerStatus::kFinished)
            m_pJob->m_nStatus = WorkerStatus::kCancelRequest;
    }
    Join();
}

void RepoWorker::Start(RepoThread& job, std::function<void(RepoThread&)> work) {
    Join();
    m_pJob = &job;
    job.m_pLock = &m_lock;
    m_thread = StartRepoWorker(&job, std::move(work));
}

void RepoWorker::Join() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_pJob)
        m_pJob->m_pLock = nullptr;
    m_pJob = nullptr;
}
