#pragma once
// "Ordna notiserna" (dialog 249): the progress of a notice-ordering run. Every 100 ms it shows the share of
// the units done and closes once the worker has marked the block finished, which is the only way it closes:
// its Cancel button only asks the run to stop after the unit in work (and is disabled from then on), while
// Escape, Enter and the close box do nothing.
#include <memory>
#include <wx/timer.h>

#include "core/XrcDialog.h"

class CAuxOrderThread;
class RepoThread;

class CAuxRunner : public CXrcDialog {
public:
    enum { IDD = 249, IDC_PROGRESS = 1381 };

    explicit CAuxRunner(wxWindow* parent = nullptr);
    ~CAuxRunner() override;

    int ShowModal() override;
    // One tick: the request passed on, the bar set, and the end once the block is finished.
    void PollJob();
    // Cancel: asks the run to stop.
    void RequestCancel();

    RepoThread* m_pJob = nullptr;
    bool m_bCancelRequested = false;

private:
    void OnCreated() override;

    std::unique_ptr<wxTimer> m_nTimer;
};

// Starts the run on a worker, shows the dialog over the worker's block until the run has finished, and joins
// the worker; then says what the run did, with the error that ended it, if one did. The starter fills the
// run before.
void RunNoticeOrdering(CAuxOrderThread& run);
