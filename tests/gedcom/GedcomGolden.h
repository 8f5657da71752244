#pragma once
// The recorded imports of the GEDCOM fixture files (tests/fixtures/gedcom/golden): every table row by row,
// each value with its type, the log and the messages, so that a change in how the import reads its lines
// cannot alter a result unnoticed. Each file is read with settings of its own: both settings that change
// what is stored are turned from their defaults in every other file. A deliberate change of the result
// rewrites the files with PELLORAN_WRITE_GOLDEN=1 set, and their diff shows what it changed.
#include <string>
#include <vector>
#include <wx/string.h>

#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace gedcom_golden {

struct Fixture {
    std::string name;  // below tests/fixtures/gedcom, without ".ged"
    int number;        // from 1, in the recorded order: the recorded log is named after it
    bool allMarriages;
    bool noGedcomId;
    // Read as the import command reads a file by default.
    bool DefaultSettings() const { return !allMarriages && noGedcomId; }
};

const std::vector<Fixture>& Fixtures();
// Null for a file without a recorded import.
const Fixture* Find(const std::string& name);

// Compares the import of the fixture (its database, the log it wrote and the messages it gave, in a
// temporary home) with the recorded one; with PELLORAN_WRITE_GOLDEN set, records it instead.
void ExpectRecorded(const Fixture& fixture, db::Connection& conn, const wxString& logPath,
                    const std::vector<ui::ScriptedUserInterface::ShownMessage>& messages,
                    const wxString& home);

}  // namespace gedcom_golden
