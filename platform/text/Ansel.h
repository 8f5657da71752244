#pragma once
// ANSEL (ANSI Z39.47), the extended Latin character set of older exchange files: ASCII below 0x80, letters
// and signs of its own in 0xA1..0xCF, and combining marks in 0xE0..0xFE written before the letter they stand
// on.
#include <cstddef>
#include <string>
#include <wx/string.h>

namespace pf::text {

// Appends the characters of ANSEL bytes to out. A mark and its letter become the precomposed Latin letter
// (U+00C0..U+024F); without one the mark is lost, and for the common marks a "?" before the letter shows the
// loss. A byte without an ANSEL meaning is read through fallback (256 characters by byte: the code page the
// file would otherwise be in). Carriage returns are skipped, also between a mark and its letter.
void AppendAnselDecoded(const unsigned char* bytes, size_t count, const wchar_t* fallback, std::wstring& out);

// The ANSEL bytes of a text: a letter U+00C0..U+00FF as its mark byte followed by the base letter, or as
// one letter byte of ANSEL's own; the letters beyond Latin-1 that ANSEL has (Ł, Œ, đ...) as their byte;
// ASCII as it is; every other character as "?".
//
// Not the exact reverse of the reader: Đ (U+0110), đ (U+0111) and ı (U+0131) are written as 0xA3, 0xB3 and
// 0xB8, which the reader takes as Ð, ð and i, the values older files use those bytes for.
std::string EncodeAnsel(const wxString& text);

}  // namespace pf::text
