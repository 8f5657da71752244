#pragma once
// Reading a file whose name the person or another file supplied. Only a regular file (or a link to one) is
// read: a named pipe blocks the open and every read until some other program writes, a device such as
// /dev/zero never ends, and a folder fails in the middle of reading with words nobody understands. The
// test is made on the opened file itself, so a name swapped between a check and the open cannot slip past.
#include <string>
#include <wx/string.h>

namespace pf {

// A blocking, close-on-exec descriptor for reading, or -1 with *why (when given) saying in Swedish why not:
// the system's reason, or that the name is a folder or no regular file. Opening never blocks.
int OpenRegularFile(const wxString& path, wxString* why = nullptr);

// The whole file, when it is a regular file of at most maxBytes; false with *why set otherwise (too large
// is said before anything is read).
bool ReadRegularFile(const wxString& path, std::string* bytes, size_t maxBytes, wxString* why = nullptr);

}  // namespace pf
