// The pictures of a report in its support folder: copies, or base64 wrappers that carry a picture with its
// size for stylesheets that embed pictures.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <wx/filefn.h>

#include "core/RepoThread.h"
#include "core/Utilities.h"
#include "database/MediaFolder.h"
#include "platform/AtomicFile.h"
#include "reports/RepoUtil.h"
#include "reports/XmlReports.h"
#include "tree/ZZPicture.h"

namespace {

struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileClose>;

File OpenForReading(const wxString& path) {
    return File(std::fopen(path.utf8_str(), "rb"));
}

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

}  // namespace

bool XmlReports::WriteFromSource(const wxString& source, const wxString& target,
                                 const std::function<void(FILE*, pf::AtomicFile&)>& write) {
    File in = OpenForReading(source);
    if (!in) {
        AddFileError(source, errno);
        return false;
    }
    pf::AtomicFile out(target);
    if (!out.Open()) {
        m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " + out.ErrorText());
        return false;
    }
    write(in.get(), out);
    if (std::ferror(in.get())) {
        AddFileError(source, EIO);
        return false;
    }
    if (!out.Commit()) {
        m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " + out.ErrorText());
        return false;
    }
    return true;
}

bool XmlReports::CopySupportFile(const wxString& source, const wxString& target, bool base64) {
    if (base64)
        return WriteBase64Picture(source, target);
    return WriteFromSource(source, target, [](FILE* in, pf::AtomicFile& out) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            out.Write(buffer, got);
    });
}

bool XmlReports::WriteBase64Picture(const wxString& source, const wxString& target) {
    // The size as the picture item learns it (an unreadable picture is said there and gives 0 x 0); the
    // wrapper's units are three quarters of a screen pixel, as they always were.
    const CZZPicture picture(source);
    const int width = picture.m_sizePixels.x / 4 * 3;
    const int height = picture.m_sizePixels.y / 4 * 3;
    return WriteFromSource(source, target, [&](FILE* in, pf::AtomicFile& out) {
        out.Write(
            wxString::Format("<image width=\"%d.00\" height=\"%d.00\">\r\n", width, height).utf8_string());
        Base64Lines lines;
        // A multiple of 3, so that only the file's last group can be short.
        unsigned char chunk[1023];
        std::string text;
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
            text.clear();
            lines.Encode(chunk, got, text);
            out.Write(text);
        }
        out.Write(std::string("</image>\r\n"));
    });
}

void XmlReports::AddOutsideError(const wxString& stored) {
    m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " +
                   wxString::Format(pf::LoadResourceString(IDS_PICTURE_OUTSIDE), stored));
}

void XmlReports::CopyPictures(const wxString& supportFolder, RepoUtil* writer, RepoThread* job,
                              bool withStylesheet) {
    if (!writer || writer->GetMediaList().empty() || !m_pConnection)
        return;
    const wxString mediaFolder = GetMediaFolderOf(*m_pConnection, m_strDatabasePath);
    if (mediaFolder.empty())
        return;
    for (const wxString& entry : writer->GetMediaList()) {
        const int bar = entry.Find('|', true);
        const wxString stored = bar > 0 ? entry.Left(bar) : entry;
        const wxString reportName = bar > 0 ? entry.Mid(bar + 1) : entry;
        // A stored name reaches only the picture folder: an absolute name, a step up or a link out of it
        // copies nothing.
        const wxString relative = RelativeMediaName(stored);
        const wxString source = mediaFolder + "/" + relative;
        if (relative.empty() || reportName.Contains("/")) {
            AddOutsideError(stored);
            continue;
        }
        if (!wxFileExists(source)) {
            AddFileError(source, ENOENT);
            continue;
        }
        if (!ResolvesInside(source, mediaFolder)) {
            AddOutsideError(stored);
            continue;
        }
        const wxString target = supportFolder + "/" + reportName;
        if (!job) {
            CopySupportFile(source, target, false);
            continue;
        }
        if (CopySupportFile(source, m_bBase64 ? target + ".xml" : target, m_bBase64) && !m_bBase64 &&
            !withStylesheet)
            CopySupportFile(source, target + ".xml", true);
    }
}
