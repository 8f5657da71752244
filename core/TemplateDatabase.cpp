#include "core/TemplateDatabase.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "platform/StringTable.h"
#include "platform/Szdd.h"
#include "platform/ui/UserInterface.h"

namespace {

bool ReadRegularFile(const wxString& path, std::string* bytes) {
    const int fd = ::open(path.utf8_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes->clear();
        bytes->reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            bytes->append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return ok;
}

bool ReportNotCreated(const wxString& target, const wxString& reason) {
    ui::Message(wxString::Format(L"Filen %s kunde inte skapas", target) + "\n" + reason, ui::Buttons::Ok,
                ui::Icon::Error);
    return false;
}

}  // namespace

bool ExpandTemplateDatabase(const wxString& source, const wxString& target) {
    std::string bytes;
    if (!ReadRegularFile(source, &bytes)) {
        ui::Message(pf::LoadResourceString(IDS_TEMPLATE_MISSING), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }

    std::string database;
    if (pf::IsSzdd(bytes)) {
        wxString reason;
        if (!pf::ExpandSzdd(bytes, &database, &reason))
            return ReportNotCreated(target, source + ": " + reason);
    } else {
        database = std::move(bytes);
    }
    // An empty file would open later as a database without a single table.
    if (database.empty())
        return ReportNotCreated(target, wxString::Format(L"Filen %s är tom", source));

    wxString reason;
    if (!pf::WriteFileAtomically(target, database, &reason))
        return ReportNotCreated(target, reason);
    return true;
}
