/*
 * Finds the characters that end a line and replaces them, in UTF-8 bytes and in wxString. The byte
 * versions jump from candidate to candidate through a 256-entry table and let LineEndAt decide
 * whether a candidate really ends a line; the wxString versions test the characters one by one.
 * The table must hold each lead byte that LineEndAt accepts, or that line end is passed over.
 */
#include "platform/text/LineEnds.h"

#include <algorithm>
#include <array>

namespace pf::text {

namespace {

constexpr bool IsLineEndChar(char32_t c) {
    return c == '\r' || c == '\n' || c == 0x0B || c == 0x0C || (c >= 0x1C && c <= 0x1E) || c == 0x85 ||
           c == 0x2028 || c == 0x2029;
}

// The bytes a line end or another control character can start with in UTF-8: a text of names and places
// holds none of them in most of its bytes, and the scan for them is a look into this table.
constexpr std::array<bool, 256> kMayStart = [] {
    std::array<bool, 256> may{};
    for (int b = 0; b < 0x20; ++b)
        may[b] = b != '\t';
    // C2 also starts characters such as § (C2 A7): the table names candidates, and LineEndAt gives
    // 0 for these.
    may[0xC2] = true;  // NEL
    may[0xE2] = true;  // LS, PS
    return may;
}();

size_t FirstThatMayStart(std::string_view utf8, size_t from) {
    for (size_t at = from; at < utf8.size(); ++at)
        if (kMayStart[static_cast<unsigned char>(utf8[at])])
            return at;
    return utf8.size();
}

}  // namespace

size_t LineEndAt(std::string_view utf8, size_t at) {
    // A position past the end reads as 0, which matches no case and no second or third byte, so a
    // sequence cut by the end of the text gives 0 without a bounds check in each case.
    const auto byte = [utf8](size_t k) { return k < utf8.size() ? static_cast<unsigned char>(utf8[k]) : 0u; };
    switch (byte(at)) {
        case '\r':
            return byte(at + 1) == '\n' ? 2 : 1;
        case '\n':
        case 0x0B:
        case 0x0C:
        case 0x1C:
        case 0x1D:
        case 0x1E:
            return 1;
        case 0xC2:
            return byte(at + 1) == 0x85 ? 2 : 0;
        case 0xE2:
            return byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9) ? 3 : 0;
        default:
            return 0;
    }
}

size_t LineEndAt(const wxString& text, size_t at) {
    if (at >= text.length())
        return 0;
    const wchar_t c = text[at];
    if (c == '\r')
        return at + 1 < text.length() && text[at + 1] == '\n' ? 2 : 1;
    return IsLineEndChar(static_cast<char32_t>(c)) ? 1 : 0;
}

bool HasLineEnd(std::string_view utf8) {
    for (size_t at = FirstThatMayStart(utf8, 0); at < utf8.size(); at = FirstThatMayStart(utf8, at + 1))
        if (LineEndAt(utf8, at) > 0)
            return true;
    return false;
}

bool HasLineEnd(const wxString& text) {
    for (const wxUniChar c : text)
        if (IsLineEndChar(static_cast<char32_t>(c.GetValue())))
            return true;
    return false;
}

int BlankLineEnds(std::string& utf8, unsigned options) {
    const bool keepBreaks = (options & kKeepBreaks) != 0, controls = (options & kBlankControls) != 0;
    int blanks = 0;
    // The text is rewritten in place: at reads, out writes. No replacement is longer than what it
    // replaces, so out cannot overtake at. In "a\r\nb" both start at 1; the pair leaves one blank,
    // out is 2 and at is 3, b moves down to 2 and the text ends at size 3.
    size_t at = FirstThatMayStart(utf8, 0), out = at;
    while (at < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        if (const size_t length = LineEndAt(utf8, at); length > 0) {
            const bool lineBreak = keepBreaks && (lead == '\r' || lead == '\n');
            utf8[out++] = lineBreak ? '\n' : ' ';
            blanks += !lineBreak;
            at += length;
        } else if (controls && IsOtherControl(lead)) {
            utf8[out++] = ' ';
            ++blanks;
            ++at;
        } else {
            // A candidate that is neither (the C2 of §, or a control character that was not asked
            // for) is copied alone, so that the search below starts after it.
            utf8[out++] = utf8[at++];
        }
        // What lies before the next byte that may start one stays where it is, or moves down as a block.
        const size_t next = FirstThatMayStart(utf8, at);
        // The two ranges may overlap; a forward copy is right because the target lies before the
        // source.
        if (out != at)
            std::copy(utf8.begin() + static_cast<std::ptrdiff_t>(at),
                      utf8.begin() + static_cast<std::ptrdiff_t>(next),
                      utf8.begin() + static_cast<std::ptrdiff_t>(out));
        out += next - at;
        at = next;
    }
    utf8.resize(out);
    return blanks;
}

int BlankLineEnds(wxString& text, unsigned options) {
    const bool keepBreaks = (options & kKeepBreaks) != 0, controls = (options & kBlankControls) != 0;
    const auto needsLook = [controls](wchar_t c) {
        return IsLineEndChar(static_cast<char32_t>(c)) ||
               (controls && IsOtherControl(static_cast<char32_t>(c)));
    };
    size_t at = 0;
    // A text with nothing to replace is left untouched, and no second string is built.
    while (at < text.length() && !needsLook(text[at]))
        ++at;
    if (at == text.length())
        return 0;
    int blanks = 0;
    wxString out = text.Left(at);
    while (at < text.length()) {
        const wchar_t c = text[at];
        if (const size_t length = LineEndAt(text, at); length > 0) {
            const bool lineBreak = keepBreaks && (c == '\r' || c == '\n');
            out += lineBreak ? '\n' : ' ';
            blanks += !lineBreak;
            at += length;
        } else if (controls && IsOtherControl(static_cast<char32_t>(c))) {
            out += ' ';
            ++blanks;
            ++at;
        } else {
            out += c;
            ++at;
        }
    }
    text = std::move(out);
    return blanks;
}

}  // namespace pf::text
