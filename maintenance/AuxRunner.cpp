#include "maintenance/AuxRunner.h"

#include <wx/button.h>
#include <wx/gauge.h>

#include "core/DialogFont.h"
#include "core/RepoRunning.h"
#include "core/Utilities.h"
#include "maintenance/AuxOrderThread.h"
#include "platform/ui/UserInterface.h"

CAuxRunner::CAuxRunner(wxWindow* parent) : CXrcDialog(IDD) {
    (void)parent;  // the window is made in CreateFromResource, without a parent as the sheet's commands do
}

CAuxRunner::~CAuxRunner() {
    if (m_nTimer)
        m_nTimer->Stop();
}

void CAuxRunner::OnCreated() {
    m_nTimer = std::make_unique<wxTimer>(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { PollJob(); }, m_nTimer->GetId());
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RequestCancel(); }, wxID_CANCEL);
    // The run ends the dialog, nothing else: the close box, Escape and Enter are swallowed.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (!event.CanVeto())
            event.Skip();
        else
            event.Veto();
    });
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key != WXK_ESCAPE && key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
            event.Skip();
    });
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    SetDialogFontOnChildren(this);
    Fit();
    CentreOnScreen();
}

int CAuxRunner::ShowModal() {
    if (!CreateFromResource() || !m_pJob)
        return wxID_CANCEL;
    m_nTimer->Start(100);
    return CXrcDialog::ShowModal();
}

void CAuxRunner::RequestCancel() {
    if (m_bCancelRequested || !m_pJob)
        return;
    m_bCancelRequested = true;
    RepoProgress(m_pJob, "%s").Cancel();
    if (IsCreated())
        Control<wxButton>(wxID_CANCEL)->Enable(false);
}

void CAuxRunner::PollJob() {
    if (!m_pJob)
        return;
    const RepoProgress::View view = RepoProgress(m_pJob, "%s").Poll();
    if (IsCreated()) {
        Control<wxButton>(wxID_CANCEL)->Enable(!m_bCancelRequested);
        if (view.percent)
            Control<wxGauge>(IDC_PROGRESS)->SetValue(*view.percent);
    }
    if (!view.finished)
        return;
    if (m_nTimer)
        m_nTimer->Stop();
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

void RunNoticeOrdering(CAuxOrderThread& run) {
    RepoThread block;
    RepoWorker worker;  // after the block: it waits for the worker before the block goes
    worker.Start(block, [&run](JobProgress& progress) { run.Run(progress); });
    {
        CAuxRunner dialog;
        dialog.m_pJob = &block;
        // The end closes the dialog at once, not at its next tick.
        worker.SetFinishNotice([&dialog] { dialog.PollJob(); });
        ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(CAuxRunner::IDD)));
        worker.SetFinishNotice(nullptr);
    }
    worker.Join();
    if (run.m_error)
        ShowFailureAfterError(run.Summary(), *run.m_error);
    else
        ui::Message(run.Summary());
}
