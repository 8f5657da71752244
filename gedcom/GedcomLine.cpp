#include "gedcom/GedcomLine.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <type_traits>

#include "platform/text/Utf.h"

namespace {

bool IsSpace(wchar_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// A printable ASCII character, which is white space in no locale: most characters the parse looks at
// are, and need not be asked about.
template <class Char>
bool IsGraphicAscii(Char c) {
    return c > ' ' && c < 0x7F;
}

size_t SkipSpace(std::wstring_view s, size_t from) {
    while (from < s.size() && !IsGraphicAscii(s[from]) && (s[from] == ' ' || IsSpace(s[from])))
        ++from;
    return from;
}

size_t SkipSpace(std::string_view s, size_t from) {
    while (from < s.size()) {
        if (IsGraphicAscii(s[from]))
            break;
        if (s[from] == ' ') {
            ++from;
            continue;
        }
        wchar_t c;
        const size_t bytes = pf::text::DecodeUtf8ExtendedChar(s, from, c);
        if (!IsSpace(c))
            break;
        from += bytes;
    }
    return from;
}

// The length of the text without the white space at its end.
size_t TrimmedLength(std::wstring_view s) {
    size_t end = s.size();
    while (end > 0 && !IsGraphicAscii(s[end - 1]) && IsSpace(s[end - 1]))
        --end;
    return end;
}

size_t TrimmedLength(std::string_view s) {
    size_t end = s.size();
    while (end > 0) {
        if (IsGraphicAscii(s[end - 1]))
            break;
        size_t start = end - 1;
        while (start > 0 && pf::text::IsUtf8Continuation(static_cast<unsigned char>(s[start])))
            --start;
        wchar_t c;
        pf::text::DecodeUtf8ExtendedChar(s, start, c);
        if (!IsSpace(c))
            break;
        end = start;
    }
    return end;
}

template <class Char>
bool Equals(std::basic_string_view<Char> s, std::string_view ascii) {
    if (s.size() != ascii.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != static_cast<Char>(ascii[i]))
            return false;
    return true;
}

// The tags the parse puts in place of others, and where it looks for the tags whose blank is kept.
template <class Char>
struct Words;
template <>
struct Words<wchar_t> {
    static constexpr std::wstring_view name = L"NAME", wife = L"WIFE", husb = L"HUSB", fams = L"FAMS",
                                       keepBlank = L"NOTE|CONT|CONC";
};
template <>
struct Words<char> {
    static constexpr std::string_view name = "NAME", wife = "WIFE", husb = "HUSB", fams = "FAMS",
                                      keepBlank = "NOTE|CONT|CONC";
};

// Whether a line of the tag may point to a record: GEDCOM 5.5's tags that do, and user tags, which may. Under
// any other tag a value between "@" signs is text ("2 PLAC @Vasa@", as files that do not double an "@" of a
// value write it).
template <class Char>
bool TakesPointer(std::basic_string_view<Char> tag) {
    if (!tag.empty() && tag.front() == '_')
        return true;
    for (const std::string_view pointing : {"ALIA", "ANCI", "ASSO", "CHIL", "DESI", "FAMC", "FAMS", "HUSB",
                                            "NOTE", "OBJE", "REPO", "SOUR", "SUBM", "SUBN", "WIFE"})
        if (Equals(tag, pointing))
            return true;
    return false;
}

// Reads the leading decimal number as the C library's "%d" does: optional blanks and sign, then digits.
template <class Char>
bool ReadLevel(std::basic_string_view<Char> s, int& level) {
    size_t i = SkipSpace(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (value < 1000000000LL)
            value = value * 10 + (s[i] - '0');
    }
    level = static_cast<int>(negative ? -value : value);
    return true;
}

// The level and id of a line of the usual shape: a level of one or two digits, blanks, an id between "@"
// signs perhaps, blanks, and then a printable ASCII character or the end of the line. What follows them
// goes into `rest`, as the full reading leaves it. False for any other line. The file's lines are read
// this way; the wide text's parse is the full one alone, which the tests hold this one to.
bool QuickHead(std::string_view s, GedcomLinePartsUtf8& parts, std::string_view& rest) {
    const auto digit = [&s](size_t i) { return s[i] >= '0' && s[i] <= '9'; };
    if (s.size() < 3 || !digit(0))
        return false;
    const bool twoDigits = digit(1);
    const int level = twoDigits ? (s[0] - '0') * 10 + (s[1] - '0') : s[0] - '0';
    size_t i = twoDigits ? 2 : 1;
    if (s[i] != ' ')
        return false;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i == s.size() || !IsGraphicAscii(s[i]))
        return false;
    if (s[i] == '@') {
        const size_t close = s.find('@', i + 1);
        if (close == std::string_view::npos || close < i + 2)
            return false;
        parts.xref = s.substr(i + 1, close - i - 1);
        i = close + 1;
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i < s.size() && !IsGraphicAscii(s[i]))
            return false;
    }
    parts.level = level;
    rest = s.substr(i);
    return true;
}

// Every line of the file passes through here twice, so the fields are cut straight out of the line's
// characters: no intermediate strings. The blanks, "@" signs and digits it looks for are ASCII, which in
// UTF-8 stand for themselves and are never part of another character.
template <class Char>
BasicGedcomLineParts<Char> Parse(std::basic_string_view<Char> all) {
    using View = std::basic_string_view<Char>;
    BasicGedcomLineParts<Char> parts;
    View rest;
    bool quick = false;
    if constexpr (std::is_same_v<Char, char>)
        quick = QuickHead(all, parts, rest);
    if (!quick) {
        parts = {};
        View line = all.substr(SkipSpace(all, 0));
        size_t blank = line.find(Char(' '));
        if (blank == View::npos || blank == 0)
            return parts;
        int level = -1;
        if (ReadLevel(line.substr(0, blank), level))
            parts.level = level;
        rest = line.substr(SkipSpace(line, blank));

        if (!rest.empty() && rest[0] == '@') {
            size_t close = rest.find(Char('@'), 1);
            if (close != View::npos && close >= 2) {
                parts.xref = rest.substr(1, close - 1);
                rest = rest.substr(close + 1);
            } else {
                // An unterminated or empty id leaves nothing trustworthy on the line.
                rest = {};
            }
            rest = rest.substr(SkipSpace(rest, 0));
        }
    }

    View tag;
    const size_t blank = rest.find(Char(' '));
    if (blank != View::npos && blank >= 2) {
        tag = rest.substr(0, blank);
        // A CONC value joins the text before it without a blank of its own: the blanks after the one that
        // ends the tag belong to the text ("2 CONC  she married").
        rest = Equals(tag, "CONC") ? rest.substr(blank + 1) : rest.substr(SkipSpace(rest, blank));
    } else {
        tag = rest;
        rest = {};
    }

    if (Equals(tag, "MAID"))
        tag = Words<Char>::name;
    else if (Equals(tag, "MOTH"))
        tag = Words<Char>::wife;
    else if (Equals(tag, "FATH"))
        tag = Words<Char>::husb;
    else if (Equals(tag, "FAMP"))
        tag = Words<Char>::fams;
    parts.tag = tag;

    if (rest.empty())
        return parts;
    // "@@" starts no pointer: it is an "@" of the text.
    if (rest.size() >= 3 && rest.front() == '@' && rest[1] != '@' && rest.back() == '@' &&
        TakesPointer(tag)) {
        parts.pointer = rest.substr(1, rest.size() - 2);
        return parts;
    }
    const bool endedInBlank = rest.back() == ' ';
    const size_t end = TrimmedLength(rest);
    parts.value = rest.substr(0, end);
    parts.endedInBlank = end < rest.size();
    // Long texts are split inside a word or after a blank; the blank must survive the join. The tag is
    // looked for inside the text, so a part such as "ONT" also qualifies.
    if (endedInBlank && !tag.empty() && Words<Char>::keepBlank.find(tag) != View::npos)
        parts.keepsBlank = true;
    return parts;
}

}  // namespace

GedcomLineParts ParseGedcomLine(std::wstring_view text) {
    return Parse(text);
}

GedcomLinePartsUtf8 ParseGedcomLine(std::string_view utf8) {
    return Parse(utf8);
}

wxString GedcomWord::Text() const {
    const std::wstring wide = pf::text::DecodeUtf8Extended(m_utf8);
    return wxString(wide.data(), wide.size());
}

bool GedcomWord::operator==(const wchar_t* ascii) const {
    size_t i = 0;
    for (; ascii[i] != 0; ++i)
        if (i >= m_utf8.size() || static_cast<unsigned char>(m_utf8[i]) != static_cast<uint32_t>(ascii[i]))
            return false;
    return i == m_utf8.size();
}

bool GedcomWord::operator==(const wxString& text) const {
    std::string utf8;
    pf::text::AppendUtf8Extended(text.wc_str(), text.length(), utf8);
    return utf8 == m_utf8;
}

std::string& GedcomLines::Room(size_t bytes) {
    if (!m_blocks.empty() && m_blocks.back().capacity() - m_blocks.back().size() >= bytes)
        return m_blocks.back();
    // Small at first, as most records are: 4 KiB, doubling up to 1 MiB a block.
    constexpr size_t kFirstBlock = size_t{1} << 12, kLargestBlock = size_t{1} << 20;
    const size_t size = std::min(kLargestBlock, kFirstBlock << std::min<size_t>(m_blocks.size(), 8));
    m_blocks.emplace_back().reserve(std::max(size, bytes));
    return m_blocks.back();
}

namespace {

// The bytes pf::text::AppendUtf8Extended makes of the text.
size_t Utf8ExtendedLength(std::wstring_view text) {
    size_t bytes = 0;
    for (const wchar_t w : text) {
        const uint32_t c = static_cast<uint32_t>(w);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : c < 0x200000 ? 4 : c < 0x4000000 ? 5 : 6;
    }
    return bytes;
}

void AppendUtf8(std::wstring_view text, std::string& out) {
    pf::text::AppendUtf8Extended(text.data(), text.size(), out);
}

// A line's parts as the lines keep them: wide text is encoded straight into its place (a line of millions
// of characters is not copied on the way), UTF-8 is taken as it is.
size_t StoredLength(std::wstring_view text) {
    return Utf8ExtendedLength(text);
}
size_t StoredLength(std::string_view utf8) {
    return utf8.size();
}
void AppendStored(std::wstring_view text, std::string& out) {
    AppendUtf8(text, out);
}
void AppendStored(std::string_view utf8, std::string& out) {
    out.append(utf8);
}

// The "@@" pairs of a value, each of which stands for one "@".
template <class Char>
size_t DoubledAts(std::basic_string_view<Char> value) {
    size_t pairs = 0;
    for (size_t at = value.find(Char('@')); at != std::basic_string_view<Char>::npos && at + 1 < value.size();
         at = value.find(Char('@'), at + 1)) {
        if (value[at + 1] == '@') {
            ++pairs;
            ++at;
        }
    }
    return pairs;
}

// The text from `from` on with each "@@" made one "@". An "@" is one byte, never part of another character.
void CollapseDoubledAts(std::string& text, size_t from) {
    size_t out = from;
    for (size_t in = from; in < text.size(); ++in) {
        text[out++] = text[in];
        if (text[in] == '@' && in + 1 < text.size() && text[in + 1] == '@')
            ++in;
    }
    text.resize(out);
}

}  // namespace

template <class Parts>
bool GedcomLines::AddParts(const Parts& parts, int lineNumber) {
    if (parts.level < 0)
        return false;
    Entry e{};
    e.line = lineNumber;
    e.level = parts.level;
    e.endedInBlank = parts.endedInBlank;
    e.pointer = !parts.pointer.empty();
    const auto value = e.pointer ? parts.pointer : parts.value;
    const bool blank = parts.keepsBlank && !e.pointer;
    const size_t doubled = e.pointer ? 0 : DoubledAts(value), valueBytes = StoredLength(value);
    e.xref = static_cast<uint32_t>(StoredLength(parts.xref));
    e.tag = static_cast<uint32_t>(StoredLength(parts.tag));
    e.value = static_cast<uint32_t>(valueBytes - doubled + blank);
    std::string& block = Room(e.xref + e.tag + valueBytes + blank);
    e.block = static_cast<uint32_t>(m_blocks.size() - 1);
    e.offset = static_cast<uint32_t>(block.size());
    AppendStored(parts.xref, block);
    AppendStored(parts.tag, block);
    const size_t valueAt = block.size();
    AppendStored(value, block);
    if (doubled > 0)
        CollapseDoubledAts(block, valueAt);
    if (blank)
        block += ' ';
    m_entries.push_back(e);
    return true;
}

bool GedcomLines::Add(const GedcomLineParts& parts, int lineNumber) {
    return AddParts(parts, lineNumber);
}

bool GedcomLines::Add(const GedcomLinePartsUtf8& parts, int lineNumber) {
    return AddParts(parts, lineNumber);
}

void GedcomLines::Add(const GedcomLine& line) {
    Entry e = line.m_lines->m_entries[line.m_index];
    const std::string_view bytes = line.m_lines->Bytes(e);
    std::string& block = Room(bytes.size());  // made before the copy: bytes may be this list's own
    e.block = static_cast<uint32_t>(m_blocks.size() - 1);
    e.offset = static_cast<uint32_t>(block.size());
    e.used = false;
    block.append(bytes.data(), bytes.size());
    m_entries.push_back(e);
}

std::string& GedcomLines::RoomAfterLast(size_t bytes) {
    Entry& e = m_entries.back();
    const size_t length = e.xref + e.tag + e.value;
    std::string& block = m_blocks[e.block];
    if (e.block + 1 == m_blocks.size() && e.offset + length == block.size() &&
        block.capacity() - block.size() >= bytes)
        return block;
    // The line moves to the end of a block with room for it; its old bytes are left where they were.
    std::string& room = Room(length + bytes);
    const uint32_t offset = static_cast<uint32_t>(room.size());
    room.append(m_blocks[e.block], e.offset, length);
    e.block = static_cast<uint32_t>(m_blocks.size() - 1);
    e.offset = offset;
    return room;
}

void GedcomLines::AppendToLastValue(std::wstring_view text) {
    const size_t bytes = Utf8ExtendedLength(text);
    AppendUtf8(text, RoomAfterLast(bytes));
    m_entries.back().value += static_cast<uint32_t>(bytes);
}

void GedcomLines::AppendToLastValueUtf8(std::string_view utf8) {
    RoomAfterLast(utf8.size()).append(utf8.data(), utf8.size());
    m_entries.back().value += static_cast<uint32_t>(utf8.size());
}

void GedcomLines::clear() {
    // The first block stays for the next record unless a long line made it large.
    if (m_blocks.size() > 1 || (!m_blocks.empty() && m_blocks[0].capacity() > (size_t{1} << 12)))
        m_blocks.clear();
    else if (!m_blocks.empty())
        m_blocks[0].clear();
    if (m_entries.capacity() * sizeof(Entry) > (size_t{1} << 16))
        std::vector<Entry>().swap(m_entries);
    else
        m_entries.clear();
}

wxString GedcomLine::Value() const {
    const std::wstring wide = pf::text::DecodeUtf8Extended(ValueUtf8());
    return wxString(wide.data(), wide.size());
}

std::string_view GedcomValueText(std::string_view value, std::string& room) {
    if (DoubledAts(value) == 0)
        return value;
    room.assign(value);
    CollapseDoubledAts(room, 0);
    return room;
}
