#pragma once
// Registers the main window's commands 40019 "&Ny person" and 60080 "&Annan ny" for the active database
// window, and gives the database document the dialogs that ask for the new person ("Ny person") and the
// new unit ("Ny individ"). A person editor forwards its own 40019 to its database (CPersonDoc).
void RegisterNewPersonCommands();
