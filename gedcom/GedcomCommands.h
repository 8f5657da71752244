#pragma once
// The main window's GEDCOM commands: 40006 "&Gedcom" (import into a new database) and 60037 "GEDCOM fil"
// (export of the active database), for the plug-in table.
#include <vector>

#include "core/PlugIns.h"

std::vector<FrameCommand> GedcomCommands();
