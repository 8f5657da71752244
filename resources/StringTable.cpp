// The program's string table: numbered texts, registered with the platform layer at start-up.
#include "resources/StringTable.h"

#include "platform/StringTable.h"

namespace {

const pf::StringTableEntry kStrings[] = {
    {100, "OLE-initieringen misslyckades."},
};

}  // namespace

void RegisterProgramStrings() { pf::RegisterStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]); }
