/*
 * Copies a regular file through a 64 KiB buffer into a target it creates itself, returning the
 * errno value of the first step that fails.
 */
#include "platform/FileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/RegularFile.h"

namespace pf {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now: a failing close (a full disk on some file systems) counts.
    int Close() {
        const int result = ::close(m_fd);
        // The destructor then skips this number, which another thread may have been given for a
        // new file by now.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

int Copy(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        // write may take fewer bytes than asked: after 40000 of 65536, the next call starts at
        // offset 40000 with 25536 left.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return errno;
            done += put;
        }
    }
}

}  // namespace

int CopyFileNoReplace(const wxString& source, const wxString& target) {
    Descriptor in(OpenRegularFile(source));
    if (in.Get() < 0)
        return errno;
    // O_EXCL: the check for an existing target and the creation are one step.
    Descriptor out(::open(target.utf8_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.Get() < 0)
        return errno;
    int error = Copy(in.Get(), out.Get());
    if (out.Close() != 0 && error == 0)
        error = errno;
    // Reached only once O_EXCL has created the file here, so a target that was there before is not
    // removed.
    if (error != 0)
        ::unlink(target.utf8_str());
    return error;
}

}  // namespace pf
