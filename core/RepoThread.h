#pragma once
// The status block of a long job that runs on a worker thread while the user-interface thread goes on serving
// events in a window that polls the block: the progress dialog RepoRunning, or a window with a progress bar
// of its own (core/JobHost.h). The job sees the block only as its JobProgress; its inputs and results live in
// a run object of its own, which the starter fills before the worker starts and reads after it has been
// joined. In between only the shared fields below change, always under the starter's lock.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <wx/string.h>

#include "core/JobProgress.h"

class RepoThread : public JobProgress {
public:
    // The status is one signed 64-bit value: 0 or more a position to show, the two below otherwise.
    static constexpr long long kCancelRequest = -1;
    static constexpr long long kFinished = -2;

    // Percent 0, status 0, live text emptied: a block used again starts as a new one.
    void InitInstance();

    // Shared fields: only under *m_pLock. A starter sets their first values before the worker starts.
    long long m_nStatus = 0;
    // The position the status held before a cancel request or the finished mark replaced it: the progress
    // line goes on showing it.
    long long m_nLastPosition = 0;
    int m_nPercent = 0;
    bool m_bCancelEnabled = true;
    wxString m_strText;
    // Owned by the starter; outlives the worker. A block without a lock (a job run where it is started) is
    // used as it is.
    std::mutex* m_pLock = nullptr;

    // The job's side, one locked step each.
    void SetText(const wxString& text) override;
    void SetPercent(int percent) override;
    void SetPosition(long long position) override;
    void SetCancelEnabled(bool enabled) override;
    bool CancelRequested() override;

    // The starter's side: a cancel request, written only while the job keeps Cancel enabled and has not
    // finished; true when it was written.
    bool RequestCancel();
    // The same request whatever the job says of Cancel: a starter that goes away.
    void ForceCancel();
    // The job's last access to the block.
    void MarkFinished();

    std::unique_lock<std::mutex> Lock() const {
        return m_pLock ? std::unique_lock<std::mutex>(*m_pLock) : std::unique_lock<std::mutex>();
    }
};

// The work of a job: the run object's Run, given the block as its progress.
using RepoWork = std::function<void(JobProgress&)>;

// Starts work on a thread of its own. Whatever way the work ends, the block is marked finished as the
// worker's last access to it; an exception is shown to the person first (the window that polls is still open
// then, so the user-interface thread can show it) and never ends the program. The starter joins the thread
// before it deletes the block.
std::thread StartRepoWorker(RepoThread* job, RepoWork work);

class wxEvtHandler;

// The lock and the thread of one job, for a starter that goes on serving events while the job runs: Start
// gives the block the lock and starts the worker; once a poll has seen the block finished, Join waits for the
// thread and takes the lock back, and the results can be read. A worker still running when this object goes
// is asked to cancel and waited for.
//
// The window that polls the block need not wait for its next tick to see the end: right after the worker has
// marked the block finished, it queues a call of the finish notice on the user-interface thread's event
// loop, and wakes a thread waiting in WaitFinished.
class RepoWorker {
public:
    RepoWorker();
    ~RepoWorker();
    RepoWorker(const RepoWorker&) = delete;
    RepoWorker& operator=(const RepoWorker&) = delete;

    void Start(RepoThread& job, RepoWork work);
    bool IsStarted() const { return m_thread.joinable(); }
    void Join();
    // Waits until the worker has marked the block finished, at most that long; true once it has, and also
    // when no job was started.
    bool WaitFinished(std::chrono::milliseconds timeout);
    // What the user-interface thread does once the worker has marked the block finished: a poll of the
    // window that shows the job. Set, called and cleared on that thread only; a notice still queued when
    // this object goes is dropped with it. Without a running wx there is no notice.
    void SetFinishNotice(std::function<void()> notice) { m_notice = std::move(notice); }

private:
    void Finished();

    std::mutex m_lock;
    std::condition_variable m_finished;
    std::thread m_thread;
    RepoThread* m_pJob = nullptr;
    std::function<void()> m_notice;
    // Where the worker queues the notice; made by a Start on a running wx, gone only after the join.
    std::unique_ptr<wxEvtHandler> m_pEvents;
};

// Message shown when a worker stops on an unexpected exception; %s is the exception's text.
constexpr unsigned IDS_WORKER_FAILED = 33190;
