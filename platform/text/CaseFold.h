#pragma once
// The case folding that like() compares texts in, and so every search that must find what like() finds:
// Unicode simple case folding (ICU's default), so one character stays one character and a folded text keeps
// its positions. Hence "ß" does not match "ss", nor "İ" (U+0130) "i"; the Kelvin sign matches "k", and "ẞ"
// matches "ß".
#include <cstddef>
#include <string>
#include <string_view>
#include <wx/string.h>

namespace pf::text {

char32_t FoldBeyondAscii(char32_t c);

inline char32_t FoldCase(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return FoldBeyondAscii(c);
}

// The folded characters of a text, one for each wchar_t.
void FoldText(const wchar_t* text, size_t length, std::u32string& out);
inline void FoldText(const wxString& text, std::u32string& out) {
    FoldText(text.wc_str(), text.length(), out);
}

// UTF-8 decoded and folded. A malformed sequence becomes one U+FFFD for its longest start that could have
// begun a character (ICU's rule), and the text goes on after it.
void FoldUtf8(std::string_view bytes, std::u32string& out);

// The folded bytes of a text of ASCII alone, for comparing folded texts as bytes. False when a byte is beyond
// ASCII, as a character beyond ASCII may fold to an ASCII one (the Kelvin sign to 'k') and such a text must
// be folded character by character; false for NUL too, which the caller's own reading of the text decides on.
bool FoldAscii(std::string_view bytes, std::string& out);

// The text upper-cased character by character by Unicode's simple mapping (so "ß" stays, and "ł" becomes
// "Ł", which the C library's locale leaves alone): one character stays one character.
wxString UpperText(const wxString& text);

}  // namespace pf::text
