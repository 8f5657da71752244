/*
 * Carries status, percent and texts between a job and its starter, with the cancel test and the
 * write that follows it made under one hold of the lock.
 */
#include "core/WorkerStatus.h"

#include "core/Log.h"

void WorkerStatus::SetStatus(long long status) {
    auto lock = Lock();
    m_nStatus = status;
}

long long WorkerStatus::GetStatus() const {
    auto lock = Lock();
    return m_nStatus;
}

bool WorkerStatus::CheckCancelAndSetPosition(long long position) {
    auto lock = Lock();
    // kFinished (-2) stops the worker here just as kCancelRequest (-1) does, and neither is
    // overwritten.
    if (m_nStatus < 0)
        return true;
    m_nStatus = position;
    return false;
}

void WorkerStatus::SetCancelEnabled(bool enabled) {
    auto lock = Lock();
    m_bCancelEnabled = enabled;
}

void WorkerStatus::SetText(const wxString& text) {
    auto lock = Lock();
    m_strText = text;
}

bool WorkerStatus::ReportPercent(int percent) {
    auto lock = Lock();
    // The lock is held and std::mutex is not recursive, so an override must set m_nStatus itself
    // instead of calling SetStatus.
    OnStep(wxString());
    if (m_nStatus == kCancelRequest)
        return false;
    m_nPercent = percent;
    return true;
}

void WorkerStatus::SetResult(const wxString& text) {
    auto lock = Lock();
    m_strResult = text;
}

void WorkerStatus::MarkFinished() {
    auto lock = Lock();
    m_nStatus = kFinished;
}

int ReportJobProgress(WorkerStatus* job, const wxString& text, int percent) {
    Log(text, true);
    if (!job)
        return 0;
    auto lock = job->Lock();
    job->OnStep(text);
    if (job->m_nStatus == WorkerStatus::kCancelRequest)
        return -1;
    job->m_strText.clear();
    job->m_nPercent = percent;
    return 0;
}
