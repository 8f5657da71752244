#pragma once
// Expansion of files in the "SZDD" format of the classic Windows compress tool (single-file LZSS).
//
// Layout: 8 magic bytes "SZDD" 88 F0 27 33; a mode byte 'A'; the character that the compress tool replaced
// by '_' in the file name; the expanded length as a 32-bit little-endian number; then the LZSS stream.
// The stream is groups of one flag byte and up to eight items, the flag bits read from the lowest: a 1 bit
// is one literal byte, a 0 bit a two-byte back reference b0 b1 into a 4096-byte ring of earlier output
// with position b0 | (b1 & 0xF0) << 4 and length (b1 & 0x0F) + 3. The ring starts filled with spaces and
// the first output byte goes to position 4096 - 16, so a reference may copy bytes that were never written.
#include <cstdint>
#include <string>
#include <wx/string.h>

namespace pf {

// True when the bytes begin with the SZDD magic.
bool IsSzdd(const std::string& bytes);

// Expands a whole SZDD file. Returns false with *error set when the header is not SZDD, the stream ends in
// the middle of an item, or the output differs from the length the header declares; *out then holds
// nothing of use.
bool ExpandSzdd(const std::string& compressed, std::string* out, wxString* error = nullptr);

}  // namespace pf
