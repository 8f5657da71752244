#include "platform/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Process.h"

namespace pf {
namespace {

// A target that is a symbolic link is replaced where the link points, so the link stays a link.
std::string ResolveTarget(const std::string& target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved))
            return resolved;
    }
    return target;
}

mode_t CurrentUmask() {
    // Linux shows the umask in /proc; setting and restoring it would race with other threads creating files.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// mkstemp makes its file 0600 whatever the umask: the new file gets the old file's permission bits, or
// those of any new file when there was none.
mode_t ModeFor(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    return static_cast<mode_t>(NewFileMode());
}

wxString Text(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

// The reasons a person can act on, in the program's words (a full disk above all); the rarer ones in the
// system's.
wxString Reason(int error) {
    const char* text = nullptr;
    switch (error) {
        case ENOSPC:
            text = "Disken är full";
            break;
        case EDQUOT:
            text = "Diskkvoten är slut";
            break;
        case EACCES:
        case EPERM:
            text = "Åtkomst nekas";
            break;
        case EROFS:
            text = "Filsystemet är skrivskyddat";
            break;
        case EIO:
            text = "Ett läs- eller skrivfel på enheten";
            break;
        case ENOENT:
            text = "Mappen finns inte";
            break;
        case EISDIR:
            text = "Namnet är en mapp";
            break;
        case ENAMETOOLONG:
            text = "Namnet är för långt";
            break;
        case EFBIG:
            text = "Filen blir för stor";
            break;
        default:
            return SystemErrorText(error);
    }
    return wxString::FromUTF8(text);
}

wxString CannotWrite(const wxString& target) {
    return wxString::Format(wxString::FromUTF8("Filen %s kunde inte skrivas"), target);
}

wxString NotOpen(const wxString& target) {
    return CannotWrite(target) + wxString::FromUTF8(". Filen är inte öppen.");
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// A run stopped by a kill (an export, a backup, a restore) leaves its temporary file beside the target, and
// nothing but the next write into that folder would ever come there again. One look at a folder in a run
// finds what runs killed before it left; a report that writes thousands of files into one folder does not
// read the folder for each.
void RemoveStaleTemporariesOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!seen.insert(folder).second)
            return;
    }
    RemoveStaleTemporaries(Text(folder));
}

}  // namespace

// Asks the system every few dozen milliseconds to start writing what has been written into the file since;
// it does not wait for the device, and whatever it leaves is synced by Commit as before.
class AtomicFile::Writeback {
public:
    explicit Writeback(int fd) : m_fd(fd), m_thread([this] { Run(); }) {}
    ~Writeback() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
        ::close(m_fd);
    }
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; })) {
            lock.unlock();
            ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            lock.lock();
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

unsigned NewFileMode() {
    return 0666u & ~static_cast<unsigned>(CurrentUmask());
}

AtomicFile::AtomicFile(const wxString& targetPath) : m_target(targetPath) {}

AtomicFile::~AtomicFile() {
    if (!m_committed)
        Discard();
}

bool AtomicFile::Fail(const wxString& what, int error) {
    if (m_error.empty()) {
        m_error = what + ". " + Reason(error) + ".";
        m_errno = error;
    }
    return false;
}

bool AtomicFile::Open() {
    Discard();
    m_committed = false;
    m_error.clear();
    m_errno = 0;
    const std::string target = ResolveTarget(m_target.utf8_string());
    const std::string folder = FolderOf(target);
    const std::string::size_type slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return Fail(m_target, EISDIR);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return Fail(wxString::Format(wxString::FromUTF8("Mappen %s kan inte användas"), Text(folder)), errno);
    RemoveStaleTemporariesOnce(folder);
    if (!m_temp.Create(target))
        return Fail(wxString::Format(wxString::FromUTF8("En tillfällig fil kan inte skapas i mappen %s"),
                                     Text(folder)),
                    errno);
    m_tempPath = Text(m_temp.Path());
    return true;
}

bool AtomicFile::Write(const void* data, size_t size) {
    if (!m_error.empty())
        return false;
    if (!m_temp.IsOpen() || m_handedOver) {
        m_error = NotOpen(m_target);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_temp.Descriptor(), p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(CannotWrite(m_target), errno);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::HandOver() {
    if (!m_temp.IsOpen())
        return false;
    if (m_handedOver)
        return m_error.empty();
    m_handedOver = true;
    if (!m_temp.CheckWritten())
        return Fail(CannotWrite(m_target), errno);
    return m_error.empty();
}

void AtomicFile::StartWriteback() {
    if (m_writeback || m_tempPath.empty() || !m_error.empty())
        return;
    const int fd = ::open(m_tempPath.utf8_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        m_writeback = std::make_unique<Writeback>(fd);
}

bool AtomicFile::Commit() {
    m_writeback.reset();
    if (!m_temp.IsOpen()) {
        if (m_error.empty())
            m_error = NotOpen(m_target);
        return false;
    }
    // A write that failed earlier must not be committed as if the file were complete.
    if (!m_error.empty()) {
        Discard();
        return false;
    }
    const std::string target = ResolveTarget(m_target.utf8_string());
    // After a hand-over the other writer may have made the file anew under its name, as some libraries
    // write their files: the file under the name is the one synced.
    const int fd = m_handedOver ? ::open(m_temp.Path().c_str(), O_RDWR | O_CLOEXEC) : m_temp.Descriptor();
    if (fd < 0) {
        Fail(CannotWrite(m_target), errno);
        Discard();
        return false;
    }
    bool written = ::fchmod(fd, ModeFor(target)) == 0 && ::fsync(fd) == 0;
    int error = errno;
    // A close can report a write that failed on the way to the disk (NFS, quotas).
    if (!(m_handedOver ? ::close(fd) == 0 : m_temp.CheckWritten()) && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        Fail(CannotWrite(m_target), error);
        Discard();
        return false;
    }
    if (!m_temp.RenameTo(target)) {
        Fail(wxString::Format(wxString::FromUTF8("Filen %s kunde inte ersättas"), m_target), errno);
        Discard();
        return false;
    }
    m_tempPath.clear();
    m_handedOver = false;
    m_committed = true;
    // The rename itself lives in the folder; without this a power cut can bring back the old name. The new
    // file is in place by now whatever this gives, so a failure here is not reported as a failed write.
    const int dirFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void AtomicFile::Discard() {
    m_writeback.reset();
    m_temp.Remove();
    m_tempPath.clear();
    m_handedOver = false;
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* error) {
    AtomicFile file(path);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok && error)
        *error = file.ErrorText();
    return ok;
}

bool ReplaceFileWith(const wxString& path, const std::function<bool(const wxString& tempPath)>& produce,
                     wxString* error) {
    AtomicFile file(path);
    // The producer gets an empty file it may write or truncate; a library that insists on creating its
    // file itself (SQLite's VACUUM INTO) accepts an empty one.
    if (!file.Open() || !file.HandOver()) {
        if (error)
            *error = file.ErrorText();
        return false;
    }
    if (!produce(file.TempPath())) {
        if (error)
            *error = CannotWrite(path);
        return false;
    }
    if (!file.Commit()) {
        if (error)
            *error = file.ErrorText();
        return false;
    }
    return true;
}

}  // namespace pf
