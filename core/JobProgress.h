#pragma once
// What a long job says while it runs, and how it hears that the person wants it to stop. Every engine that
// can run long takes one: the imports and the export, the backup and the restore, the family tables and their
// numbering, the person-list query. A host that runs the job on a worker thread hands it the status block its
// window polls (core/RepoThread.h); a test hands it one that records the steps or asks to stop at a chosen
// one; a caller whom nobody watches hands it none (null).
#include <wx/string.h>

class JobProgress {
public:
    virtual ~JobProgress() = default;

    // The line that says what the job does now.
    virtual void SetText(const wxString& text) = 0;
    // How far the job has come, 0 to 100; a value outside leaves the bar as it is.
    virtual void SetPercent(int percent) = 0;
    // A count the progress line shows where its format has "%d" (the table being made, the rows read). A stop
    // asked for is never overwritten by it.
    virtual void SetPosition(long long position) = 0;
    // Whether the person may ask to stop now: a phase that cannot stop half way turns it off.
    virtual void SetCancelEnabled(bool enabled) = 0;
    // True once the person has asked the job to stop; the job stops at its next safe point.
    virtual bool CancelRequested() = 0;

    // The step of a job that shows a percent: false when the person has asked to stop, otherwise the percent
    // is shown and true.
    bool Step(int percent) {
        if (CancelRequested())
            return false;
        SetPercent(percent);
        return true;
    }
};

// A stop looked for at every step of a long loop (every entry of a table of a couple married thousands of
// times): once the person has asked, it answers true without asking again, and the loop's caller reads
// `Stopped()` to leave out what a finished run would write. A job of none (null) never stops.
class StopLatch {
public:
    explicit StopLatch(JobProgress* progress) : m_pProgress(progress) {}
    bool operator()() {
        m_bStopped = m_bStopped || (m_pProgress && m_pProgress->CancelRequested());
        return m_bStopped;
    }
    bool Stopped() const { return m_bStopped; }

private:
    JobProgress* m_pProgress;
    bool m_bStopped = false;
};

// The progress step of the family tables' build: writes text to the log and, with a job, answers -1 when its
// user asked to cancel; otherwise empties the job's live text, sets its percent and answers 0. The text
// reaches the log only.
int ReportJobProgress(JobProgress* job, const wxString& text, int percent);
