#include "reports/XmlCopy.h"

#include <algorithm>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/xslt/Xslt.h"

namespace {
// Bytes kept back: one less than the longest marker would do, one more keeps a straddling marker whole.
constexpr int kTail = 10;
}  // namespace

XmlCopy::XmlCopy() : m_markers{"<w:pPr", "</w:entry"} {}

XmlCopy::~XmlCopy() {
    if (m_pIn)
        std::fclose(m_pIn);
}

size_t XmlCopy::ReadText(char* into, size_t count) {
    size_t produced = 0;
    char raw[1024];
    while (produced < count) {
        // One byte of room for a held CR that turns out not to start a line end.
        const size_t want = std::min(sizeof raw, count - produced - (m_bPendingCr ? 1 : 0));
        if (want == 0)
            break;
        const size_t got = std::fread(raw, 1, want, m_pIn);
        if (got == 0) {
            if (m_bPendingCr && produced < count) {
                into[produced++] = '\r';
                m_bPendingCr = false;
            }
            break;
        }
        for (size_t i = 0; i < got; ++i) {
            const char c = raw[i];
            if (m_bPendingCr) {
                m_bPendingCr = false;
                if (c != '\n')
                    into[produced++] = '\r';
            }
            if (c == '\r')
                m_bPendingCr = true;
            else
                into[produced++] = c;
        }
    }
    return produced;
}

int XmlCopy::Fill() {
    if (m_nLength >= m_nBlockSize)
        return m_nBlockSize;
    const size_t got = ReadText(m_buffer.data() + m_nLength, static_cast<size_t>(m_nBlockSize));
    m_nLength += static_cast<int>(got);
    return static_cast<int>(got);
}

void XmlCopy::Write(const char* bytes, size_t count) {
    // Text mode: every LF leaves as CR LF.
    std::string out;
    out.reserve(count + count / 8);
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n')
            out += '\r';
        out += bytes[i];
    }
    if (!m_pOut->Write(out))
        m_bFailed = true;
}

void XmlCopy::WriteText(const char* text) {
    Write(text, std::strlen(text));
}

void XmlCopy::Flush(int count) {
    if (m_nLength < kTail)
        return;
    count = std::min(count, m_nLength - kTail);
    if (count <= 0)
        return;
    Write(m_buffer.data(), static_cast<size_t>(count));
    std::memmove(m_buffer.data(), m_buffer.data() + count, static_cast<size_t>(m_nLength - count));
    m_nLength -= count;
}

void XmlCopy::WriteAll() {
    Write(m_buffer.data(), static_cast<size_t>(m_nLength));
    m_nLength = 0;
}

int XmlCopy::FindMarker() const {
    size_t longest = 0;
    for (const std::string& marker : m_markers)
        longest = std::max(longest, marker.size());
    for (int p = 0; p < m_nLength - static_cast<int>(longest); ++p)
        for (const std::string& marker : m_markers)
            if (std::memcmp(m_buffer.data() + p, marker.data(), marker.size()) == 0) {
                const_cast<XmlCopy*>(this)->m_strMatched = marker;
                return p;
            }
    return -1;
}

void XmlCopy::Process(const wxString& inPath, const wxString& outPath) {
    m_nLength = 0;
    m_bPendingCr = m_bFailed = false;
    // Only the support folder's own files: through a link the step would read or write outside it.
    const wxString folder = outPath.BeforeLast('/');
    if (!pf::NoLinkFrom(inPath.utf8_string(), folder.utf8_string()) ||
        !pf::NoLinkFrom(outPath.utf8_string(), folder.utf8_string()))
        return;
    m_pIn = std::fopen(inPath.utf8_str(), "rb");
    if (!m_pIn)
        return;
    m_pOut = std::make_unique<pf::AtomicFile>(outPath);
    if (!m_pOut->Open()) {
        std::fclose(m_pIn);
        m_pIn = nullptr;
        return;
    }
    m_buffer.assign(static_cast<size_t>(2 * m_nBlockSize), '\0');
    Fill();
    bool first = true;
    while (m_nLength > kTail) {
        const int position = FindMarker();
        if (position < 0) {
            Flush(m_nLength);
        } else {
            Flush(position);
            if (first)
                WriteText("<w:p>");
            else
                WriteText(m_strMatched == "<w:pPr" ? "</w:p><w:p>" : "</w:p>");
            first = false;
            // The marker leaves with the bytes after it, so that it is not found again; a marker that stood
            // right before the kept tail needs the next block in first, or it would stay behind and get a
            // second tag.
            Fill();
            Flush(11);
        }
        Fill();
    }
    WriteAll();
    const bool readFailed = std::ferror(m_pIn) != 0;
    std::fclose(m_pIn);
    m_pIn = nullptr;
    if (readFailed || m_bFailed)
        m_pOut->Discard();
    else
        m_pOut->Commit();
    m_pOut.reset();
    m_buffer.clear();
}
