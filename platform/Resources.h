#pragma once
// Dialog and menu resources: XRC files in the program data folder's xrc/ folder, objects named by their
// numeric ids.
#include <wx/string.h>

class wxDialog;
class wxMenuBar;
class wxMenu;
class wxPanel;
class wxWindow;

namespace pf {

// Loads every XRC file of the data folder once; false with a logged reason when none could be read.
bool LoadXrcResources();
// Loads a dialog by numeric id into an existing (two-step constructed) dialog.
bool LoadDialogResource(wxDialog* dialog, wxWindow* parent, unsigned id);
// Loads a panel (a page of a sheet) by numeric id into an existing panel, as a child of parent.
bool LoadPanelResource(wxPanel* panel, wxWindow* parent, unsigned id);
wxMenuBar* LoadMenuBarResource(unsigned id);
wxMenu* LoadMenuResource(unsigned id);

}  // namespace pf
