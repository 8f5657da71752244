#pragma once
// The parameter and status block of a long job that runs on a worker thread while the user-interface thread
// goes on serving events in a dialog that polls the block: the progress dialog RepoRunning, or a dialog with
// a progress bar of its own. The starter fills the parameters before the worker starts; after that only the
// shared fields of WorkerStatus change, always under the starter's lock.
#include <functional>
#include <mutex>
#include <thread>
#include <wx/object.h>
#include <wx/string.h>

#include "core/WorkerStatus.h"

class CListDoc;
class CDataPerson;
class RepoTables;

class RepoThread : public wxObject, public WorkerStatus {
public:
    RepoThread() = default;
    ~RepoThread() override = default;

    // Percent 0, status 0, live text emptied.
    bool InitInstance();

    CListDoc* m_pDocument = nullptr;
    CDataPerson* m_pProband = nullptr;
    // Report output file, backup file to write, or backup file to restore.
    wxString m_strPath;
    // Restore only: the file of the new database.
    wxString m_strPath2;
    // Report only: pictures go into the support folder as base64 XML wrappers.
    bool m_bBase64 = false;
    // Tables job only: the page that started it.
    RepoTables* m_pTablesPage = nullptr;
    // Restore only: the object that does the work.
    void* m_pWorker = nullptr;
    int m_nLimit = 0;
    int m_nMode = 0;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(RepoThread);
};

// Starts work(job) on a thread of its own. Whatever way the work ends, the block is marked finished as the
// worker's last access to it; an exception is shown to the person first (the progress dialog is still open
// then, so the user-interface thread can show it) and never ends the program. The starter joins the thread
// before it deletes the block.
std::thread StartRepoWorker(RepoThread* job, std::function<void(RepoThread&)> work);

// The lock and the thread of one job, for a starter that goes on serving events while the job runs (the
// progress dialog of RunRepoJob, or a dialog that shows the progress in its own controls): Start gives the
// block the lock and starts the worker; once a poll has seen the block finished, Join waits for the thread
// and takes the lock back, and the results can be read. A worker still running when this object goes is
// asked to cancel and waited for.
class RepoWorker {
public:
    RepoWorker() = default;
    ~RepoWorker();
    RepoWorker(const RepoWorker&) = delete;
    RepoWorker& operator=(const RepoWorker&) = delete;

    void Start(RepoThread& job, std::function<void(RepoThread&)> work);
    bool IsStarted() const { return m_thread.joinable(); }
    void Join();

private:
    std::mutex m_lock;
    std::thread m_thread;
    RepoThread* m_pJob = nullptr;
};

// Message shown when a worker stops on an unexpected exception; %s is the exception's text.
constexpr unsigned IDS_WORKER_FAILED = 33190;
