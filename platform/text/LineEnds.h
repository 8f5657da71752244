#pragma once
// What ends a line of text, for every writer of line-based text (the GEDCOM export, the tab-separated files,
// the SQL console's result, the ancestor register, the memory lists, copied rows): a CR, a LF or a CR LF pair
// (one line end), and the characters a reader that splits text the Unicode way also ends a line at: VT, FF,
// FS, GS, RS, NEL (U+0085), LS (U+2028) and PS (U+2029). A stored value holding one would be read as two
// lines, the second perhaps a record of its own. Each writer asks here and gives such a value a form of its
// own (a blank, a continuation line, a quoted cell), counting what it changed.
//
// UTF-8 bytes and wxString (one character a unit) are read alike: NEL, LS and PS take two and three bytes in
// UTF-8, and a byte that is no part of one of them (a lead byte of another character, a byte that is no
// UTF-8) ends no line.
#include <cstddef>
#include <string>
#include <string_view>
#include <wx/string.h>

namespace pf::text {

// The units (bytes of UTF-8, characters of a wxString) of the line end that starts at `at`, 0 when none does
// or `at` is past the end. A CR LF pair is one line end of two units.
size_t LineEndAt(std::string_view utf8, size_t at);
size_t LineEndAt(const wxString& text, size_t at);

bool HasLineEnd(std::string_view utf8);
bool HasLineEnd(const wxString& text);
// A std::string is UTF-8 bytes (wxString could take one too).
inline size_t LineEndAt(const std::string& utf8, size_t at) {
    return LineEndAt(std::string_view(utf8), at);
}
inline bool HasLineEnd(const std::string& utf8) {
    return HasLineEnd(std::string_view(utf8));
}

// A control character below U+0020 that ends no line, tab aside: NUL, BEL, BS, ESC, SOH, US and the like.
// A format without them may have its readers drop one without a word.
constexpr bool IsOtherControl(char32_t c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && (c < 0x0B || c > 0x0C) &&
           (c < 0x1C || c > 0x1E);
}

enum BlankOptions : unsigned {
    kBlankEveryLineEnd = 0,
    // A CR, a LF or a CR LF becomes one LF instead of a blank, and is not counted: the text's own line
    // breaks, which the caller writes as lines of its own form (GEDCOM's CONT lines).
    kKeepBreaks = 1,
    // Each other control character becomes a blank too, and is counted.
    kBlankControls = 2,
};

// Each line end of the text becomes one blank (a CR LF one blank, a LF CR two); the number of blanks made.
int BlankLineEnds(std::string& utf8, unsigned options = kBlankEveryLineEnd);
int BlankLineEnds(wxString& text, unsigned options = kBlankEveryLineEnd);

}  // namespace pf::text
