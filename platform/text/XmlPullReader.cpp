/*
 * Reads an XML document as a stream of tokens, one for each call of Next: a start tag, an end tag,
 * a run of text, the end or an error. Open starts a thread that inflates the file; Peek, Get, Take
 * and TakeWord draw on the buffer filled from it, and the Read methods are built on those four.
 * m_open holds the names of the open elements, and the m_root flags tell Next whether it stands
 * before, inside or after the root. The first failure keeps its message, and Next then gives Error
 * from there on.
 */
#include "platform/text/XmlPullReader.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/RegularFile.h"
#include "platform/text/Utf.h"

namespace pf {

// The bytes of the document: zlib reads a gzip file and passes any other file through unchanged. It does so
// on a thread of its own, a few pieces ahead of the parsing, so that inflating runs beside the parsing; the
// parsing takes the pieces in order, so it sees the same bytes, and the same end or failure after them.
struct XmlPullReader::Input {
    // A piece is 2^18 bytes (256 KB), and the thread waits while four lie in ready, so at most 1
    // MB is inflated and waiting however slow the parsing is.
    static constexpr size_t kPiece = size_t{1} << 18;
    static constexpr size_t kAhead = 4;

    gzFile file = nullptr;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kPiece);
    // The unread bytes are buffer[pos..end). These, eof and error belong to the parsing thread
    // alone and are used without the lock.
    size_t pos = 0, end = 0;
    bool eof = false;
    wxString error;

    // Shared with the inflating thread.
    std::mutex mutex;
    // One condition serves both directions: the parsing waits for a piece, the inflating thread
    // for room or for stop.
    std::condition_variable changed;
    std::deque<std::vector<unsigned char>> ready;
    // Emptied pieces come back here for the thread to fill again, which saves an allocation for
    // most reads of a large file.
    std::vector<std::vector<unsigned char>> spare;
    bool finished = false;  // the thread has met the end or a failure
    bool stop = false;
    // How zlib's reading ended: what gzread gave and gzerror's code and text.
    int lastGot = 0;
    int lastCode = Z_OK;
    std::string lastText;
    std::thread inflater;

    ~Input() {
        // The thread must be gone before gzclose, since it reads from the file, and destroying a
        // joinable std::thread would end the program. After a failed Open no thread was started,
        // and this is skipped.
        if (inflater.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                // Set under the lock, so that it cannot fall between the thread's test of stop and
                // its going to sleep, where the wake-up would be lost.
                stop = true;
            }
            changed.notify_all();
            inflater.join();
        }
        if (file)
            gzclose(file);
    }

    void Start() {
        inflater = std::thread([this] { Inflate(); });
    }

    // On the inflating thread, which alone uses the file.
    void Inflate() {
        for (;;) {
            std::vector<unsigned char> piece;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return stop || ready.size() < kAhead; });
                if (stop)
                    return;
                if (!spare.empty()) {
                    piece = std::move(spare.back());
                    spare.pop_back();
                }
            }
            // A spare piece may have been shortened by an earlier, smaller read, so it gets its
            // full size back.
            piece.resize(kPiece);
            // Reading and inflating run without the lock; otherwise the parsing could not take the
            // finished pieces meanwhile.
            const int got = gzread(file, piece.data(), static_cast<unsigned>(piece.size()));
            int code = Z_OK;
            // When nothing was read, gzerror tells a proper end (Z_OK) from a compressed stream
            // that is cut short (Z_BUF_ERROR). Its text belongs to zlib, so a copy is kept in
            // lastText.
            const char* text = got > 0 ? nullptr : gzerror(file, &code);
            const std::lock_guard<std::mutex> lock(mutex);
            if (got > 0) {
                piece.resize(static_cast<size_t>(got));
                ready.push_back(std::move(piece));
            } else {
                finished = true;
                lastGot = got;
                lastCode = code;
                lastText = text ? text : "";
            }
            changed.notify_all();
            if (finished)
                return;
        }
    }

    // At least n unread bytes in the buffer, unless the file ends first.
    bool Ensure(size_t n) {
        if (end - pos >= n)
            return true;
        if (eof)
            return false;
        // The unread bytes move to the front and the buffer may grow below, so an index or pointer
        // into it taken before a call of Ensure (also through Peek, Get or TakeWord) is stale
        // afterwards. Callers read pos and buffer anew.
        std::memmove(buffer.data(), buffer.data() + pos, end - pos);
        end -= pos;
        pos = 0;
        while (end < n && !eof) {
            std::vector<unsigned char> piece;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return !ready.empty() || finished; });
                // An empty queue is tested, not finished: pieces read before the end or failure
                // are still used first.
                if (ready.empty()) {
                    eof = true;
                    // A plain end leaves error empty. Otherwise the text is only stored here; it
                    // reaches the caller when the parsing fails for want of bytes, or when Next
                    // looks at it after the root element.
                    if (lastGot < 0 || (lastCode != Z_OK && lastCode != Z_BUF_ERROR))
                        error = wxString::FromUTF8("filen kan inte läsas: ") + wxString::FromUTF8(lastText);
                    else if (lastCode == Z_BUF_ERROR)
                        error = wxString::FromUTF8("filen tar slut mitt i den komprimerade strömmen");
                    break;
                }
                piece = std::move(ready.front());
                ready.pop_front();
            }
            changed.notify_all();
            // The buffer only grows: 3 bytes left over and a full piece need 262147.
            if (buffer.size() < end + piece.size())
                buffer.resize(end + piece.size());
            std::memcpy(buffer.data() + end, piece.data(), piece.size());
            end += piece.size();
            const std::lock_guard<std::mutex> lock(mutex);
            spare.push_back(std::move(piece));
        }
        return end - pos >= n;
    }
};

namespace {

// A byte from 0x80 up counts as part of a name, so names in UTF-8 are taken byte by byte. The -1
// that Peek gives at the end falls in none of the ranges here or in IsSpace, so loops over them
// stop there.
bool IsNameStart(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(int c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters XML 1.0 allows in a document.
bool IsXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

wxString Utf8(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

constexpr size_t kMaxName = 1024;

}  // namespace

XmlPullReader::XmlPullReader() : XmlPullReader(Limits()) {}

XmlPullReader::XmlPullReader(const Limits& limits) : m_limits(limits) {}

XmlPullReader::~XmlPullReader() = default;

bool XmlPullReader::Open(const wxString& path) {
    m_input = std::make_unique<Input>();
    wxString why;
    const int fd = OpenRegularFile(path, &why);
    if (fd >= 0) {
        // From here gzclose closes fd together with the file; only when gzdopen fails is fd still
        // this method's to close.
        m_input->file = gzdopen(fd, "rb");
        // Taken before another call can change errno. It is used only when no file was opened.
        why = wxString::FromUTF8(std::strerror(errno));
    }
    if (!m_input->file) {
        m_error = why;
        if (fd >= 0)
            ::close(fd);
        m_failed = true;
        return false;
    }
    // zlib accepts a new buffer size only before the first read, so this precedes Start.
    gzbuffer(m_input->file, 1 << 18);
    m_input->Start();
    return true;
}

int XmlPullReader::Peek() {
    Input& in = *m_input;
    if (in.pos == in.end && !in.Ensure(1))
        return -1;
    return in.buffer[in.pos];
}

// The line count is kept here, for each '\n' taken. Code that moves pos by itself must either
// count the line ends, as ReadText does, or stop before them, as ReadName and ReadQuoted do.
int XmlPullReader::Get() {
    const int c = Peek();
    if (c >= 0) {
        ++m_input->pos;
        if (c == '\n')
            ++m_line;
    }
    return c;
}

bool XmlPullReader::Take(char c) {
    if (Peek() != static_cast<unsigned char>(c))
        return false;
    Get();
    return true;
}

// All or nothing: when the word does not stand here, or the file ends within it, no byte is taken.
// The callers depend on this when they try one word after another.
bool XmlPullReader::TakeWord(std::string_view word) {
    Input& in = *m_input;
    if (!in.Ensure(word.size()) || std::memcmp(in.buffer.data() + in.pos, word.data(), word.size()) != 0)
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        Get();
    return true;
}

// The result is false in each case, so that a caller can fail and return in one statement. Only
// the first failure is recorded, as later ones tend to follow from it.
bool XmlPullReader::FailAt(long line, const wxString& text) {
    if (!m_failed) {
        m_failed = true;
        // A read error explains a document that seems to end early better than the parse does.
        const wxString& inputError = m_input ? m_input->error : wxString();
        m_error =
            wxString::Format(wxString::FromUTF8("rad %ld: %s"), line, inputError.empty() ? text : inputError);
    }
    return false;
}

// Callers pass an empty text when the input ended; it becomes the message about an early end
// unless the input has an error of its own, which FailAt prefers.
bool XmlPullReader::Fail(const wxString& text) {
    return FailAt(m_line, Peek() < 0 && m_input->error.empty() && text.empty()
                              ? wxString::FromUTF8("filen tar slut för tidigt")
                              : text);
}

void XmlPullReader::SkipSpace() {
    while (IsSpace(Peek()))
        Get();
}

bool XmlPullReader::ReadName(std::string& out) {
    out.clear();
    if (!IsNameStart(Peek()))
        return Fail(Peek() < 0 ? wxString() : wxString::FromUTF8("ett namn väntades"));
    // Runs of name characters in the buffer are copied whole; a name cut by the buffer's end goes on after
    // the next read. No name character ends a line.
    Input& in = *m_input;
    for (;;) {
        // pos is read anew on each pass because Peek below may refill the buffer. If "person" is
        // cut after "per", the first pass adds "per", Peek loads the next piece, and the second
        // pass adds "son".
        size_t run = in.pos;
        while (run < in.end && IsNameChar(in.buffer[run]))
            ++run;
        if (out.size() + (run - in.pos) > kMaxName)
            return Fail(wxString::Format(wxString::FromUTF8("ett namn är längre än %zu tecken"), kMaxName));
        out.append(reinterpret_cast<const char*>(in.buffer.data() + in.pos), run - in.pos);
        in.pos = run;
        // A run that stopped inside the buffer met a byte that ends the name; one that reached the
        // buffer's end needs Peek to decide.
        if (run < in.end || !IsNameChar(Peek()))
            return true;
    }
}

bool XmlPullReader::CheckSize(const std::string& text) {
    if (text.size() <= m_limits.maxText)
        return true;
    return Fail(wxString::Format(wxString::FromUTF8("en text är längre än %zu MB"), m_limits.maxText >> 20));
}

// One character of character data, c its first byte already taken: a UTF-8 sequence is checked whole, and
// a line end (CR LF or a lone CR) becomes LF, or a space inside an attribute value, as XML reads them.
bool XmlPullReader::AppendChar(std::string& out, int c, bool inAttribute) {
    if (c < 0x80) {
        if (c == '\r') {
            // The LF of a pair is taken here, so CR LF gives one line end and Get counts the line.
            if (Peek() == '\n')
                Get();
            c = '\n';
        }
        if (c < 0x20 && c != '\n' && c != '\t')
            return Fail(wxString::Format(wxString::FromUTF8("otillåtet tecken (kod %d)"), c));
        out.push_back(static_cast<char>(inAttribute && (c == '\n' || c == '\t') ? ' ' : c));
        return true;
    }
    int more = 0;
    // least is the smallest code that needs this many bytes, against overlong forms: C0 80 gives
    // 0, below 0x80, and is refused.
    unsigned long code = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
        more = 1, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        more = 2, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        more = 3, code = c & 0x07, least = 0x10000;
    } else {
        return Fail(wxString::FromUTF8("ogiltig UTF-8"));
    }
    for (int i = 0; i < more; ++i) {
        const int next = Peek();
        if (next < 0 || (next & 0xC0) != 0x80)
            return Fail(wxString::FromUTF8("ogiltig UTF-8"));
        code = (code << 6) | static_cast<unsigned long>(Get() & 0x3F);
    }
    // IsXmlChar also turns down surrogates, so ED A0 80 (D800) fails here.
    if (code < least || !IsXmlChar(code))
        return Fail(wxString::FromUTF8("ogiltig UTF-8 eller otillåtet tecken"));
    text::PutUtf8(static_cast<char32_t>(code), out);
    return true;
}

// After '&': a character reference or one of the five predefined entities. Any other entity is refused:
// the document has no declarations this reader would take.
bool XmlPullReader::ReadReference(std::string& out) {
    if (Take('#')) {
        const bool hex = Take('x');
        unsigned long code = 0;
        int digits = 0;
        for (;;) {
            const int c = Peek();
            int value = -1;
            if (c >= '0' && c <= '9')
                value = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                value = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                value = c - 'A' + 10;
            if (value < 0)
                break;
            Get();
            // &#x41; builds 4, then 4 * 16 + 1 = 65, the letter A. The limit is tested after each
            // digit, so a long row of digits cannot overflow code.
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(value);
            ++digits;
            if (code > 0x10FFFF)
                return Fail(wxString::FromUTF8("ogiltig teckenreferens"));
        }
        // A reference without digits, as in &#; or &#x;, is refused, and so is one to a character
        // XML does not allow, such as &#0;.
        if (digits == 0 || !Take(';') || !IsXmlChar(code))
            return Fail(wxString::FromUTF8("ogiltig teckenreferens"));
        text::PutUtf8(static_cast<char32_t>(code), out);
        return true;
    }
    std::string name;
    if (!ReadName(name))
        return false;
    if (!Take(';'))
        return Fail(wxString::FromUTF8("';' saknas efter &") + Utf8(name));
    static const struct {
        const char* name;
        char c;
    } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& p : predefined) {
        if (name == p.name) {
            out.push_back(p.c);
            return true;
        }
    }
    return Fail(
        wxString::Format(wxString::FromUTF8("entiteten &%s; är okänd (entiteter läses inte)"), Utf8(name)));
}

bool XmlPullReader::ReadQuoted(std::string& out) {
    out.clear();
    const int quote = Get();
    if (quote != '"' && quote != '\'')
        return Fail(wxString::FromUTF8("ett värde inom citattecken väntades"));
    Input& in = *m_input;
    for (;;) {
        // Plain ASCII runs are copied whole.
        size_t run = in.pos;
        while (run < in.end) {
            // Control characters stop the run, among them the line ends, which AppendChar turns
            // into spaces and Get must count.
            const unsigned char b = in.buffer[run];
            if (b < 0x20 || b >= 0x80 || b == quote || b == '<' || b == '&')
                break;
            ++run;
        }
        out.append(reinterpret_cast<const char*>(in.buffer.data() + in.pos), run - in.pos);
        in.pos = run;
        if (!CheckSize(out))
            return false;
        const int c = Get();
        if (c < 0)
            return Fail(wxString());
        if (c == quote)
            return true;
        if (c == '<')
            return Fail(wxString::FromUTF8("tecknet '<' i ett attributvärde"));
        if (c == '&') {
            // What a reference gives is added as it is: &#10; stays a line feed in the value,
            // where a line feed written directly becomes a space.
            if (!ReadReference(out))
                return false;
        } else if (!AppendChar(out, c, true)) {
            return false;
        }
    }
}

bool XmlPullReader::ReadComment() {
    // "<!--" is taken.
    for (;;) {
        const int c = Get();
        if (c < 0)
            return Fail(wxString());
        // A failed TakeWord takes nothing, so each dash is tried afresh: in "--->" the first dash
        // is followed by "--", the second by "->", which closes the comment.
        if (c == '-' && TakeWord("->"))
            return true;
    }
}

bool XmlPullReader::ReadProcessingInstruction(bool atStart) {
    // "<?" is taken.
    std::string target;
    if (!ReadName(target))
        return false;
    // OR with 0x20 makes a letter lower case, so XML and Xml are refused here as well as xml.
    if (!atStart && target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l')
        return Fail(wxString::FromUTF8("XML-deklarationen står inte först i filen"));
    if (!atStart) {
        for (;;) {
            const int c = Get();
            if (c < 0)
                return Fail(wxString());
            if (c == '?' && Take('>'))
                return true;
        }
    }
    // The XML declaration: version, encoding and standalone, of which only the encoding matters here.
    for (;;) {
        // Noted before SkipSpace takes the blanks: a further item must be set apart by one, while
        // "?>" may follow directly.
        const bool spaced = IsSpace(Peek());
        SkipSpace();
        if (TakeWord("?>"))
            return true;
        std::string name, value;
        if (!spaced || !ReadName(name))
            return Fail(wxString::FromUTF8("felaktig XML-deklaration"));
        SkipSpace();
        if (!Take('='))
            return Fail(wxString::FromUTF8("felaktig XML-deklaration"));
        SkipSpace();
        if (!ReadQuoted(value))
            return false;
        // version and standalone are read and left unused. ASCII is accepted because its bytes are
        // UTF-8 as they stand.
        if (name == "encoding") {
            std::string lower;
            for (const char ch : value)
                lower.push_back(static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch));
            if (lower != "utf-8" && lower != "utf8" && lower != "us-ascii" && lower != "ascii")
                return Fail(wxString::Format(wxString::FromUTF8("kodningen %s stöds inte (bara UTF-8)"),
                                             Utf8(value)));
        }
    }
}

// The document type declaration is read past: an external subset is never loaded, and declarations in the
// internal subset are not applied. One that declares an entity is refused, for its references would have to
// be expanded.
bool XmlPullReader::ReadDoctype() {
    // "<!DOCTYPE" is taken.
    if (m_doctypeSeen)
        return Fail(wxString::FromUTF8("mer än en DOCTYPE"));
    m_doctypeSeen = true;
    // The first Get takes the opening quote, and the text then runs to the next quote of the same
    // kind, so a '>' or ']' inside is not mistaken for the end.
    auto skipQuoted = [this]() {
        const int quote = Get();
        for (;;) {
            const int c = Get();
            if (c < 0)
                return Fail(wxString());
            if (c == quote)
                return true;
        }
    };
    for (;;) {
        SkipSpace();
        const int c = Peek();
        if (c < 0)
            return Fail(wxString());
        if (c == '>') {
            Get();
            return true;
        }
        if (c == '"' || c == '\'') {
            if (!skipQuoted())
                return false;
            continue;
        }
        if (c != '[') {
            // The root's name and words such as SYSTEM and PUBLIC are read as names and dropped.
            std::string word;
            if (!ReadName(word))
                return false;
            continue;
        }
        Get();
        // The internal subset, up to its ']'; the outer loop then goes on to the closing '>'.
        for (;;) {
            SkipSpace();
            const int d = Peek();
            if (d < 0)
                return Fail(wxString());
            if (d == ']') {
                Get();
                break;
            }
            // The order matters: "<!" would also match the start of a comment and of an entity
            // declaration, so it is tried after both.
            if (TakeWord("<!--")) {
                if (!ReadComment())
                    return false;
            } else if (TakeWord("<?")) {
                if (!ReadProcessingInstruction(false))
                    return false;
            } else if (TakeWord("<!ENTITY")) {
                return Fail(
                    wxString::FromUTF8("dokumentet deklarerar entiteter (<!ENTITY>), och sådana läses inte"));
            } else if (TakeWord("<!")) {
                for (;;) {
                    const int e = Peek();
                    if (e < 0)
                        return Fail(wxString());
                    if (e == '"' || e == '\'') {
                        if (!skipQuoted())
                            return false;
                        continue;
                    }
                    Get();
                    if (e == '>')
                        break;
                }
            } else if (d == '%') {
                return Fail(wxString::FromUTF8("parameterentiteter läses inte"));
            } else {
                return Fail(wxString::FromUTF8("felaktig DOCTYPE"));
            }
        }
    }
}

bool XmlPullReader::ReadCdata() {
    // "<![CDATA[" is taken.
    for (;;) {
        const int c = Get();
        if (c < 0)
            return Fail(wxString());
        // As in a comment, a failed match takes nothing: for "]]]>" the first bracket goes into
        // the text and the second closes the section.
        if (c == ']' && TakeWord("]>"))
            return CheckSize(m_text);
        if (!AppendChar(m_text, c, false))
            return false;
        // Checking the size now and then is enough to bound the text; the check at the section's
        // end settles it.
        if ((m_text.size() & 0xFFFF) == 0 && !CheckSize(m_text))
            return false;
    }
}

bool XmlPullReader::ReadStartTag() {
    // "<" is taken.
    if (m_open.size() >= m_limits.maxDepth)
        return Fail(wxString::Format(wxString::FromUTF8("elementen är nästlade djupare än %zu nivåer"),
                                     m_limits.maxDepth));
    if (!ReadName(m_name))
        return false;
    // Just the count is reset. The slots keep their strings for the next tag to reuse, so only the
    // first m_attributeCount of them hold attributes of this element.
    m_attributeCount = 0;
    m_seenNames.clear();
    for (;;) {
        // Noted before the blanks are skipped, so that a="1"b="2" is refused while "<a>" and
        // "<a/>" need no blank.
        const bool spaced = IsSpace(Peek());
        SkipSpace();
        if (Take('>'))
            break;
        if (TakeWord("/>")) {
            // An empty element gives two tokens: this call gives the start, and the next call of
            // Next the end, without reading anything.
            m_pendingEnd = true;
            break;
        }
        if (Peek() < 0)
            return Fail(wxString());
        if (!spaced)
            return Fail(wxString::Format(wxString::FromUTF8("felaktig tagg <%s>"), Utf8(m_name)));
        if (m_attributeCount >= m_limits.maxAttributes)
            return Fail(wxString::Format(wxString::FromUTF8("elementet <%s> har fler än %zu attribut"),
                                         Utf8(m_name), m_limits.maxAttributes));
        if (m_attributes.size() <= m_attributeCount)
            m_attributes.resize(m_attributeCount + 1);
        AttributeSlot& a = m_attributes[m_attributeCount];
        if (!ReadName(a.name))
            return false;
        SkipSpace();
        if (!Take('='))
            return Fail(wxString::Format(wxString::FromUTF8("'=' saknas efter attributet %s"), Utf8(a.name)));
        SkipSpace();
        if (!ReadQuoted(a.value))
            return false;
        // A few attributes are compared directly; many go through the set, so the check stays linear.
        bool duplicate = false;
        if (m_attributeCount < 16) {
            for (size_t i = 0; i < m_attributeCount && !duplicate; ++i)
                duplicate = m_attributes[i].name == a.name;
        } else {
            // At the seventeenth attribute the set takes in the first sixteen names; from then on
            // a failed insert shows a duplicate.
            if (m_seenNames.empty())
                for (size_t i = 0; i < m_attributeCount; ++i)
                    m_seenNames.insert(m_attributes[i].name);
            duplicate = !m_seenNames.insert(a.name).second;
        }
        if (duplicate)
            return Fail(wxString::Format(wxString::FromUTF8("attributet %s står två gånger i <%s>"),
                                         Utf8(a.name), Utf8(m_name)));
        ++m_attributeCount;
    }
    // Depth is the number of elements around this one, 0 for the root. It is taken before the push
    // here and as size minus one at the end tag, so both tokens of an element carry the same
    // depth.
    m_depth = m_open.size();
    m_open.push_back(m_name);
    m_rootSeen = true;
    return true;
}

bool XmlPullReader::ReadEndTag() {
    // "</" is taken.
    if (!ReadName(m_name))
        return false;
    SkipSpace();
    if (!Take('>'))
        return Fail(wxString::Format(wxString::FromUTF8("felaktig sluttagg </%s>"), Utf8(m_name)));
    // m_open is not empty here: Next comes this far only while the root element is open.
    if (m_name != m_open.back())
        return Fail(wxString::Format(wxString::FromUTF8("sluttaggen </%s> passar inte till <%s>"),
                                     Utf8(m_name), Utf8(m_open.back())));
    m_depth = m_open.size() - 1;
    m_open.pop_back();
    m_rootClosed = m_open.empty();
    return true;
}

// Character data up to the next tag; comments, processing instructions and CDATA sections inside it are
// taken along. False at an error; m_text may be empty.
bool XmlPullReader::ReadText() {
    // One token collects everything up to the next tag: ab<!-- x -->cd gives the single text abcd.
    m_text.clear();
    Input& in = *m_input;
    for (;;) {
        size_t run = in.pos;
        long lines = 0;
        while (run < in.end) {
            const unsigned char b = in.buffer[run];
            if (b == '\n')
                ++lines;
            else if (b < 0x20 ? b != '\t' : (b >= 0x80 || b == '<' || b == '&'))
                break;
            ++run;
        }
        m_text.append(reinterpret_cast<const char*>(in.buffer.data() + in.pos), run - in.pos);
        in.pos = run;
        // pos was moved without Get, so the line ends in the run are added here.
        m_line += lines;
        if (!CheckSize(m_text))
            return false;
        const int c = Peek();
        if (c < 0)
            return true;  // the caller reports the open elements
        if (c == '&') {
            Get();
            if (!ReadReference(m_text))
                return false;
        } else if (c == '<') {
            if (TakeWord("<!--")) {
                if (!ReadComment())
                    return false;
            } else if (TakeWord("<![CDATA[")) {
                if (!ReadCdata())
                    return false;
            } else if (in.Ensure(2) && in.buffer[in.pos + 1] == '?') {
                TakeWord("<?");
                if (!ReadProcessingInstruction(false))
                    return false;
            } else {
                return true;
            }
        } else if (!AppendChar(m_text, Get(), false)) {
            return false;
        }
    }
}

// Whitespace, comments and processing instructions outside the root element (and the DOCTYPE before it).
bool XmlPullReader::SkipMisc(bool beforeRoot) {
    // Stops, with true, at the first thing that is none of these, also at the end of the file; the
    // caller looks at what stands there.
    for (;;) {
        SkipSpace();
        if (TakeWord("<!--")) {
            if (!ReadComment())
                return false;
        } else if (m_input->Ensure(2) && m_input->buffer[m_input->pos] == '<' &&
                   m_input->buffer[m_input->pos + 1] == '?') {
            TakeWord("<?");
            if (!ReadProcessingInstruction(false))
                return false;
        } else if (beforeRoot && TakeWord("<!DOCTYPE")) {
            if (!ReadDoctype())
                return false;
        } else {
            return true;
        }
    }
}

// Null means that the attribute is absent, while an empty value gives a pointer to an empty
// string. The pointer is good until the next call of Next, as the slots are reused.
const std::string* XmlPullReader::Attribute(std::string_view name) const {
    for (size_t i = 0; i < m_attributeCount; ++i)
        if (m_attributes[i].name == name)
            return &m_attributes[i].value;
    return nullptr;
}

XmlPullReader::Token XmlPullReader::Next() {
    if (m_failed || !m_input)
        return Token::Error;
    if (m_ended)
        return Token::End;
    // Attributes belong to a start tag alone; with any other token Attribute finds none.
    m_attributeCount = 0;
    // m_name still holds the name from the start tag, for nothing has been read since.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_depth = m_open.size() - 1;
        m_open.pop_back();
        m_rootClosed = m_open.empty();
        return Token::EndElement;
    }
    if (!m_started) {
        m_started = true;
        Input& in = *m_input;
        // A very short file gives fewer than four bytes, hence the tests of have below.
        in.Ensure(4);
        const unsigned char* b = in.buffer.data() + in.pos;
        const size_t have = in.end - in.pos;
        // UTF-16 shows itself by its byte order mark, or without one by a zero byte beside the
        // first '<'.
        if (have >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE) ||
                          (b[0] == 0 && b[1] == '<') || (b[0] == '<' && b[1] == 0))) {
            FailAt(1, wxString::FromUTF8("kodningen UTF-16 stöds inte (bara UTF-8)"));
            return Token::Error;
        }
        if (have >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            in.pos += 3;
        // The blank after "<?xml" is required, since "<?xml-stylesheet" starts the same way and is
        // an ordinary instruction. The bytes are reached through in again because this Ensure may
        // have moved them, leaving b stale.
        if (in.Ensure(6) && std::memcmp(in.buffer.data() + in.pos, "<?xml", 5) == 0 &&
            IsSpace(in.buffer[in.pos + 5])) {
            // Only "<?" is taken; "xml" is left for ReadProcessingInstruction to read as the
            // target.
            TakeWord("<?");
            if (!ReadProcessingInstruction(true))
                return Token::Error;
        }
    }
    if (m_rootClosed) {
        if (!SkipMisc(false))
            return Token::Error;
        if (Peek() >= 0) {
            Fail(wxString::FromUTF8("text efter dokumentets rotelement"));
            return Token::Error;
        }
        // A compressed stream cut off after the root's end tag is still an error, although the
        // document itself is complete.
        if (!m_input->error.empty()) {
            Fail(wxString());
            return Token::Error;
        }
        m_ended = true;
        return Token::End;
    }
    if (!m_rootSeen) {
        if (!SkipMisc(true))
            return Token::Error;
        // Set after SkipMisc, so that the line is that of the root's tag and not of a comment
        // before it.
        m_tokenLine = m_line;
        if (!Take('<') || !IsNameStart(Peek())) {
            Fail(Peek() < 0 && m_input->error.empty()
                     ? wxString::FromUTF8("filen har inget XML-element")
                     : wxString::FromUTF8("filen börjar inte med ett XML-element"));
            return Token::Error;
        }
        return ReadStartTag() ? Token::StartElement : Token::Error;
    }
    for (;;) {
        m_tokenLine = m_line;
        if (!ReadText())
            return Token::Error;
        // Empty text gives no token: between <a> and <b> in <a><b> the call goes straight on to
        // the tag.
        if (!m_text.empty()) {
            m_depth = m_open.size() - 1;
            return Token::Text;
        }
        // Comments without text around them may have moved the line on, so the tag gets its own.
        m_tokenLine = m_line;
        if (Peek() < 0) {
            FailAt(m_line, m_input->error.empty()
                               ? wxString::Format(wxString::FromUTF8("filen tar slut inne i elementet <%s>"),
                                                  Utf8(m_open.back()))
                               : wxString());
            return Token::Error;
        }
        // ReadText returns true only at the end, handled above, or before a '<'.
        Get();  // '<'
        if (Take('/'))
            return ReadEndTag() ? Token::EndElement : Token::Error;
        return ReadStartTag() ? Token::StartElement : Token::Error;
    }
}

}  // namespace pf
