// The pictures of a report in its support folder: copies, or base64 wrappers that carry a picture with its
// size for stylesheets that embed pictures.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>

#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "database/MediaFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/UserInterface.h"
#include "platform/xslt/Xslt.h"
#include "reports/RepoUtil.h"
#include "reports/XmlReports.h"
#include "tree/ZZPicture.h"

namespace {

struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileClose>;

// Only a regular file: a named pipe would hold the run until some other program wrote to it. errno says why
// not.
File OpenForReading(const wxString& path) {
    const int fd = pf::OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    File file(::fdopen(fd, "rb"));
    if (!file)
        ::close(fd);
    return file;
}

// A picture file may be hundreds of megabytes: a stop is looked for every few hundred kilobytes of it.
constexpr long long kChunksBetweenLooks = 256;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 in lines of 20 groups (80 characters) with CR LF, the groups counted over the whole file.
class Base64Lines {
public:
    void Encode(const unsigned char* bytes, size_t count, std::string& out) {
        for (size_t i = 0; i < count; i += 3) {
            const size_t n = count - i < 3 ? count - i : 3;
            const unsigned value =
                (bytes[i] << 16) | (n > 1 ? bytes[i + 1] << 8 : 0) | (n > 2 ? bytes[i + 2] : 0);
            out += kBase64[(value >> 18) & 63];
            out += kBase64[(value >> 12) & 63];
            out += n > 1 ? kBase64[(value >> 6) & 63] : '=';
            out += n > 2 ? kBase64[value & 63] : '=';
            if (++m_groups % 20 == 0)
                out += "\r\n";
        }
    }

private:
    long long m_groups = 0;
};

// Why a folder takes no files, in the words of the program's other messages; for the rarer reasons the
// system's own text (in the language of the system's locale) follows a line of the program's.
wxString FolderRefusal(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return wxString::FromUTF8("Disken är full");
        case EROFS:
            return wxString::FromUTF8("Mappen är skrivskyddad");
        case EACCES:
        case EPERM:
            return wxString::FromUTF8("Mappen får inte skrivas i");
        case EEXIST:
        case ENOTDIR:
            return wxString::FromUTF8("En fil har mappens namn");
        case ENOENT:
            return wxString::FromUTF8("Mappen finns inte");
        case ELOOP:
            return wxString::FromUTF8("En länk har en bilds namn i mappen");
        case EISDIR:
            return wxString::FromUTF8("En mapp har en bilds namn i mappen");
        case ENAMETOOLONG:
            return wxString::FromUTF8("Bildens namn blir för långt i mappen");
        default:
            return wxString::FromUTF8("Filerna kan inte skrivas (") + pf::SystemErrorText(error) + ")";
    }
}

}  // namespace

bool XmlReports::WriteFromSource(const wxString& source, const wxString& target,
                                 const std::function<bool(FILE*, pf::AtomicFile&)>& write) {
    const auto sourceFailed = [&](int error) {
        m_copyFailure = {false, error};
        if (!m_bQuietCopies)
            AddFileError(source, error);
        return false;
    };
    const auto targetFailed = [&](const pf::AtomicFile& out) {
        m_copyFailure = {true, out.ErrorNumber()};
        if (!m_bQuietCopies)
            m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " + out.ErrorText());
        return false;
    };
    File in = OpenForReading(source);
    if (!in)
        return sourceFailed(errno);
    // A file of the support folder replaced through a link would be replaced where the link points, outside
    // the folder; the folder itself is refused as a link in the same way.
    if (!pf::NoLinkFrom(target.utf8_string(), target.BeforeLast('/').utf8_string())) {
        m_copyFailure = {true, ELOOP};
        if (!m_bQuietCopies)
            AddFileError(target, ELOOP);
        return false;
    }
    pf::AtomicFile out(target);
    if (!out.Open())
        return targetFailed(out);
    if (!write(in.get(), out)) {
        m_copyFailure = {false, ECANCELED};
        return false;
    }
    if (std::ferror(in.get()))
        return sourceFailed(EIO);
    struct stat before;
    const bool existed = ::lstat(target.utf8_str(), &before) == 0;
    if (!out.Commit())
        return targetFailed(out);
    if (!existed)
        m_madeFiles.push_back(target);
    return true;
}

bool XmlReports::CopySupportFile(const wxString& source, const wxString& target, bool base64,
                                 JobProgress* job) {
    if (base64)
        return WriteBase64Picture(source, target, job);
    return WriteFromSource(source, target, [job](FILE* in, pf::AtomicFile& out) {
        char buffer[4096];
        size_t got;
        for (long long chunks = 1; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0; ++chunks) {
            out.Write(buffer, got);
            if (job && chunks % kChunksBetweenLooks == 0 && job->CancelRequested())
                return false;
        }
        return true;
    });
}

bool XmlReports::WriteBase64Picture(const wxString& source, const wxString& target, JobProgress* job) {
    // The size as a picture item learns it (an unreadable picture is said as there and gives 0 x 0); the
    // wrapper's units are three quarters of a screen pixel, as they always were.
    pf::PictureLimits limits;
    if (job)
        limits.stopped = [job] { return job->CancelRequested(); };
    wxSize pixels;
    switch (pf::Picture::ReadSize(source, limits, &pixels)) {
        case pf::PictureRead::Read:
            pixels = ScreenPixelsOf(pixels);
            break;
        case pf::PictureRead::Stopped:
            m_copyFailure = {false, ECANCELED};
            return false;
        case pf::PictureRead::Refused:
            TellUnreadablePicture(source);
            break;
        case pf::PictureRead::NoDecoder:
            // Said once: every other picture of the run meets the same.
            if (!m_bToldNoDecoder)
                ui::Message(pf::NoDecoderText(), ui::Buttons::Ok, ui::Icon::Warning);
            m_bToldNoDecoder = true;
            break;
    }
    const int width = pixels.x / 4 * 3;
    const int height = pixels.y / 4 * 3;
    return WriteFromSource(source, target, [&](FILE* in, pf::AtomicFile& out) {
        out.Write(
            wxString::Format("<image width=\"%d.00\" height=\"%d.00\">\r\n", width, height).utf8_string());
        Base64Lines lines;
        // A multiple of 3, so that only the file's last group can be short.
        unsigned char chunk[1023];
        std::string text;
        size_t got;
        for (long long chunks = 1; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0; ++chunks) {
            text.clear();
            lines.Encode(chunk, got, text);
            out.Write(text);
            if (job && chunks % kChunksBetweenLooks == 0 && job->CancelRequested())
                return false;
        }
        out.Write(std::string("</image>\r\n"));
        return true;
    });
}

void XmlReports::AddOutsideError(const wxString& stored) {
    m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " +
                   wxString::Format(pf::LoadResourceString(IDS_PICTURE_OUTSIDE), stored));
}

void XmlReports::CopyPictures(const wxString& supportFolder, RepoUtil* writer, JobProgress* job,
                              bool withStylesheet) {
    if (!writer || writer->GetMediaList().empty() || !m_pConnection)
        return;
    const wxString mediaFolder = GetMediaFolderOf(*m_pConnection, m_strDatabasePath);
    // Without the folder no picture can be copied: the page shows none of them, and the run says why once.
    if (mediaFolder.empty()) {
        for (const wxString& entry : writer->GetMediaList()) {
            const int bar = entry.Find('|', true);
            m_notCopied.insert(bar > 0 ? entry.Mid(bar + 1) : entry);
        }
        m_messages.Add(wxString::Format(wxString::FromUTF8("Databasen %s har ingen bildmapp som kan användas "
                                                           "(den ska ligga i databasens mapp): %zu bilder "
                                                           "saknas i rapporten."),
                                        m_strDatabasePath, writer->GetMediaList().size()));
        return;
    }
    std::set<wxString> said;
    wxString targetReason = m_supportFolderError ? FolderRefusal(m_supportFolderError) : wxString();
    int lost = 0;
    m_bQuietCopies = true;
    for (const wxString& entry : writer->GetMediaList()) {
        if (job && job->CancelRequested())
            break;
        const int bar = entry.Find('|', true);
        const wxString stored = bar > 0 ? entry.Left(bar) : entry;
        const wxString reportName = bar > 0 ? entry.Mid(bar + 1) : entry;
        // A stored name reaches only the picture folder: an absolute name, a step up or a link out of it
        // copies nothing.
        const wxString relative = RelativeMediaName(stored);
        const wxString source = mediaFolder + "/" + relative;
        if (relative.empty() || reportName.Contains("/")) {
            if (said.insert(stored).second)
                AddOutsideError(stored);
            m_notCopied.insert(reportName);
            continue;
        }
        // A folder or a pipe of the picture's name is no missing picture: it is said as what it is.
        wxString why;
        const int probe = pf::OpenRegularFile(source, &why);
        const int error = errno;
        if (probe >= 0)
            ::close(probe);
        if (probe < 0) {
            if (said.insert(stored).second)
                m_messages.Add(error == ENOENT
                                   ? wxString::Format(pf::LoadResourceString(IDS_PICTURE_MISSING), source)
                                   : wxString::Format(wxString::FromUTF8(
                                                          "Bildfilen %s kan inte läsas: %s. Bilden saknas i "
                                                          "rapporten."),
                                                      source, why));
            m_notCopied.insert(reportName);
            continue;
        }
        if (!ResolvesInside(source, mediaFolder)) {
            if (said.insert(stored).second)
                AddOutsideError(stored);
            m_notCopied.insert(reportName);
            continue;
        }
        // A folder that took no file takes none of the others either: one reason is enough.
        if (!targetReason.empty()) {
            ++lost;
            m_notCopied.insert(reportName);
            continue;
        }
        const wxString target = supportFolder + "/" + reportName;
        bool copied;
        if (!job) {
            copied = CopySupportFile(source, target, false, job);
        } else {
            copied = CopySupportFile(source, m_bBase64 ? target + ".xml" : target, m_bBase64, job);
            if (copied && !m_bBase64 && !withStylesheet)
                copied = CopySupportFile(source, target + ".xml", true, job);
        }
        if (copied)
            continue;
        if (job && job->CancelRequested())
            break;
        m_notCopied.insert(reportName);
        if (m_copyFailure.target) {
            targetReason = FolderRefusal(m_copyFailure.error);
            ++lost;
        } else if (said.insert(stored).second) {
            AddFileError(source, m_copyFailure.error);
        }
    }
    m_bQuietCopies = false;
    if (lost > 0)
        m_messages.Insert(wxString::Format(pf::LoadResourceString(IDS_PICTURES_NOT_COPIED), targetReason,
                                           supportFolder, lost),
                          0);
}

void XmlReports::DropMissingPictures(xmlDoc* doc) {
    if (m_notCopied.empty() || !doc)
        return;
    // Depth first without recursion: a report's tree is deep only where its data are, but long.
    xmlNode* node = xmlDocGetRootElement(doc);
    while (node) {
        xmlNode* next = nullptr;
        bool dropped = false;
        if (node->type == XML_ELEMENT_NODE &&
            xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>("media"))) {
            xmlChar* name = xmlGetProp(node, reinterpret_cast<const xmlChar*>("name"));
            dropped = name && m_notCopied.count(wxString::FromUTF8(reinterpret_cast<const char*>(name))) > 0;
            xmlFree(name);
        }
        if (!dropped && node->children && node->type == XML_ELEMENT_NODE) {
            next = node->children;
        } else {
            for (xmlNode* up = node; up && !next; up = up->parent) {
                if (up->next) {
                    next = up->next;
                } else if (up->parent == nullptr || up->parent->type != XML_ELEMENT_NODE) {
                    break;
                }
            }
        }
        if (dropped) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}
