#include "maintenance/ExportTarget.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/DatabaseCommands.h"
#include "platform/RegularFile.h"
#include "platform/ui/UserInterface.h"

namespace {

// Endings of the program's own files: family databases, trees and compressed backups. A plain backup is an
// ".xml" like any other and is told by its root element instead.
const char* const kOwnEndings[] = {".plb", ".vem", ".xml.gz"};

// Enough of the start for every mark below, the declaration of a plain backup included.
constexpr size_t kHeadBytes = 512;

bool HasOwnEnding(const wxString& path) {
    const wxString lower = path.Lower();
    for (const char* ending : kOwnEndings)
        if (lower.EndsWith(ending))
            return true;
    return false;
}

std::string ReadHead(const wxString& path) {
    std::string head;
    const int fd = pf::OpenRegularFile(path);
    if (fd < 0)
        return head;
    head.resize(kHeadBytes);
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, &head[got], head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    return head;
}

bool StartsWith(const std::string& head, size_t at, const char* mark, size_t length) {
    return head.size() >= at + length && std::memcmp(head.data() + at, mark, length) == 0;
}

// A family database (SQLite, or the older program's Jet file), a tree (an OLE2 compound file), a compressed
// backup (gzip) or a plain one (the root element "pelloran").
bool HoldsOwnData(const std::string& head) {
    if (StartsWith(head, 0, "SQLite format 3", 16) || StartsWith(head, 4, "Standard Jet DB", 15) ||
        StartsWith(head, 4, "Standard ACE DB", 15) ||
        StartsWith(head, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) || StartsWith(head, 0, "\x1F\x8B", 2))
        return true;
    size_t at = StartsWith(head, 0, "\xEF\xBB\xBF", 3) ? 3 : 0;
    if (StartsWith(head, at, "<?xml", 5)) {
        at = head.find("?>", at);
        if (at == std::string::npos)
            return false;
        at = head.find_first_not_of(" \t\r\n", at + 2);
    }
    return at != std::string::npos && StartsWith(head, at, "<pelloran", 9) &&
           (head.size() == at + 9 || std::strchr(" \t\r\n/>", head[at + 9]) != nullptr);
}

}  // namespace

wxString ExportTargetRefusal(const wxString& path) {
    if (FindOpenDocumentByPath(path, false))
        return wxString::Format(wxString::FromUTF8("Filen %s är öppen i programmet och kan inte ersättas av "
                                                   "en textfil. Välj ett annat filnamn."),
                                path);
    // A link is replaced where it points, also when nothing is there yet.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path named(path.utf8_string());
    fs::path pointed = fs::read_symlink(named, error);
    if (!error && pointed.is_relative())
        pointed = named.parent_path() / pointed;
    const wxString target = error ? path : wxString::FromUTF8(pointed.string());
    if (HasOwnEnding(path) || HasOwnEnding(target) || HoldsOwnData(ReadHead(path)))
        return wxString::Format(wxString::FromUTF8("Filen %s är en släktdatabas, ett släktträd eller en "
                                                   "säkerhetskopia och kan inte ersättas av en textfil. Välj "
                                                   "ett annat filnamn."),
                                path);
    return wxString();
}

bool AcceptExportTarget(const wxString& path) {
    const wxString refusal = ExportTargetRefusal(path);
    if (refusal.empty())
        return true;
    ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}
