#pragma once
// A dialog whose job runs on a worker thread while the dialog stays open (the GEDCOM import and export, the
// older database's conversion): its progress bar is fed from the job's block by a timer (JobHost), "Avbryt"
// or closing the window during the run only asks the run to stop, and the dialog ends once the worker has
// stopped and been joined. Run holds the run's inputs and results; Run::Run(JobProgress&) is the work. The
// dialog fills the inputs before the worker starts and reads the results after the join.
//
// The run starts with the start button, or, for a dialog without one, when the dialog calls StartRun itself;
// there a stop asked for before the start waits for the run's first look, and the run ends the dialog.
#include <wx/button.h>
#include <wx/gauge.h>

#include "core/JobHost.h"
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
    // True from the start until the worker has been joined.
    bool IsRunning() const { return m_host.IsRunning(); }

protected:
    // startButton 0: the dialog starts the run itself (StartRun).
    CWorkerDialog(unsigned resourceId, int startButton, int progressBar)
        : CXrcDialog(resourceId), m_startButton(startButton), m_progressBar(progressBar) {
        m_host.m_onPoll = [this](const RepoProgress::View& view) { ShowProgress(view); };
        m_host.m_onFinished = [this] { Finish(TakeResults()); };
    }

    // Whether the run may start now.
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

    void StartRun() {
        if (m_host.IsRunning() || !CanStart())
            return;
        if (m_startButton) {
            Control<wxGauge>(m_progressBar)->Show();
            Control<wxButton>(m_startButton)->Disable();
        }
        ReadInput();
        // The bar and the status line take room the dialog was fitted without: grown to hold them, so the
        // sizer need not squeeze the buttons into empty strips.
        wxSize size = GetSize();
        Fit();
        size.IncTo(GetSize());
        SetSize(size);
        Layout();
        m_host.Start([this](JobProgress& progress) { RunJob(progress); });
    }
    // The work as the worker runs it: the run's own. A test may put a progress of its own between the run and
    // the block, to hold the job at a chosen point.
    virtual void RunJob(JobProgress& progress) { m_run.Run(progress); }

    Run m_run;

private:
    void OnCreated() override {
        if (m_startButton)
            Bind(
                wxEVT_BUTTON, [this](wxCommandEvent&) { StartRun(); }, m_startButton);
        Bind(wxEVT_BUTTON, &CWorkerDialog::OnCancel, this, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            wxCommandEvent event;
            OnCancel(event);
        });
    }

    void OnCancel(wxCommandEvent&) {
        // During a run the dialog stays open until the worker has stopped and said so.
        if (m_host.IsRunning() || !m_startButton)
            m_host.RequestCancel();
        else
            Finish(wxID_CANCEL);
    }

    void Finish(int code) {
        if (IsModal())
            EndModal(code);
        else
            SetReturnCode(code);
    }

    const int m_startButton, m_progressBar;
    JobHost m_host{*this};  // after the run: it waits for the worker before the run goes
};
