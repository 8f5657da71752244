#pragma once
// The string table: numbered texts of the program. The table itself lives in resources/ and registers
// itself here, so this layer knows none of the texts.
#include <wx/string.h>

namespace pf {

struct StringTableEntry {
    unsigned id;
    const char* utf8;
};

// Registers a table (entries need not be sorted); later registrations win for the same id.
void RegisterStringTable(const StringTableEntry* entries, size_t count);
// The text of an id, or an empty text.
wxString LoadResourceString(unsigned id);
bool HasResourceString(unsigned id);

}  // namespace pf
