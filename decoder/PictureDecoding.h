#pragma once
// One picture file decoded by the system's image library, GdkPixbuf, each format (GIF, PNG, JPEG, BMP, ICO,
// TIFF, told by the file's first bytes) by its own loader alone, whatever other loaders the system has. This
// runs in the picture decoder, a process of its own whose memory and processor time are limited: what a
// decoder does with a hostile file after the checks below cannot reach the program.
//
// Checks that remain because they decide what a picture is, not how much a decoder may spend on it: the size
// the loader reads from the header is the one it will allocate, and a picture larger than the program takes
// is refused there; a file that ends before its last row is refused rather than shown with rows no decoder
// wrote; a GIF is checked frame by frame and only its first frame, the one shown, is decoded.
#include <cstdint>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace decoder {

// The six loaders, loaded once, so that a later picture finds them in memory.
void LoadLoaders();

// The decoded picture (the caller unrefs it), or null when the file is missing, no regular file, larger than
// maxFileBytes, of no format read here, damaged, cut off or too large a picture.
GdkPixbuf* DecodeFile(const char* path, uint64_t maxFileBytes);

}  // namespace decoder
