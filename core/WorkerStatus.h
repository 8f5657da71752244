#pragma once
// The shared part of a worker's status block: what a worker thread and the progress dialog that waits for it
// exchange. The lock belongs to whoever starts the job; every read and write of the shared fields happens
// while it is held. The family table builder and the numbering report through this part alone, without the
// parameters of whichever job carries it.
#include <mutex>
#include <wx/string.h>

class WorkerStatus {
public:
    // The status is one signed 64-bit value: 0 or more a position to show, the two below otherwise.
    static constexpr long long kCancelRequest = -1;
    static constexpr long long kFinished = -2;

    virtual ~WorkerStatus() = default;

    // Shared fields: only under *m_pLock.
    long long m_nStatus = 0;
    int m_nPercent = 0;
    bool m_bCancelEnabled = true;
    wxString m_strText;
    wxString m_strResult;
    // Owned by the starter; outlives the block.
    std::mutex* m_pLock = nullptr;

    // One locked step each. A block without a lock (a job run without a starter) is used as it is.
    void SetStatus(long long status);
    long long GetStatus() const;
    // True when a cancel request was seen; otherwise the position becomes `position`. Testing and writing in
    // one step keeps a request made in between from being overwritten.
    bool CheckCancelAndSetPosition(long long position);
    void SetCancelEnabled(bool enabled);
    void SetText(const wxString& text);
    void SetResult(const wxString& text);
    // The progress step of a job that shows a percent: false when a cancel request was seen, otherwise the
    // percent is stored and true. Calls OnStep with an empty text first, so a test can cancel at a chosen
    // step.
    bool ReportPercent(int percent);
    // The job's last access to the block.
    void MarkFinished();

    // Called by the progress step with the lock held, before the cancel test: a starter that wants to watch
    // the steps (or to cancel at a chosen one) overrides it.
    virtual void OnStep(const wxString& text) { (void)text; }

    std::unique_lock<std::mutex> Lock() const {
        return m_pLock ? std::unique_lock<std::mutex>(*m_pLock) : std::unique_lock<std::mutex>();
    }
};

// The progress step of a long database job: writes text to the log and, with a job, answers -1 when its user
// asked to cancel; otherwise empties the job's live text, sets its percent and answers 0. The text reaches
// the log only.
int ReportJobProgress(WorkerStatus* job, const wxString& text, int percent);
