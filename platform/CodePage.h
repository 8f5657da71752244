#pragma once
// Code-page conversion through ICU converters; never the C locale.
#include <string>
#include <wx/string.h>

namespace pf {

enum class CodePage { Windows1252, IBM850, IBM437 };

// Bytes in the code page to text.
wxString DecodeCodePage(const std::string& bytes, CodePage cp);
// Text to bytes; a character the code page lacks becomes '?' and is counted in *unmapped.
std::string EncodeCodePage(const wxString& text, CodePage cp, int* unmapped = nullptr);
// One byte to one character (the converters are single-byte).
wxUniChar DecodeByte(unsigned char byte, CodePage cp);
// The 256 characters of a code page indexed by byte, for readers that decode a byte at a time. Built once;
// safe to use from any thread.
const wxUniChar* DecodeTable(CodePage cp);
// ICU's name of the converter behind a code page.
const char* CodePageName(CodePage cp);

}  // namespace pf
