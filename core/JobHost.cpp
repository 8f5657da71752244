#include "core/JobHost.h"

JobHost::JobHost(wxEvtHandler& owner, int pollMs) : m_owner(owner), m_nPollMs(pollMs) {
    // The end is seen at once, not at the next tick. The notice is queued on the worker's own handler, so
    // one still waiting when this host goes is dropped with it.
    m_worker.SetFinishNotice([this] { Poll(); });
}

JobHost::~JobHost() {
    if (m_pTimer) {
        m_pTimer->Stop();
        m_owner.Unbind(wxEVT_TIMER, &JobHost::OnTimer, this, m_pTimer->GetId());
    }
}

bool JobHost::Start(RepoWork work) {
    if (m_bRunning)
        return false;
    // A block used before starts again; a fresh one keeps a request made before the start.
    if (m_job.m_nStatus == RepoThread::kFinished)
        m_job.InitInstance();
    if (!m_pTimer) {
        // Made at the first start: a timer needs a running wx.
        m_pTimer = std::make_unique<wxTimer>(&m_owner);
        m_owner.Bind(wxEVT_TIMER, &JobHost::OnTimer, this, m_pTimer->GetId());
    }
    m_bRunning = true;
    m_worker.Start(m_job, std::move(work));
    m_pTimer->Start(m_nPollMs);
    return true;
}

bool JobHost::RequestCancel() {
    if (!m_bRunning) {
        m_job.ForceCancel();
        return true;
    }
    return m_job.RequestCancel();
}

void JobHost::OnTimer(wxTimerEvent&) {
    Poll();
}

void JobHost::Poll() {
    if (!m_bRunning)
        return;
    const RepoProgress::View view = RepoProgress(&m_job, "%s").Poll();
    if (m_onPoll)
        m_onPoll(view);
    if (view.finished)
        Finish();
}

void JobHost::FinishNow() {
    if (!m_bRunning)
        return;
    m_worker.Join();
    if (m_onPoll)
        m_onPoll(RepoProgress(&m_job, "%s").Poll());
    Finish();
}

void JobHost::Finish() {
    if (m_pTimer)
        m_pTimer->Stop();
    m_worker.Join();
    m_bRunning = false;
    if (m_onFinished)
        m_onFinished();
}
