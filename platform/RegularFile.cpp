#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Process.h"

namespace pf {

int OpenRegularFile(const wxString& path, wxString* why) {
    // Without O_NONBLOCK the open of a pipe waits for a writer.
    const int fd = ::open(path.utf8_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (why)
            *why = SystemErrorText(error);
        errno = error;
        return -1;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        // The reason is the failed fstat's, else what the name is; never an errno left from before.
        const int error = known ? 0 : errno;
        ::close(fd);
        if (why)
            *why = S_ISDIR(st.st_mode) ? wxString::FromUTF8("namnet är en mapp")
                                       : wxString::FromUTF8("namnet är ingen vanlig fil");
        errno = S_ISDIR(st.st_mode) ? EISDIR : error != 0 ? error : EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        if (why)
            *why = SystemErrorText(error);
        errno = error;
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const wxString& path, std::string* bytes, size_t maxBytes, wxString* why) {
    bytes->clear();
    const int fd = OpenRegularFile(path, why);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ok = false;
        if (why)
            *why = wxString::Format(wxString::FromUTF8("filen är större än %zu MB"), maxBytes >> 20);
    } else if (ok) {
        bytes->reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = false;
                if (why)
                    *why = SystemErrorText(errno);
                break;
            }
            if (got == 0)
                break;
            // A file that grows while it is read stops at the bound all the same.
            if (bytes->size() + static_cast<size_t>(got) > maxBytes) {
                ok = false;
                if (why)
                    *why = wxString::Format(wxString::FromUTF8("filen är större än %zu MB"), maxBytes >> 20);
                break;
            }
            bytes->append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    if (!ok)
        bytes->clear();
    return ok;
}

}  // namespace pf
