#pragma once
// "Komprimera databasen" (60038): asks for a database and for the name of its compacted copy, then compacts
// (family/DatabaseCompaction.h). All talk with the person goes through platform/ui, so tests drive the
// command with a scripted interface.
constexpr int ID_COMPACT_DATABASE = 60038;

void OnCompactDatabase();

// Registers command 60038 with the main window.
void RegisterCompactionCommand();
