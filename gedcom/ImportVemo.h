#pragma once
// "Hämta från Morvane 8.0's databas" (dialog 143): shows the older database and the new one, starts the
// conversion half a second after it has opened and runs it on a worker thread while the dialog stays open,
// its step text and bar fed from the job's status block. "Avbryt" and Esc only ask the run to stop, which it
// does after the person being converted; the run always ends the dialog itself.
#include <functional>
#include <memory>
#include <wx/timer.h>

#include "core/RepoThread.h"
#include "core/XrcDialog.h"
#include "gedcom/OlderDatabaseConversion.h"

class CImportVemo : public CXrcDialog {
public:
    static constexpr unsigned IDD = 143;

    CImportVemo() : CXrcDialog(IDD) {}
    // Loads the window and shows the two paths; ShowModal does it first.
    bool Prepare();
    int ShowModal() override;
    bool IsRunning() const { return m_worker.IsStarted(); }

    wxString m_strTargetPath;    // the new database as the person named it
    wxString m_strDatabasePath;  // the file the rows go into, made from the template; the target when empty
    wxString m_strSourcePath;    // the older database

    // Called on the worker thread at each step with the block locked, after the step's text and position
    // are in it: a test may ask to stop at a chosen step.
    std::function<void(WorkerStatus& status, const wxString& text, int position)> m_onStep;

private:
    void OnCreated() override;
    void OnCancel(wxCommandEvent&);
    void OnStartTimer(wxTimerEvent&);
    void OnPollTimer(wxTimerEvent&);
    void Run(RepoThread& job);

    RepoThread m_job;
    OlderDatabaseConversion::Result m_result = OlderDatabaseConversion::Result::Failed;
    RepoWorker m_worker;  // after the block and the result: it waits for the worker before they go
    std::unique_ptr<wxTimer> m_pStartTimer, m_pPollTimer;
};

// Command 40002 "&Morvane 8.0": asks for an older database, refuses one whose STT table gives no lastid,
// asks for the new database, converts and opens the result.
void OnImportOlderDatabase();

// Registers command 40002 with the main window.
void RegisterOlderDatabaseCommand();
