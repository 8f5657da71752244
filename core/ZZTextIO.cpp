#include "core/ZZTextIO.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/buffer.h>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "platform/text/Ansel.h"
#include "platform/text/Utf.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr size_t kBlock = 256 * 1024;
constexpr size_t kOutputFlush = 256 * 1024;

// Byte-to-character tables of the code pages. ICU leaves the five unassigned windows-1252 bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) without a character; Windows reads them as the C1 controls of the same
// value, and so do we, so that such a byte survives reading and writing back.
struct CodePageTables {
    std::array<wchar_t, 256> decode{};
    std::vector<unsigned char> encode;  // character -> byte for characters below 0x10000, 0 = none
    // What decoding a byte and writing its character in the extended UTF-8 form gives: nothing for a CR,
    // which the decoding drops.
    std::array<std::string, 256> utf8;
    bool asciiAsItIs = true;  // every byte below 0x80 but CR is its own character
    explicit CodePageTables(pf::CodePage cp) : encode(0x10000, 0) {
        const wxUniChar* table = pf::DecodeTable(cp);
        for (int b = 0; b < 256; ++b) {
            wchar_t c = static_cast<wchar_t>(table[b].GetValue());
            if (c == 0xFFFD || (c == 0x1A && b != 0x1A))
                c = static_cast<wchar_t>(b);
            decode[b] = c;
            if (b != '\r')
                pf::text::AppendUtf8Extended(&c, 1, utf8[b]);
            if (b < 0x80 && b != '\r' && c != static_cast<wchar_t>(b))
                asciiAsItIs = false;
        }
        for (int b = 255; b >= 1; --b) {
            if (static_cast<unsigned>(decode[b]) < 0x10000)
                encode[decode[b]] = static_cast<unsigned char>(b);
        }
    }
};

const CodePageTables& Ansi() {
    static const CodePageTables t(pf::CodePage::Windows1252);
    return t;
}

const CodePageTables& IbmPc() {
    static const CodePageTables t(pf::CodePage::IBM437);
    return t;
}

bool IsUtf16(int encoding) {
    return encoding == ZZTextIO::kUtf16BE || encoding == ZZTextIO::kUtf16LE;
}

bool HasHighByte(const unsigned char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL)
            return true;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80)
            return true;
    return false;
}

void AppendCodePage(const unsigned char* p, size_t n, const wchar_t* table, std::wstring& out) {
    const size_t start = out.size();
    out.resize(start + n);
    wchar_t* o = out.data() + start;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        *o = table[b];
        o += b != '\r';
    }
    out.resize(static_cast<size_t>(o - out.data()));
}

}  // namespace

ZZTextIO::ZZTextIO() = default;

ZZTextIO::~ZZTextIO() {
    Close();
}

void ZZTextIO::Reset() {
    Close();
    m_fileName.clear();
    m_encoding = kUndecided;
    m_bytesRead = 0;
    m_unconverted = 0;
    m_replaced = 0;
    m_started = false;
    m_streamEnd = false;
    m_atEnd = false;
    m_readError = 0;
    m_lineCut = false;
    m_gedcomLineEnds = false;
    m_pos = m_end = 0;
    m_writeFailed = false;
    m_errorText.clear();
}

bool ZZTextIO::Open(const wxString& path, int encoding) {
    Reset();
    m_encoding = encoding;
    m_gedcomLineEnds = encoding == kGedcomProbe;
    m_fileName = path;
    const int fd = pf::OpenRegularFile(path, &m_errorText);
    if (fd >= 0 && !(m_file = ::fdopen(fd, "rb"))) {
        m_errorText = pf::SystemErrorText(errno);
        ::close(fd);
    }
    if (!m_file)
        return false;
    // A small file gets a buffer of its own size: many small files are read one after the other (the type
    // table, the import's two passes), and clearing a full block for each cost more than reading them.
    struct stat st;
    const size_t size =
        ::fstat(fileno(m_file), &st) == 0 && st.st_size >= 0 ? static_cast<size_t>(st.st_size) : kBlock;
    m_block = std::clamp<size_t>(size + 1, 4096, kBlock);
    if (m_buf.size() < m_block)
        m_buf.resize(m_block);
    return true;
}

bool ZZTextIO::OpenWrite(const wxString& path, int setting) {
    Reset();
    SetEncodingSetting(setting);
    m_fileName = path;
    auto out = std::make_unique<pf::AtomicFile>(path);
    if (!out->Open()) {
        m_errorText = out->ErrorText();
        return false;
    }
    m_out = std::move(out);
    m_outBuf.clear();
    switch (m_encoding) {
        case kUtf8:
            m_outBuf = "\xEF\xBB\xBF";
            break;
        case kUtf16BE:
            m_outBuf = "\xFE\xFF";
            break;
        case kUtf16LE:
            m_outBuf = "\xFF\xFE";
            break;
        default:
            break;
    }
    return true;
}

bool ZZTextIO::Close() {
    bool ok = true;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_out) {
        FlushOutput(true);
        if (!m_writeFailed && !m_out->Commit()) {
            m_writeFailed = true;
            m_errorText = m_out->ErrorText();
        }
        if (m_writeFailed)
            m_out->Discard();
        ok = !m_writeFailed;
        m_out.reset();
        m_outBuf.clear();
    }
    return ok;
}

void ZZTextIO::Discard() {
    if (m_out) {
        m_out->Discard();
        m_out.reset();
        m_outBuf.clear();
    }
}

void ZZTextIO::SetEncodingSetting(int setting) {
    switch (setting) {
        case 0:
            m_encoding = kUndecided;
            break;
        case 1:
            m_encoding = kAnsel;
            break;
        case 2:
            m_encoding = kUtf8;
            break;
        case 3:
            m_encoding = kUtf16LE;
            break;
        default:
            break;
    }
}

int ZZTextIO::GetEncodingSetting() const {
    switch (m_encoding) {
        case kAnsel:
            return 1;
        case kUtf8:
            return 2;
        case kUtf16BE:
        case kUtf16LE:
            return 3;
        default:
            return 0;
    }
}

void ZZTextIO::SetEncodingUnlessUnicode(int encoding) {
    if (m_encoding != kUtf8 && !IsUtf16(m_encoding))
        m_encoding = encoding;
}

int ZZTextIO::GetEofState() const {
    if (!m_file)
        return 1;
    if (!m_atEnd)
        return 0;
    return m_readError ? m_readError : 1;
}

int ZZTextIO::CheckEof() {
    const int state = GetEofState();
    if (state != 0 && state != 1)
        ui::Message(pf::SystemErrorText(state), ui::Buttons::Ok, ui::Icon::Error);
    return state;
}

long ZZTextIO::GetFileLength() const {
    if (!m_file)
        return 0;
    struct stat st;
    if (::fstat(fileno(m_file), &st) != 0)
        return 0;
    return static_cast<long>(st.st_size);
}

// Moves the unread bytes to the front and reads more behind them; the buffer grows while one line does
// not fit, up to the line cap. False when nothing more could be read.
bool ZZTextIO::FillBuffer() {
    if (!m_file || m_streamEnd)
        return false;
    if (m_pos > 0) {
        std::memmove(m_buf.data(), m_buf.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
    }
    if (m_buf.size() - m_end < m_block / 2)
        m_buf.resize(m_end + m_block);
    const size_t got = std::fread(m_buf.data() + m_end, 1, m_buf.size() - m_end, m_file);
    m_end += got;
    if (got == 0) {
        m_streamEnd = true;
        if (std::ferror(m_file)) {
            m_readError = errno;
            if (m_readError == 0 || m_readError == 1)
                m_readError = EIO;
        }
        return false;
    }
    return true;
}

void ZZTextIO::DetectAtStart() {
    m_started = true;
    while (m_end - m_pos < 4 && FillBuffer()) {
    }
    const unsigned char* p = m_buf.data() + m_pos;
    const size_t n = m_end - m_pos;
    auto skip = [&](size_t k) {
        m_pos += k;
        m_bytesRead += static_cast<long long>(k);
    };
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        m_encoding = kUtf16LE;
        skip(2);
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        m_encoding = kUtf16BE;
        skip(2);
    } else if (m_encoding == kGedcomProbe && n >= 2 && p[0] == 0x30 && p[1] == 0x00) {
        m_encoding = kUtf16LE;
    } else if (m_encoding == kGedcomProbe && n >= 2 && p[0] == 0x00 && p[1] == 0x30) {
        m_encoding = kUtf16BE;
    } else if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        m_encoding = kUtf8;
        skip(3);
    } else if (m_encoding == kUndecided || m_encoding == kGedcomProbe) {
        // A file that declares nothing: one look at its first block. Text in windows-1252 or ANSEL with
        // letters outside ASCII is practically never well-formed UTF-8, while UTF-8 text always is.
        while (!m_streamEnd && m_end - m_pos < kBlock && FillBuffer()) {
        }
        const unsigned char* q = m_buf.data() + m_pos;
        const size_t len = std::min(m_end - m_pos, kBlock);
        if (HasHighByte(q, len)) {
            const bool wholeFile = m_streamEnd && len == m_end - m_pos;
            if (pf::text::LooksLikeUtf8(q, len, !wholeFile))
                m_encoding = kUtf8;
            else if (m_encoding == kUndecided)
                m_encoding = kAnsi;
        }
    }
}

// An undecided file whose first block was plain ASCII: the first line with other bytes decides.
void ZZTextIO::DecideFromLine(const unsigned char* p, size_t n) {
    if (!HasHighByte(p, n))
        return;
    m_encoding = pf::text::LooksLikeUtf8(p, n, m_lineCut) ? kUtf8 : kAnsi;
}

void ZZTextIO::Decode(const unsigned char* p, size_t n) {
    m_chars.clear();
    switch (m_encoding) {
        case kUtf8:
            pf::text::AppendUtf8Lenient(p, n, m_chars, true);
            break;
        case kAnsel:
            pf::text::AppendAnselDecoded(p, n, Ansi().decode.data(), m_chars);
            break;
        case kIbmPc:
            AppendCodePage(p, n, IbmPc().decode.data(), m_chars);
            break;
        case kUtf16BE:
        case kUtf16LE:
            pf::text::AppendUtf16Decoded(p, n, m_encoding == kUtf16BE, m_chars);
            break;
        default:
            AppendCodePage(p, n, Ansi().decode.data(), m_chars);
            break;
    }
}

// What Decode makes of the bytes, in the extended UTF-8 form. Well-formed UTF-8 decodes to its own
// characters, whose extended form is the bytes themselves; a code page goes byte by byte. Anything else
// (ANSEL, UTF-16, malformed UTF-8) is decoded and written out again.
void ZZTextIO::AppendLineUtf8(const unsigned char* p, size_t n, std::string& out) {
    if (n == 0)
        return;
    // Only a file read with GEDCOM's line ends never has a CR inside a line; the decoders drop one.
    const bool noCr = m_gedcomLineEnds || !std::memchr(p, '\r', n);
    switch (m_encoding) {
        case kUtf8:
            if (noCr && pf::text::IsWellFormedUtf8(std::string_view(reinterpret_cast<const char*>(p), n))) {
                out.append(reinterpret_cast<const char*>(p), n);
                return;
            }
            break;
        case kAnsel:
        case kUtf16BE:
        case kUtf16LE:
            break;
        default: {
            const CodePageTables& table = m_encoding == kIbmPc ? IbmPc() : Ansi();
            if (noCr && table.asciiAsItIs && !HasHighByte(p, n)) {
                out.append(reinterpret_cast<const char*>(p), n);
                return;
            }
            for (size_t i = 0; i < n; ++i)
                out += table.utf8[p[i]];
            return;
        }
    }
    Decode(p, n);
    pf::text::AppendUtf8Extended(m_chars.data(), m_chars.size(), out);
}

bool ZZTextIO::NextLine(const unsigned char*& line, size_t& length) {
    m_lineCut = false;
    line = nullptr;
    length = 0;
    if (!m_file)
        return false;
    if (!m_started)
        DetectAtStart();
    if (IsUtf16(m_encoding))
        NextUtf16Line(line, length);
    else
        NextByteLine(line, length);
    return true;
}

wxString ZZTextIO::ReadLine() {
    const unsigned char* line;
    size_t length;
    if (!NextLine(line, length))
        return wxString();
    Decode(line, length);
    return wxString(m_chars.data(), m_chars.size());
}

void ZZTextIO::ReadLineUtf8(std::string& out) {
    out.clear();
    const unsigned char* line;
    size_t length;
    if (NextLine(line, length))
        AppendLineUtf8(line, length, out);
}

// The end of the line that starts at `start`, searched from `from`: a line feed, or with GEDCOM's rule also a
// lone carriage return. `endLength` gets the bytes of the line end (a CR LF or LF CR pair counts as one);
// 0 when the pair may continue past `avail` and more bytes must be read first. Null when there is none.
const unsigned char* ZZTextIO::FindLineEnd(const unsigned char* start, size_t from, size_t limit,
                                           size_t avail, size_t& endLength) const {
    const auto* lf = static_cast<const unsigned char*>(std::memchr(start + from, '\n', limit - from));
    const unsigned char* end = lf;
    if (m_gedcomLineEnds) {
        const size_t crSearch = (lf ? static_cast<size_t>(lf - start) : limit) - from;
        if (const void* cr = std::memchr(start + from, '\r', crSearch))
            end = static_cast<const unsigned char*>(cr);
    }
    if (!end)
        return nullptr;
    endLength = 1;
    if (m_gedcomLineEnds) {
        const size_t next = static_cast<size_t>(end - start) + 1;
        if (next >= avail)
            endLength = m_streamEnd ? 1 : 0;
        else if (start[next] == (*end == '\r' ? '\n' : '\r'))
            endLength = 2;
    }
    return end;
}

void ZZTextIO::NextByteLine(const unsigned char*& line, size_t& length) {
    size_t scanned = 0;  // bytes of the current line already searched for the line end
    for (;;) {
        const unsigned char* start = m_buf.data() + m_pos;
        const size_t avail = m_end - m_pos;
        const size_t limit = std::min(avail, kMaxLineBytes + 1);
        size_t endLength = 0;
        const unsigned char* nl =
            scanned < limit ? FindLineEnd(start, scanned, limit, avail, endLength) : nullptr;
        size_t lineLen, consumed;
        if (nl && endLength == 0) {
            // A carriage return at the end of the bytes read: a line feed may follow it.
            scanned = static_cast<size_t>(nl - start);
            if (!FillBuffer())
                m_streamEnd = true;
            continue;
        }
        if (nl) {
            lineLen = static_cast<size_t>(nl - start);
            consumed = lineLen + endLength;
        } else if (avail > kMaxLineBytes) {
            // Cut at a character boundary: not inside a UTF-8 sequence, not between an ANSEL mark and
            // its letter. A longer run of ANSEL marks than any letter carries is cut where it stands, or
            // every piece would shrink to a byte and the line would never end.
            lineLen = kMaxLineBytes;
            if (m_encoding == kUtf8 || m_encoding == kUndecided || m_encoding == kGedcomProbe) {
                size_t back = 0;
                while (back < 3 && lineLen > 1 && pf::text::IsUtf8Continuation(start[lineLen]))
                    --lineLen, ++back;
            } else if (m_encoding == kAnsel) {
                size_t back = 0;
                while (back < kMaxAnselMarks && lineLen > 1 && start[lineLen - 1] >= 0xE0 &&
                       start[lineLen - 1] <= 0xFE)
                    --lineLen, ++back;
                if (back == kMaxAnselMarks)
                    lineLen = kMaxLineBytes;
            }
            consumed = lineLen;
            m_lineCut = true;
        } else {
            scanned = avail;
            if (FillBuffer())
                continue;
            m_atEnd = true;
            start = m_buf.data() + m_pos;        // the unread bytes may have moved to the front
            lineLen = consumed = m_end - m_pos;  // the last line, without a line end
        }
        if (m_encoding == kUndecided)
            DecideFromLine(start, lineLen);
        line = start;
        length = lineLen;
        m_pos += consumed;
        m_bytesRead += static_cast<long long>(consumed);
        return;
    }
}

void ZZTextIO::NextUtf16Line(const unsigned char*& line, size_t& length) {
    const bool be = m_encoding == kUtf16BE;
    auto unitAt = [&](size_t at) -> uint32_t {
        const unsigned char* p = m_buf.data() + at;
        return be ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
    };
    // Line ends at the start of a line are skipped, so empty lines are not returned.
    for (;;) {
        while (m_end - m_pos >= 2) {
            const uint32_t u = unitAt(m_pos);
            if (u != '\r' && u != '\n')
                break;
            m_pos += 2;
            m_bytesRead += 2;
        }
        if (m_end - m_pos >= 2)
            break;
        if (!FillBuffer()) {
            m_atEnd = true;
            line = nullptr;
            length = 0;
            return;
        }
    }
    size_t scanned = 0;
    for (;;) {
        const size_t avail = (m_end - m_pos) & ~size_t(1);
        const size_t limit = std::min(avail, kMaxLineBytes + 2);
        size_t i = scanned;
        for (; i < limit; i += 2) {
            const uint32_t u = unitAt(m_pos + i);
            if (u == '\r' || u == '\n')
                break;
        }
        size_t lineLen, consumed;
        if (i < limit) {
            lineLen = i;
            consumed = i + 2;
        } else if (avail > kMaxLineBytes) {
            lineLen = kMaxLineBytes;
            if (pf::text::IsHighSurrogate(unitAt(m_pos + lineLen - 2)))
                lineLen -= 2;
            consumed = lineLen;
            m_lineCut = true;
        } else {
            scanned = avail;
            if (FillBuffer())
                continue;
            m_atEnd = true;
            lineLen = avail;
            consumed = m_end - m_pos;  // an odd last byte is dropped with the line
        }
        line = m_buf.data() + m_pos;
        length = lineLen;
        m_pos += consumed;
        m_bytesRead += static_cast<long long>(consumed);
        return;
    }
}

void ZZTextIO::WriteLine(const wxString& line) {
    if (!m_out)
        return;
    WriteChars(line.wx_str(), line.length());
}

void ZZTextIO::WriteUtf8Line(std::string_view utf8) {
    if (!m_out)
        return;
    if (m_encoding == kUtf8 && pf::text::IsWellFormedUtf8(utf8))
        WriteEncodedLine(utf8);
    else if (pf::text::DecodeUtf8Strict(utf8, m_outChars))
        WriteChars(m_outChars.data(), m_outChars.size());
    else
        WriteLine(wxString::FromUTF8(utf8.data(), utf8.size()));
}

void ZZTextIO::WriteChars(const wchar_t* p, size_t n) {
    switch (m_encoding) {
        case kUtf8:
            pf::text::AppendUtf8(p, n, m_outBuf);
            m_outBuf.push_back('\n');
            break;
        case kUtf16BE:
        case kUtf16LE: {
            const bool be = m_encoding == kUtf16BE;
            pf::text::AppendUtf16(p, n, be, m_outBuf);
            pf::text::AppendUtf16Unit('\r', be, m_outBuf);
            pf::text::AppendUtf16Unit('\n', be, m_outBuf);
            break;
        }
        default: {
            // ANSEL files are written in the code page too: the GEDCOM writer hands over characters whose
            // values are the ANSEL bytes, and windows-1252 keeps 0xA0..0xFF as they are.
            const CodePageTables& table = m_encoding == kIbmPc ? IbmPc() : Ansi();
            for (size_t i = 0; i < n; ++i) {
                const uint32_t c = static_cast<uint32_t>(p[i]);
                if (c == '\n') {
                    m_outBuf += "\r\n";
                } else if (c == 0) {
                    m_outBuf.push_back('\0');
                } else if (c < 0x10000 && table.encode[c]) {
                    m_outBuf.push_back(static_cast<char>(table.encode[c]));
                } else {
                    m_outBuf.push_back('?');
                    ++m_unconverted;
                }
            }
            m_outBuf += "\r\n";
            break;
        }
    }
    FlushOutput(false);
}

void ZZTextIO::WriteEncodedLine(std::string_view bytes) {
    if (!m_out)
        return;
    m_outBuf.append(bytes);
    if (m_encoding == kUtf8)
        m_outBuf.push_back('\n');
    else
        m_outBuf += "\r\n";
    FlushOutput(false);
}

void ZZTextIO::WriteEncodedLines(std::string_view bytes) {
    if (!m_out)
        return;
    if (m_outBuf.size() + bytes.size() < kOutputFlush) {
        m_outBuf.append(bytes);
        return;
    }
    // A large run goes to the file as it is, after what is waiting: no copy through the buffer.
    FlushOutput(true);
    if (!m_writeFailed && !m_out->Write(bytes.data(), bytes.size())) {
        m_writeFailed = true;
        m_errorText = m_out->ErrorText();
    }
}

void ZZTextIO::FlushOutput(bool force) {
    if (!m_out || m_outBuf.empty() || (!force && m_outBuf.size() < kOutputFlush))
        return;
    if (!m_writeFailed && !m_out->Write(m_outBuf)) {
        m_writeFailed = true;
        m_errorText = m_out->ErrorText();
    }
    m_outBuf.clear();
}
