#pragma once
// ANSEL (ANSI Z39.47), the extended Latin character set of older exchange files: ASCII below 0x80, letters
// and signs of its own in 0xA1..0xCF, and combining marks in 0xE0..0xFE written before the letter they stand
// on.
#include <cstddef>
#include <string>
#include <wx/string.h>

namespace pf::text {

// Appends the characters of ANSEL bytes to out. A letter and the marks written before it become the letter
// followed by its combining marks, composed into one character wherever Unicode has one (E8 61: ä; E1 42: B
// and a combining grave). A byte without an ANSEL meaning is read through fallback (256 characters by byte:
// the code page the file would otherwise be in). Carriage returns are skipped, also between a mark and its
// letter.
void AppendAnselDecoded(const unsigned char* bytes, size_t count, const wchar_t* fallback, std::wstring& out);

// The ANSEL bytes of a text, by the same two tables the reader uses: ASCII as it is, a letter of ANSEL's own
// as its byte, a letter with marks (precomposed or followed by combining marks) as the marks' bytes and the
// base letter; every other character as "?", counted in *unconverted when given.
//
// Not the exact reverse of the reader: the capital eth Ð (U+00D0), which ANSEL lacks, is written as 0xA3,
// the standard's Đ (U+0110).
std::string EncodeAnsel(const wxString& text, int* unconverted = nullptr);

}  // namespace pf::text
