#pragma once
// The progress dialog of a worker job (223 "En rapport görs"): every 100 ms it copies the block's shared
// fields, shows the progress line and the percent, enables Cancel as the job says, turns Cancel into a
// cancel request and closes when the job has marked the block finished. The decisions live in
// RepoProgress, which a test drives without a display; the dialog only applies them to its controls.
#include <functional>
#include <memory>
#include <optional>
#include <wx/timer.h>

#include "core/RepoThread.h"
#include "core/XrcDialog.h"

class RepoProgress {
public:
    RepoProgress(RepoThread* job, const wxString& lineFormat) : m_pJob(job), m_strLineFormat(lineFormat) {}

    struct View {
        bool cancelEnabled = true;
        wxString line;
        // Set only for 0 to 100: other values leave the bar as it was.
        std::optional<int> percent;
        bool finished = false;
    };

    // One poll: copies the shared fields under the lock and says what to show.
    View Poll() const;
    // A cancel request, written only while the job keeps Cancel enabled and has not finished; true when it
    // was written.
    bool Cancel() const;
    // The line: with "%d" in the format, the low 32 bits of the status as a signed number and the text, in
    // this order; otherwise the text alone.
    static wxString FormatLine(const wxString& format, long long status, const wxString& text);

private:
    RepoThread* m_pJob;
    wxString m_strLineFormat;
};

class RepoRunning : public CXrcDialog {
public:
    enum { IDD = 223, IDC_PROGRESS = 1381, IDC_LINE = 1013 };

    RepoRunning(unsigned titleId, wxWindow* parent);
    ~RepoRunning() override;

    int ShowModal() override;
    // One poll applied to the controls; ends the dialog with wxID_OK once the job has finished.
    void PollProgress();

    RepoThread* m_pJob = nullptr;
    wxString m_strLineFormat = " xxx %d  %s";
    wxString m_strTitle;

private:
    void OnCreated() override;
    // Widens the line, within the screen, so that a long line is not cut.
    void FitLine(const wxString& line);
    void OnCancel(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    // Made with the window: a timer needs a running wx.
    std::unique_ptr<wxTimer> m_nTimer;
};

// How the progress dialog of one job begins: its title and line format (string-table ids; 0 keeps the
// dialog's own format) and what the block shows before the job says anything.
struct RepoJobStart {
    unsigned titleId = 0;
    unsigned lineFormatId = 0;
    bool cancelEnabled = true;
    wxString text;
    long long position = 0;
    // Above 0: the dialog is shown only when the job is still running after this many milliseconds, so that
    // a job that is mostly quick (the person-list query) does not flash a window; the user-interface thread
    // waits meanwhile, as it would have for the work itself.
    int showAfterMs = 0;
};

// The modal host of a job: a block and its lock, the worker started on its own thread, the progress dialog
// run through the user-interface door until the job has finished (the worker has it poll as soon as the job
// has ended, without waiting for its next tick), and the worker joined. While the dialog is open the
// user-interface thread serves nothing else, so the job may use the document's connection.
void RunRepoJob(const RepoJobStart& start, RepoWork work);
// The same for a run object: Run::Run(JobProgress&) is the work; the caller fills the run's inputs before and
// reads its results after.
template <class Run>
void RunRepoJob(Run& run, const RepoJobStart& start) {
    RunRepoJob(start, [&run](JobProgress& progress) { run.Run(progress); });
}
