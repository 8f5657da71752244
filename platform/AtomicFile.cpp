#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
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

// The new file gets the old file's permission bits, or those of any new file when there was none.
mode_t ModeFor(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    return 0644 & ~CurrentUmask();
}

wxString Text(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

bool CreateTemp(const std::string& target, int* fd, std::string* tempPath, wxString* error) {
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        *error = Text(target) + ": " + SystemErrorText(EISDIR);
        return false;
    }
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) {
        *error = "The folder " + Text(folder) + " cannot be used: " + SystemErrorText(errno);
        return false;
    }
    std::string tmpl = (folder == "/" ? std::string() : folder) + "/." + name + ".XXXXXX.tmp";
    int made = ::mkostemps(tmpl.data(), 4, O_CLOEXEC);
    if (made < 0) {
        *error = "A temporary file cannot be created in " + Text(folder) + ": " + SystemErrorText(errno);
        return false;
    }
    *fd = made;
    *tempPath = tmpl;
    return true;
}

// Makes the completed temporary file durable and moves it over the target; on failure the temporary file
// is removed and the target is untouched.
bool SyncAndRename(int fd, const std::string& tempPath, const std::string& target, wxString* error) {
    if (::fchmod(fd, ModeFor(target)) != 0 || ::fsync(fd) != 0) {
        *error = "Cannot write " + Text(target) + ": " + SystemErrorText(errno);
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        *error = "Cannot write " + Text(target) + ": " + SystemErrorText(errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        *error = "Cannot replace " + Text(target) + ": " + SystemErrorText(errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename itself lives in the folder; without this a power cut can bring back the old name.
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

AtomicFile::AtomicFile(const wxString& targetPath) : m_target(targetPath) {}

AtomicFile::~AtomicFile() {
    if (!m_committed)
        Discard();
}

bool AtomicFile::Open() {
    Discard();
    m_committed = false;
    m_error.clear();
    std::string temp;
    if (!CreateTemp(ResolveTarget(m_target.utf8_string()), &m_fd, &temp, &m_error))
        return false;
    m_tempPath = wxString::FromUTF8(temp);
    return true;
}

bool AtomicFile::Write(const void* data, size_t size) {
    if (m_fd < 0) {
        if (m_error.empty())
            m_error = "Cannot write " + m_target + ": the file is not open";
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = "Cannot write " + m_target + ": " + SystemErrorText(errno);
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit() {
    if (m_fd < 0) {
        if (m_error.empty())
            m_error = "Cannot write " + m_target + ": the file is not open";
        return false;
    }
    // A write that failed earlier must not be committed as if the file were complete.
    if (!m_error.empty()) {
        Discard();
        return false;
    }
    int fd = m_fd;
    m_fd = -1;
    bool ok = SyncAndRename(fd, m_tempPath.utf8_string(), ResolveTarget(m_target.utf8_string()), &m_error);
    m_committed = ok;
    m_tempPath.clear();
    return ok;
}

void AtomicFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.utf8_str());
        m_tempPath.clear();
    }
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* error) {
    AtomicFile file(path);
    bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok && error)
        *error = file.ErrorText();
    return ok;
}

bool ReplaceFileWith(const wxString& path, const std::function<bool(const wxString& tempPath)>& produce,
                     wxString* error) {
    wxString err;
    const std::string target = ResolveTarget(path.utf8_string());
    int fd = -1;
    std::string temp;
    if (!CreateTemp(target, &fd, &temp, &err)) {
        if (error)
            *error = err;
        return false;
    }
    // The producer gets an empty file it may write, truncate or replace; a library that insists on
    // creating its file itself (SQLite's VACUUM INTO) accepts an empty one.
    ::close(fd);
    bool produced = false;
    try {
        produced = produce(wxString::FromUTF8(temp));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (!produced) {
        ::unlink(temp.c_str());
        if (error)
            *error = "Cannot write " + path;
        return false;
    }
    fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "Cannot write " + path + ": " + SystemErrorText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (!SyncAndRename(fd, temp, target, &err)) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

}  // namespace pf
