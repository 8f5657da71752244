#pragma once
// The lines of a GEDCOM record. Each line is split into level, record id, tag and value (or pointer); a
// record's lines are kept in one buffer of UTF-8 with a small entry per line, since a record may run to
// millions of lines and a line held as objects and wide strings took some 400 bytes. The importer marks
// every line whose content it takes; the lines nobody marked are listed in the import log.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <wx/string.h>

// One line as the parse sees it: views into the line's own text.
template <class Char>
struct BasicGedcomLineParts {
    int level = -1;                                          // -1: not a valid line
    std::basic_string_view<Char> xref, tag, value, pointer;  // a pointer "@F3@" without its "@" signs
    // The value ended in white space that the parse removed: a CONC after it continues after a blank.
    bool endedInBlank = false;
    // Texts are split inside a word or after a blank: a NOTE, CONT or CONC value keeps one trailing blank,
    // which follows `value`.
    bool keepsBlank = false;
};
using GedcomLineParts = BasicGedcomLineParts<wchar_t>;
using GedcomLinePartsUtf8 = BasicGedcomLineParts<char>;

// Splits one line of text whose trailing control characters are already gone. A value between "@" signs is
// a pointer only under a tag that may point to a record; "@@" starts none.
GedcomLineParts ParseGedcomLine(std::wstring_view text);
// The same of a line in the extended UTF-8 form (pf::text::AppendUtf8Extended): its parts are the bytes of
// what the parse of the wide text gives. The file is read this way, with no wide text in between.
GedcomLinePartsUtf8 ParseGedcomLine(std::string_view utf8);

// A value as the text it stands for: GEDCOM writes an "@" of a value as "@@", which reads back as one "@"
// wherever it stands (a lone "@", as in an e-mail address, stays). The value itself when it holds no "@@",
// else the text made in room. A line's value is kept so (GedcomLines).
std::string_view GedcomValueText(std::string_view value, std::string& room);

// An id, tag or pointer of a line as its UTF-8 bytes. The tags it is compared with are ASCII, which
// compare as they are.
class GedcomWord {
public:
    explicit GedcomWord(std::string_view utf8) : m_utf8(utf8) {}
    bool empty() const { return m_utf8.empty(); }
    std::string_view Utf8() const { return m_utf8; }
    wxString Text() const;
    operator wxString() const { return Text(); }
    bool operator==(const wchar_t* ascii) const;
    bool operator==(const wxString& text) const;
    bool operator==(GedcomWord other) const { return m_utf8 == other.m_utf8; }
    bool StartsWith(char c) const { return !m_utf8.empty() && m_utf8.front() == c; }

private:
    std::string_view m_utf8;
};

class GedcomLines;

// A line of a GedcomLines; valid while the lines are not cleared or added to.
class GedcomLine {
public:
    GedcomLine(GedcomLines& lines, size_t index) : m_lines(&lines), m_index(index) {}
    int Level() const;
    int LineNumber() const;
    GedcomWord Xref() const;
    GedcomWord Tag() const;
    GedcomWord Pointer() const;  // empty when the line gives a value
    // The value in the extended UTF-8 form (pf::text::AppendUtf8Extended), which gives back any wide text
    // unchanged; reading it this way or as Value marks nothing.
    std::string_view ValueUtf8() const;
    wxString Value() const;
    bool ValueEmpty() const { return ValueUtf8().empty(); }
    // Reading the value this way is what marks a line as imported.
    wxString GetValue() {
        MarkUsed();
        return Value();
    }
    bool EndedInBlank() const;
    void SetEndedInBlank(bool blank);
    void MarkUsed();
    void ClearUsed();
    bool IsUsed() const;
    size_t Index() const { return m_index; }

private:
    friend class GedcomLines;
    GedcomLines* m_lines;
    size_t m_index;
};

class GedcomLines {
public:
    // Adds the line parsed, its value as GedcomValueText reads it; a line without a level is not added
    // (false).
    bool Add(const GedcomLineParts& parts, int lineNumber);
    bool Add(const GedcomLinePartsUtf8& parts, int lineNumber);
    bool Add(std::wstring_view text, int lineNumber) { return Add(ParseGedcomLine(text), lineNumber); }
    // Adds a copy of a line of another list, not marked.
    void Add(const GedcomLine& line);
    // Appends to the value of the last line (a continuation joined into it), wide text or UTF-8.
    void AppendToLastValue(std::wstring_view text);
    void AppendToLastValueUtf8(std::string_view utf8);
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    GedcomLine operator[](size_t index) { return GedcomLine(*this, index); }
    GedcomLine back() { return GedcomLine(*this, m_entries.size() - 1); }
    // Empties the list; the room of a long record is not kept for the next.
    void clear();

private:
    friend class GedcomLine;
    // 28 bytes a line. A tag is shorter than 2^29 bytes: no line is kept beyond 16 Mi characters.
    struct Entry {
        uint32_t block, offset;  // where the line's bytes are: the id, the tag, then the value or pointer
        uint32_t xref, value;    // byte lengths
        uint32_t tag : 29, pointer : 1, used : 1, endedInBlank : 1;
        int32_t line, level;
    };
    // The bytes go into blocks that never move once made (room is reserved, a full block is followed by a
    // new one): one string growing by doubling would hold its old and its new copy at once, which for a
    // record of millions of lines is the peak of the whole import.
    template <class Parts>
    bool AddParts(const Parts& parts, int lineNumber);
    std::string& Room(size_t bytes);
    // Room for `bytes` more right after the last line, which moves to a new block if need be.
    std::string& RoomAfterLast(size_t bytes);
    std::string_view Bytes(const Entry& e) const {
        return std::string_view(m_blocks[e.block]).substr(e.offset, e.xref + e.tag + e.value);
    }
    std::vector<std::string> m_blocks;
    std::vector<Entry> m_entries;
};

inline int GedcomLine::Level() const {
    return m_lines->m_entries[m_index].level;
}
inline int GedcomLine::LineNumber() const {
    return m_lines->m_entries[m_index].line;
}
inline GedcomWord GedcomLine::Xref() const {
    const GedcomLines::Entry& e = m_lines->m_entries[m_index];
    return GedcomWord(m_lines->Bytes(e).substr(0, e.xref));
}
inline GedcomWord GedcomLine::Tag() const {
    const GedcomLines::Entry& e = m_lines->m_entries[m_index];
    return GedcomWord(m_lines->Bytes(e).substr(e.xref, e.tag));
}
inline GedcomWord GedcomLine::Pointer() const {
    const GedcomLines::Entry& e = m_lines->m_entries[m_index];
    return GedcomWord(e.pointer ? m_lines->Bytes(e).substr(e.xref + e.tag) : std::string_view());
}
inline std::string_view GedcomLine::ValueUtf8() const {
    const GedcomLines::Entry& e = m_lines->m_entries[m_index];
    return e.pointer ? std::string_view() : m_lines->Bytes(e).substr(e.xref + e.tag);
}
inline bool GedcomLine::EndedInBlank() const {
    return m_lines->m_entries[m_index].endedInBlank;
}
inline void GedcomLine::SetEndedInBlank(bool blank) {
    m_lines->m_entries[m_index].endedInBlank = blank;
}
inline void GedcomLine::MarkUsed() {
    m_lines->m_entries[m_index].used = true;
}
inline void GedcomLine::ClearUsed() {
    m_lines->m_entries[m_index].used = false;
}
inline bool GedcomLine::IsUsed() const {
    return m_lines->m_entries[m_index].used;
}
