#pragma once
// Registers the program's numbered texts with the platform's string table.
void RegisterProgramStrings();
