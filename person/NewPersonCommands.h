#pragma once
// What the person part plugs in for new persons (core/PlugIns.h): the main window's commands 40019 "&Ny
// person" and 60080 "&Annan ny" for the active database window, and the dialogs that ask for the new person
// ("Ny person") and the new unit ("Ny individ"). A person editor forwards its own 40019 to its database
// (CPersonDoc).
#include <vector>

#include "core/PlugIns.h"

std::vector<FrameCommand> NewPersonCommands();
bool AskNewPerson(DatabaseDocument& database, NewPersonFields& fields);
bool AskNewUnit(NewUnitFields& fields);
