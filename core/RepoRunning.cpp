/*
 * Runs a job on a worker thread while a modal dialog shows how far it has come. RunRepoJob fills
 * the block, starts the worker and, unless the job ends within the allowed wait, opens the dialog.
 * A timer tick or the worker's finish notice then leads to PollProgress, which takes a snapshot
 * through RepoProgress and applies it to the controls. Cancel only writes a request into the same
 * block, and the worker is joined before the block goes.
 */
#include "core/DialogFont.h"
#include "core/RepoRunning.h"

#include <algorithm>
#include <chrono>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/gdicmn.h>
#include <wx/textctrl.h>

#include "platform/Resources.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

RepoProgress::View RepoProgress::Poll() const {
    long long status, position;
    wxString text;
    int percent;
    View view;
    {
        // The inner scope releases the lock before the formatting, so the worker's progress calls
        // wait only for the copying.
        auto lock = m_pJob->Lock();
        // After a cancel at position 40 the status is -1 and m_nLastPosition 40, so the line still
        // shows 40.
        status = m_pJob->m_nStatus;
        // The request and the finished mark are no positions: the line keeps the one they replaced.
        position = status >= 0 ? status : m_pJob->m_nLastPosition;
        text = m_pJob->m_strText;
        percent = m_pJob->m_nPercent;
        view.cancelEnabled = m_pJob->m_bCancelEnabled;
    }
    view.line = FormatLine(m_strLineFormat, position, text);
    if (percent >= 0 && percent <= 100)
        view.percent = percent;
    view.finished = status == RepoThread::kFinished;
    return view;
}

bool RepoProgress::Cancel() const {
    return m_pJob->RequestCancel();
}

wxString RepoProgress::FormatLine(const wxString& format, long long status, const wxString& text) {
    if (format.Contains("%d")) {
        // 4294967297 comes out as 1, and 4294967295 as -1.
        const auto position = static_cast<int>(static_cast<unsigned int>(status & 0xFFFFFFFFu));
        return wxString::Format(format, position, text);
    }
    return wxString::Format(format, text);
}

RepoRunning::RepoRunning(unsigned titleId, wxWindow* parent)
    : CXrcDialog(IDD), m_strTitle(pf::LoadResourceString(titleId)) {
    (void)parent;  // every starter passes none; the window is made in CreateFromResource
}

RepoRunning::~RepoRunning() {
    if (m_nTimer)
        m_nTimer->Stop();
}

void RepoRunning::OnCreated() {
    m_nTimer = std::make_unique<wxTimer>(this);
    Bind(wxEVT_BUTTON, &RepoRunning::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &RepoRunning::OnTimer, this, m_nTimer->GetId());
    if (!m_strTitle.empty())
        SetTitle(m_strTitle);
    // The font goes first, since Fit and the centring depend on the sizes it gives.
    SetDialogFontOnChildren(this);
    Fit();
    CentreOnScreen();
}

int RepoRunning::ShowModal() {
    if (!CreateFromResource() || !m_pJob)
        return wxID_CANCEL;
    // The first line is shown, and the dialog made wide enough for it, before the dialog appears.
    PollProgress();
    // If the poll above already saw the job finished, it could not call EndModal, as the dialog
    // was not modal yet; the first tick then closes it.
    m_nTimer->Start(100);
    return CXrcDialog::ShowModal();
}

void RepoRunning::FitLine(const wxString& line) {
    wxTextCtrl* edit = Control<wxTextCtrl>(IDC_LINE);
    // The edit's own frame and inner margins beside the text.
    constexpr int kMargins = 24;
    // On a screen 1920 pixels wide, a 500 pixel text asks for 524, and no line asks for more than
    // 1440.
    const int wanted = std::min(edit->GetTextExtent(line).x + kMargins, wxGetDisplaySize().x * 3 / 4);
    if (wanted <= edit->GetSize().x)
        return;
    edit->SetMinSize(wxSize(wanted, -1));
    Fit();
}

void RepoRunning::PollProgress() {
    if (!m_pJob || !IsCreated())
        return;
    const RepoProgress::View view = RepoProgress(m_pJob, m_strLineFormat).Poll();
    Control<wxButton>(wxID_CANCEL)->Enable(view.cancelEnabled);
    Control<wxTextCtrl>(IDC_LINE)->ChangeValue(view.line);
    FitLine(view.line);
    if (view.percent)
        Control<wxGauge>(IDC_PROGRESS)->SetValue(*view.percent);
    if (view.finished) {
        if (m_nTimer)
            m_nTimer->Stop();
        if (IsModal())
            EndModal(wxID_OK);
    }
}

void RepoRunning::OnTimer(wxTimerEvent&) {
    PollProgress();
}

void RepoRunning::OnCancel(wxCommandEvent&) {
    // The dialog stays open: it closes only when the job has answered the request by finishing.
    if (m_pJob)
        RepoProgress(m_pJob, m_strLineFormat).Cancel();
}

void RunRepoJob(const RepoJobStart& start, RepoWork work) {
    RepoThread job;
    job.m_bCancelEnabled = start.cancelEnabled;
    job.m_strText = start.text;
    job.m_nStatus = start.position;
    // Declared after the job, so it is destroyed first: its destructor may still use the block and
    // waits for the thread.
    RepoWorker worker;
    worker.Start(job, std::move(work));
    const bool finishedUnseen =
        start.showAfterMs > 0 && worker.WaitFinished(std::chrono::milliseconds(start.showAfterMs));
    if (!finishedUnseen) {
        RepoRunning dialog(start.titleId, nullptr);
        dialog.m_pJob = &job;
        const wxString format = start.lineFormatId ? pf::LoadResourceString(start.lineFormatId) : wxString();
        if (!format.empty())
            dialog.m_strLineFormat = format;
        worker.SetFinishNotice([&dialog] { dialog.PollProgress(); });
        ui::Get().RunModal(dialog, wxString::Format("%u", static_cast<unsigned>(RepoRunning::IDD)));
        // The notice holds a reference to the dialog, so it is cleared before the dialog goes out
        // of scope.
        worker.SetFinishNotice(nullptr);
    }
    worker.Join();
}
