#include "core/RepoThread.h"

#include <exception>
#include <wx/app.h>
#include <wx/event.h>

#include "core/Log.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

void RepoThread::InitInstance() {
    auto lock = Lock();
    m_nPercent = 0;
    m_nStatus = 0;
    m_nLastPosition = 0;
    m_strText.clear();
}

void RepoThread::SetText(const wxString& text) {
    auto lock = Lock();
    m_strText = text;
}

void RepoThread::SetPercent(int percent) {
    auto lock = Lock();
    m_nPercent = percent;
}

void RepoThread::SetPosition(long long position) {
    auto lock = Lock();
    // Testing and writing in one step keeps a request made in between from being overwritten.
    if (m_nStatus >= 0)
        m_nStatus = position;
}

void RepoThread::SetCancelEnabled(bool enabled) {
    auto lock = Lock();
    m_bCancelEnabled = enabled;
}

bool RepoThread::CancelRequested() {
    auto lock = Lock();
    return m_nStatus == kCancelRequest;
}

bool RepoThread::RequestCancel() {
    auto lock = Lock();
    // A request over a finished mark would keep the window waiting for a job that has already ended.
    if (!m_bCancelEnabled || m_nStatus == kFinished)
        return false;
    if (m_nStatus >= 0)
        m_nLastPosition = m_nStatus;
    m_nStatus = kCancelRequest;
    return true;
}

void RepoThread::ForceCancel() {
    auto lock = Lock();
    if (m_nStatus >= 0)
        m_nLastPosition = m_nStatus;
    if (m_nStatus != kFinished)
        m_nStatus = kCancelRequest;
}

void RepoThread::MarkFinished() {
    auto lock = Lock();
    if (m_nStatus >= 0)
        m_nLastPosition = m_nStatus;
    m_nStatus = kFinished;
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

void RunWorker(RepoThread* job, const RepoWork& work) {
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

std::thread StartRepoWorker(RepoThread* job, RepoWork work) {
    return std::thread(RunWorker, job, std::move(work));
}

RepoWorker::RepoWorker() = default;

RepoWorker::~RepoWorker() {
    if (m_thread.joinable() && m_pJob)
        m_pJob->ForceCancel();
    Join();
}

void RepoWorker::Start(RepoThread& job, RepoWork work) {
    Join();
    m_pJob = &job;
    job.m_pLock = &m_lock;
    // Made here, before the worker that uses it starts; a notice queued by an earlier run only polls again.
    if (!m_pEvents && wxTheApp)
        m_pEvents = std::make_unique<wxEvtHandler>();
    m_thread = std::thread([this, &job, work = std::move(work)] {
        RunWorker(&job, work);
        Finished();
    });
}

void RepoWorker::Finished() {
    // The block is marked finished: what is woken here sees it so.
    m_finished.notify_all();
    if (!m_pEvents)
        return;
    try {
        m_pEvents->CallAfter([this] {
            // A copy: the notice may end what owns this object.
            const std::function<void()> notice = m_notice;
            if (notice)
                notice();
        });
    } catch (...) {
        // The window's next tick sees the end all the same.
    }
}

bool RepoWorker::WaitFinished(std::chrono::milliseconds timeout) {
    if (!m_pJob)
        return true;
    std::unique_lock<std::mutex> lock(m_lock);
    return m_finished.wait_for(lock, timeout, [this] { return m_pJob->m_nStatus == RepoThread::kFinished; });
}

void RepoWorker::Join() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_pJob)
        m_pJob->m_pLock = nullptr;
    m_pJob = nullptr;
}
