#pragma once
// The program's temporary files: a file that is to replace another is made beside it under a name that
// carries the program's own mark (".<target>.pellorania-XXXXXX.tmp"), and its writer holds it locked from the
// moment it is made until it has taken its target's name or is removed. A run stopped by a kill (an export, a
// backup, a restore) leaves it unlocked, and the next write into its folder removes it. Neither the name nor
// the file's age tells a file still being written from an abandoned one, the lock does: the sweep takes only
// files of the mark that it can lock itself, so a file that another run, or another thread of this run, is
// writing stays. Files of any other name, hidden or not, are never touched.
//
// The lock is an open-file-description lock on one byte that the database engine never locks (its locks lie
// at one gigabyte into the file): it is held by the descriptor that made the file, not by the process, so it
// holds between threads of one run as between runs, and neither the engine's own descriptors nor their
// closing disturb it.
#include <string>
#include <sys/types.h>
#include <wx/string.h>

namespace pf {

class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();  // removes the file unless it has taken its target's name
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file, empty and locked, in the folder of target (a path whose last part names the file).
    // False, with the system's error number in errno, when it cannot.
    bool Create(const std::string& target);
    bool IsOpen() const { return m_fd >= 0; }
    // Open for reading and writing; the file's lock lives with it, so it stays open until RenameTo or Remove.
    int Descriptor() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // Closes a second descriptor of the file: a close is where some file systems (NFS) report a write that
    // failed on its way. False with errno set then; the file and its lock stay as they are.
    bool CheckWritten() const;
    // Renames the file over target and lets go of it; false with errno set, the file still held, when the
    // rename fails.
    bool RenameTo(const std::string& target);
    // Removes the file and lets go of it.
    void Remove();

private:
    void Release();

    std::string m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Removes from the folder the temporary files that runs of the program left behind when they were stopped
// before they could (a kill, a power cut): files of the program's mark that nobody holds, regular files of
// this user only, with the database engine's files beside them ("-journal", "-wal", "-shm"), which belong to
// nothing once their database is gone. Returns how many went.
int RemoveStaleTemporaries(const wxString& folder);

// True when a file name (without folder) carries the program's mark: one of its temporary files or the
// database engine's file beside one.
bool IsTemporaryFileName(const std::string& name);

}  // namespace pf
