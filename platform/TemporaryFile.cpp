#include "platform/TemporaryFile.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pf {
namespace {

const char kMark[] = ".pellorania-";
const char kSuffix[] = ".tmp";
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};
// mkostemps fills these six places with letters and digits.
constexpr size_t kPlaces = 6;

bool IsNameLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The name of the temporary file that a name is, or that it is a database engine's file beside; empty when
// the name carries no mark.
std::string MarkedFileOf(const std::string& name) {
    std::string base = name;
    for (const char* companion : kCompanions)
        if (EndsWith(base, companion)) {
            base.resize(base.size() - std::string(companion).size());
            break;
        }
    // "." + at least one character of the target's name + the mark + six places + ".tmp"
    const std::string mark = kMark, tail = kSuffix;
    if (base.size() < 2 + mark.size() + kPlaces + tail.size() || base[0] != '.' || !EndsWith(base, tail))
        return {};
    const size_t places = base.size() - tail.size() - kPlaces;
    if (base.compare(places - mark.size(), mark.size(), mark) != 0)
        return {};
    for (size_t i = places; i < places + kPlaces; ++i)
        if (!IsNameLetter(base[i]))
            return {};
    return base;
}

// The writer's lock: the first byte, which the database engine never locks (its locks lie at one gigabyte and
// above), so that the engine's own locks on a database being filled meet no conflict.
struct flock WriterLock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return lock;
}

// The files this process is writing now. Its sweep passes them by without opening them: closing any
// descriptor of a file drops every lock the process holds on it by the classic kind of lock, the database
// engine's among them. A process forked from this one is another run, kept away by the locks alone.
class OwnFiles {
public:
    void Add(dev_t device, ino_t inode) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owner != ::getpid()) {
            m_files.clear();
            m_owner = ::getpid();
        }
        m_files.emplace(device, inode);
    }
    void Remove(dev_t device, ino_t inode) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owner == ::getpid())
            m_files.erase({device, inode});
    }
    bool Has(dev_t device, ino_t inode) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_owner == ::getpid() && m_files.count({device, inode}) > 0;
    }

private:
    std::mutex m_mutex;
    pid_t m_owner = 0;
    std::set<std::pair<dev_t, ino_t>> m_files;
};

OwnFiles& Own() {
    static OwnFiles files;
    return files;
}

// Every file a run holds is an open descriptor until it is renamed, and a stylesheet may write a file per
// person, each held until the whole run is done: past the soft limit a desktop session starts with, the
// hard limit is the bound.
bool RaiseOpenFileLimit() {
    rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return false;
    // The kernel refuses more than its own bound (a million by default) however high the hard limit reads.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// A descriptor from make, which is tried once more when the process had none left below its soft limit.
template <class Make>
int NewDescriptor(Make make) {
    const int fd = make();
    if (fd >= 0 || errno != EMFILE || !RaiseOpenFileLimit())
        return fd;
    return make();
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsUsersRegularFile(int folder, const std::string& name, struct stat* st) {
    return ::fstatat(folder, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st->st_mode) &&
           st->st_uid == ::geteuid();
}

// Opens and locks a file of the mark that nobody holds, so that neither its writer nor another sweep has it
// while it is removed; -1 when someone holds it or it is no longer the file that was seen under its name.
int TakeAbandoned(int folder, const std::string& name, const struct stat& seen) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A read lock on the whole file, which a read-only descriptor can take: it meets the writer's lock
    // wherever that lies, and a writer that comes after it cannot take its own.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    struct stat opened, named;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::fstat(fd, &opened) != 0 || !SameFile(opened, seen) ||
        opened.st_nlink == 0 || ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(named, seen)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
    Remove();
}

bool TemporaryFile::Create(const std::string& target) {
    Remove();
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path;
        const int fd = NewDescriptor([&] {
            path = folder + "." + name + kMark + std::string(kPlaces, 'X') + kSuffix;
            return ::mkostemps(path.data(), sizeof kSuffix - 1, O_CLOEXEC);
        });
        if (fd < 0)
            return false;
        struct flock lock = WriterLock();
        const bool locked = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
        const int lockError = errno;
        // A sweep of another run may have come between the making and the lock: it holds the file now, or
        // has removed it, and this run takes another name. Where the file system keeps no locks the sweep
        // cannot take the file either.
        const bool held = locked || (lockError != EAGAIN && lockError != EACCES);
        struct stat opened, named;
        if (held && ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
            SameFile(opened, named)) {
            m_fd = fd;
            m_path = std::move(path);
            m_device = opened.st_dev;
            m_inode = opened.st_ino;
            Own().Add(m_device, m_inode);
            return true;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return false;
}

bool TemporaryFile::CheckWritten() const {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const int second = NewDescriptor([this] { return ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0); });
    return second >= 0 && ::close(second) == 0;
}

bool TemporaryFile::RenameTo(const std::string& target) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    if (::rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    m_path.clear();
    Release();
    return true;
}

void TemporaryFile::Remove() {
    if (m_fd < 0)
        return;
    // Still held while it goes, so that no sweep takes the name in between.
    ::unlink(m_path.c_str());
    Release();
}

void TemporaryFile::Release() {
    Own().Remove(m_device, m_inode);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool IsTemporaryFileName(const std::string& name) {
    return !MarkedFileOf(name).empty();
}

int RemoveStaleTemporaries(const wxString& folder) {
    const std::string path = folder.empty() ? std::string(".") : folder.utf8_string();
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return 0;
    const int at = ::dirfd(dir);
    std::vector<std::string> files, companions;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string marked = MarkedFileOf(name);
        if (!marked.empty())
            (marked == name ? files : companions).push_back(name);
    }
    int removed = 0;
    const auto removeFile = [&](const std::string& name) {
        struct stat st;
        if (IsUsersRegularFile(at, name, &st) && ::unlinkat(at, name.c_str(), 0) == 0)
            ++removed;
    };
    for (const std::string& name : files) {
        struct stat seen;
        if (!IsUsersRegularFile(at, name, &seen) || Own().Has(seen.st_dev, seen.st_ino))
            continue;
        const int taken = TakeAbandoned(at, name, seen);
        if (taken < 0)
            continue;
        if (::unlinkat(at, name.c_str(), 0) == 0)
            ++removed;
        // A journal left beside it would only be rolled back into a database of the same name.
        for (const char* companion : kCompanions)
            removeFile(name + companion);
        ::close(taken);
    }
    // Those whose database is gone: left by a run killed between removing the one and the other.
    for (const std::string& name : companions) {
        struct stat st;
        if (::fstatat(at, MarkedFileOf(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            removeFile(name);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace pf
