#pragma once
// What the GEDCOM import and export dialogs share: their run goes on a worker thread while the dialog stays
// open, a timer polls the job's status block every 100 ms for the progress bar, "Avbryt" or closing the
// window during the run only asks the run to stop, and the dialog ends once the worker has stopped and been
// joined. Run holds the run's inputs and results; Run::Run(WorkerStatus&) is the work. The dialog fills the
// inputs before the worker starts and reads the results after the join; in between only the block is shared.
#include <memory>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "core/XrcDialog.h"

template <class Run>
class CWorkerDialog : public CXrcDialog {
public:
    // Loads the window and fills it; ShowModal does it first.
    virtual bool Prepare() = 0;
    int ShowModal() override {
        if (!Prepare())
            return wxID_CANCEL;
        return CXrcDialog::ShowModal();
    }
    // True from the start button until the worker has been joined.
    bool IsRunning() const { return m_running; }

protected:
    CWorkerDialog(unsigned resourceId, int startButton, int progressBar)
        : CXrcDialog(resourceId), m_startButton(startButton), m_progressBar(progressBar) {}

    // Whether the start button may start a run now.
    virtual bool CanStart() const { return true; }
    // At the start: the choices of the controls into m_run.
    virtual void ReadInput() = 0;
    // Each poll of the status block: the percent on the progress bar.
    virtual void ShowProgress(const RepoProgress::View& view) {
        if (view.percent)
            Control<wxGauge>(m_progressBar)->SetValue(*view.percent);
    }
    // After the join: the results out of m_run, and the dialog's end code.
    virtual int TakeResults() = 0;

    Run m_run;
    bool m_running = false;

private:
    void OnCreated() override {
        m_pTimer = std::make_unique<wxTimer>(this);
        Bind(wxEVT_BUTTON, &CWorkerDialog::OnStart, this, m_startButton);
        Bind(wxEVT_BUTTON, &CWorkerDialog::OnCancel, this, wxID_CANCEL);
        Bind(wxEVT_TIMER, &CWorkerDialog::OnTimer, this, m_pTimer->GetId());
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            wxCommandEvent event;
            OnCancel(event);
        });
    }

    void OnStart(wxCommandEvent&) {
        if (m_running || !CanStart())
            return;
        m_running = true;
        Control<wxGauge>(m_progressBar)->Show();
        Control<wxButton>(m_startButton)->Disable();
        ReadInput();
        Layout();
        m_job.InitInstance();
        m_worker.Start(m_job, [this](RepoThread& job) { m_run.Run(job); });
        m_pTimer->Start(100);
    }

    void OnCancel(wxCommandEvent&) {
        // During a run the dialog stays open until the worker has stopped and said so.
        if (m_running)
            RepoProgress(&m_job, wxString()).Cancel();
        else
            Finish(wxID_CANCEL);
    }

    void OnTimer(wxTimerEvent&) {
        if (!m_running)
            return;
        const RepoProgress::View view = RepoProgress(&m_job, "%s").Poll();
        ShowProgress(view);
        if (!view.finished)
            return;
        m_pTimer->Stop();
        m_worker.Join();
        m_running = false;
        Finish(TakeResults());
    }

    void Finish(int code) {
        if (IsModal())
            EndModal(code);
        else
            SetReturnCode(code);
    }

    const int m_startButton, m_progressBar;
    RepoThread m_job;
    RepoWorker m_worker;  // after the block and the run: it waits for the worker before they go
    std::unique_ptr<wxTimer> m_pTimer;
};
