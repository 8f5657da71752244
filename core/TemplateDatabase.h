#pragma once
// A new family database is a copy of the template database beside the program, expanded on the way when
// the template is stored in the compress tool's SZDD format.
#include <wx/string.h>

// String table id of the message shown when the template cannot be read.
constexpr unsigned IDS_TEMPLATE_MISSING = 32843;

// Copies source to target, expanding an SZDD file and copying any other file unchanged. An existing target
// is replaced only once the whole new file is written: on any failure the target is as it was and no
// partial file is left. A template that cannot be read, an expansion that fails or yields nothing, and a
// target that cannot be written are each shown as a message; the result is then false.
bool ExpandTemplateDatabase(const wxString& source, const wxString& target);
