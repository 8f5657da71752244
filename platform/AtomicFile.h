#pragma once
// A file that replaces another is written to a temporary file in the same folder (a TemporaryFile, which no
// other run's sweep takes while this one holds it) and renamed over the old one only when complete; a failure
// leaves the old file as it was and removes the temporary one. Every write, the sync and the close are
// checked: a full disk or a failing device is reported with the system's reason and never leaves a truncated
// file under the target's name. The new file gets the mode of the file it replaces, or the mode any new file
// gets under the umask.
#include <functional>
#include <memory>
#include <string>
#include <wx/string.h>

#include "platform/TemporaryFile.h"

namespace pf {

class AtomicFile {
public:
    explicit AtomicFile(const wxString& targetPath);
    ~AtomicFile();  // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false with ErrorText() set when it cannot.
    bool Open();
    const wxString& TempPath() const { return m_tempPath; }
    const wxString& TargetPath() const { return m_target; }
    // After the first failure every later write fails too, and Commit discards.
    bool Write(const void* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // For a temporary file that another writer fills through its path (a database engine): this object
    // writes no more. Its descriptor, which holds the file against the sweeps of other runs, stays open until
    // Commit or Discard; call those only once the other writer has closed the file, since closing any
    // descriptor of a file drops every lock the process holds on it by the classic kind (the engine's).
    // Commit opens the file again to sync it.
    bool HandOver();
    // After HandOver, while the other writer fills the file: its written pages go on to the device in the
    // background, so that the sync at Commit has little left to wait for (with a file of hundreds of
    // megabytes, it otherwise waits for all of them there). Stops at Commit or Discard. The descriptor it
    // reads the file by is closed there too, so call Commit only after the writer has closed the file, as
    // HandOver asks anyway.
    void StartWriteback();
    // Syncs the file, gives it its mode and renames it over the target; false with ErrorText() set, the
    // temporary file removed and the target untouched, when any step fails.
    bool Commit();
    void Discard();
    bool IsCommitted() const { return m_committed; }
    const wxString& ErrorText() const { return m_error; }
    // The system's error number behind ErrorText, for a caller that says the reason in its own words.
    int ErrorNumber() const { return m_errno; }

private:
    bool Fail(const wxString& what, int error);
    class Writeback;

    wxString m_target, m_tempPath, m_error;
    TemporaryFile m_temp;
    std::unique_ptr<Writeback> m_writeback;
    int m_errno = 0;
    bool m_handedOver = false;
    bool m_committed = false;
};

// Writes bytes to a path atomically; false with *error set on failure.
bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* error = nullptr);
// For writers that produce a file themselves (a library writing to a path): gives a temporary path in the
// target's folder to the producer and renames it over the target when the producer returns true. The
// producer must report its own write failures by returning false. It should write into the file it is given
// rather than make a new one under its name: only the file made here is held against the sweeps of other
// runs.
bool ReplaceFileWith(const wxString& path, const std::function<bool(const wxString& tempPath)>& produce,
                     wxString* error = nullptr);

// The permission bits a file newly created with mode 0666 gets under the process's umask.
unsigned NewFileMode();

}  // namespace pf
