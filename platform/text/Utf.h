#pragma once
// UTF-8 and UTF-16 both ways, and what each reader makes of malformed input. The readers differ on purpose:
// - strict (DecodeUtf8Strict): the whole text or nothing, for bytes our own XML files hold;
// - lenient (AppendUtf8Lenient): every readable character of a text file some other program wrote;
// - extended (AppendUtf8Extended, DecodeUtf8Extended): a storage form that takes any wchar_t value back.
// Text is wchar_t, one unit per character (UTF-32 on this platform); a surrogate pair held in two units is
// text that passed through UTF-16 somewhere.
#include <cstddef>
#include <string>
#include <string_view>
#include <wx/string.h>

namespace pf::text {

constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// A byte that continues a UTF-8 sequence: a line is never cut before one.
constexpr bool IsUtf8Continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// What the UTF-8 writer does besides the rule that a surrogate half or a value beyond U+10FFFF becomes
// U+FFFD.
enum Utf8Options : unsigned {
    kEachUnit = 0,
    // A high and a low surrogate in two units become their one character, not two U+FFFD.
    kJoinPairs = 1,
    // Characters XML 1.0 cannot carry are left out (control characters other than tab, LF and CR; U+FFFE,
    // U+FFFF): libxml2 writes them raw, and one of them makes the whole file unreadable.
    kXmlCharsOnly = 2,
};
void AppendUtf8(const wchar_t* text, size_t length, std::string& out, unsigned options = kEachUnit);
// One character as it is, which must be at most U+10FFFF: the caller has ruled out what may not be written.
void PutUtf8(char32_t c, std::string& out);
inline std::string ToUtf8(const wxString& text, unsigned options = kEachUnit) {
    std::string out;
    AppendUtf8(text.wc_str(), text.length(), out, options);
    return out;
}

// The UTF-16 units of one character (1 or 2); a surrogate half or a value beyond U+10FFFF is U+FFFD.
inline int ToUtf16Units(char32_t c, char16_t* units) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
        units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        return 2;
    }
    units[0] = static_cast<char16_t>(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
    return 1;
}
void AppendUtf16Unit(char16_t unit, bool bigEndian, std::string& out);
// Each unit on its own, as ToUtf16Units takes it.
void AppendUtf16(const wchar_t* text, size_t length, bool bigEndian, std::string& out);

// Well-formed UTF-8 (RFC 3629): no overlong form, no surrogate, nothing beyond U+10FFFF, nothing cut short;
// NUL only when nulAllowed.
bool IsWellFormedUtf8(std::string_view bytes, bool nulAllowed = true);
// Whether bytes that declare nothing are UTF-8: well-formed but for surrogate halves encoded one by one
// (older writers did that, and the lenient reader joins them), and holding at least one multi-byte sequence.
// Text in a code page with letters outside ASCII is practically never so. With cutTailOk a sequence cut by
// the end of the bytes counts as well-formed (a block of a file ends anywhere).
bool LooksLikeUtf8(const unsigned char* bytes, size_t length, bool cutTailOk);

// Strict: the characters of well-formed UTF-8 (NUL included); false on anything else, out then unspecified.
bool DecodeUtf8Strict(std::string_view bytes, std::wstring& out);
// Lenient, for text files: a stray continuation byte or a byte that starts nothing is skipped, a new start
// byte abandons an unfinished sequence (what follows is read on its own), an overlong form is read as its
// value, surrogate halves encoded one by one are joined, and a lone half or a value beyond U+10FFFF becomes
// U+FFFD. With dropCarriageReturns every CR is left out (text-mode reading of CR LF files).
void AppendUtf8Lenient(const unsigned char* bytes, size_t length, std::wstring& out,
                       bool dropCarriageReturns = false);
// UTF-16 in a byte order: pairs are joined, a lone half becomes U+FFFD, an odd last byte is ignored.
void AppendUtf16Decoded(const unsigned char* bytes, size_t length, bool bigEndian, std::wstring& out);

// UTF-8 extended to every 32-bit value: surrogates encoded as they are, and the old five- and six-byte forms
// beyond U+1FFFFF. Any wchar_t text comes back unchanged, and comparing the bytes orders texts as comparing
// their character codes does. Well-formed UTF-8 without NUL is its own extended form.
void AppendUtf8Extended(const wchar_t* text, size_t length, std::string& out);
// Reads the extended form; the bytes are trusted (a sequence cut short gives the bits it holds).
std::wstring DecodeUtf8Extended(std::string_view bytes);
// One character of the extended form, from the lead byte at `at`: its value goes into c, and the count of
// bytes it takes comes back. Trusted as DecodeUtf8Extended trusts them.
size_t DecodeUtf8ExtendedChar(std::string_view bytes, size_t at, wchar_t& c);

}  // namespace pf::text
