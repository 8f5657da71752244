#pragma once
#include <vector>

// Registers the program's numbered texts with the platform's string table.
void RegisterProgramStrings();
// The ids of those texts in the order of the table. The table keeps the last text of an id, so an id given
// twice would show one part's text in another's window.
std::vector<unsigned> ProgramStringIds();
