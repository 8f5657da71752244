#pragma once
// ANSEL (ANSI Z39.47, the GEDCOM character set) to text.
#include <cstddef>
#include <string>

// Appends the characters of ANSEL bytes to out. Carriage returns are skipped. A byte without an ANSEL
// meaning is read through codePage (256 characters by byte).
void AppendAnselDecoded(const unsigned char* bytes, size_t count, const wchar_t* codePage, std::wstring& out);
