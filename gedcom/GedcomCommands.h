#pragma once
// Registers the main window's GEDCOM commands: 40006 "&Gedcom" (import into a new database) and 60037
// "GEDCOM fil" (export of the active database).
void RegisterGedcomCommands();
