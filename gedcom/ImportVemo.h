#pragma once
// "Hämta från Morvane 8.0's databas" (dialog 143): shows the older database and the new one, starts the
// conversion half a second after it has opened and runs it on a worker thread while the dialog stays open,
// its step text and bar fed from the job's status block. "Avbryt" and Esc only ask the run to stop, which it
// does after the person being converted; the run always ends the dialog itself.
#include <memory>
#include <wx/timer.h>

#include "core/PlugIns.h"
#include "core/WorkerDialog.h"
#include "gedcom/OlderDatabaseConversion.h"

// One conversion as the worker runs it: the dialog fills the paths before the worker starts and reads the
// result after it has been joined.
class OlderConversionRun {
public:
    wxString m_strTargetPath;    // the new database as the person named it
    wxString m_strDatabasePath;  // the file the rows go into; the target when empty
    wxString m_strSourcePath;    // the older database

    OlderDatabaseConversion::Result m_result = OlderDatabaseConversion::Result::Failed;

    void Run(JobProgress& progress);
};

class CImportVemo : public CWorkerDialog<OlderConversionRun> {
public:
    static constexpr unsigned IDD = 143;

    CImportVemo();
    // Loads the window and shows the two paths; ShowModal does it first.
    bool Prepare() override;

    wxString m_strTargetPath;    // the new database as the person named it
    wxString m_strDatabasePath;  // the file the rows go into, made from the template; the target when empty
    wxString m_strSourcePath;    // the older database

private:
    void ReadInput() override;
    // The step text as well as the bar.
    void ShowProgress(const RepoProgress::View& view) override;
    int TakeResults() override;

    std::unique_ptr<wxTimer> m_pStartTimer;
};

// Command 40002 "&Morvane 8.0": asks for an older database, refuses one whose STT table gives no lastid,
// asks for the new database, converts and opens the result.
void OnImportOlderDatabase();

// Command 40002 of the main window, for the plug-in table.
FrameCommand OlderDatabaseCommand();
