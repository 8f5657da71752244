#pragma once
// The embedded host of a job: the job runs on a worker thread while the window that starts it stays live (a
// dialog with a progress bar of its own, a modeless window, the person list). A timer of the window polls the
// block while the job runs, and the worker has the host poll once more as soon as it has marked the block
// finished; each poll goes to the window with what to show, and once the job has finished the worker is
// joined and the window is told, so that it takes the results out of its run object. The window owns the run
// object; between the start and the end only the block is shared. A stop asked for is a request: the job
// stops at its next safe point and finishes as usual. A host that goes while its job runs asks it to stop and
// waits for it.
//
// Unlike the modal host (RunRepoJob), the user-interface thread goes on serving the person while the job
// runs: a job here never uses a connection the windows use, and reads nothing the windows may change.
#include <functional>
#include <memory>
#include <wx/event.h>
#include <wx/timer.h>

#include "core/RepoRunning.h"
#include "core/RepoThread.h"

class JobHost {
public:
    // owner: the window whose timer polls, every pollMs milliseconds.
    explicit JobHost(wxEvtHandler& owner, int pollMs = 100);
    ~JobHost();
    JobHost(const JobHost&) = delete;
    JobHost& operator=(const JobHost&) = delete;

    // Each poll: what to show. Called on the user-interface thread.
    std::function<void(const RepoProgress::View& view)> m_onPoll;
    // After the worker has been joined: the results can be read.
    std::function<void()> m_onFinished;

    // Starts the work on a worker; false while a job runs. Run::Run(JobProgress&) is the work of a run
    // object.
    bool Start(RepoWork work);
    template <class Run>
    bool StartRun(Run& run) {
        return Start([&run](JobProgress& progress) { run.Run(progress); });
    }
    // True from the start until the worker has been joined.
    bool IsRunning() const { return m_bRunning; }
    // Asks the job to stop; false while the job keeps Cancel disabled. Asked before the start, the request
    // waits in the block for the job's first look.
    bool RequestCancel();
    // One poll, as the timer makes it: for a caller that serves no events meanwhile.
    void Poll();
    // Waits for the running job and ends it now as a poll would. Only for a job that asks the person
    // nothing: its questions would go to the user-interface thread, which waits here.
    void FinishNow();
    // The block, for a window that shows more of it.
    const RepoThread& Status() const { return m_job; }

private:
    void OnTimer(wxTimerEvent& event);
    void Finish();

    wxEvtHandler& m_owner;
    const int m_nPollMs;
    bool m_bRunning = false;
    RepoThread m_job;
    RepoWorker m_worker;  // after the block: it waits for the worker before the block goes
    std::unique_ptr<wxTimer> m_pTimer;
};
