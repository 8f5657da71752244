#pragma once
// The application's own file commands that the main frame hands on: "&Öppna..." (57601), the recent-file
// entries of the Arkiv menu, files named on the command line and files dropped on the main window. Talk with
// the person goes through platform/ui, so tests drive them.
#include <wx/string.h>

constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_NEW_TREE = 57600;

// Which template opens a path: "plb" for a family database, "vem" for a tree, empty for anything else
// (the extension compared without regard to case).
wxString DocumentKindOf(const wxString& path);

// The path a database or a tree named by the person or by the settings opens under, and is kept under (the
// document, its picture folder, its kept criteria, the recent files): absolute, read from the current folder
// (pf::AbsolutePath), so that it still names the file for a program started in another folder. A name
// without an ending that is not there is looked for as a database, as Öppna looks for it. Empty stays empty.
wxString DocumentPathOf(const wxString& named);

// Opens a database or a tree file, under DocumentPathOf: an open one is only brought to the front. A tree
// file that is no tree or is damaged is refused by the tree document with a message; a name that does not
// exist, or a file of any other kind, is refused here with a message that says why. False when nothing
// opened.
bool OpenApplicationFile(const wxString& path);

// The command: asks for a file in "Previous Folder"/"Gdb" and opens it.
void OnFileOpen();

// "&Nytt släktträd" (57600), of the main window and of a database window alike: a new, empty tree document
// through the tree template. Nothing while no tree part is plugged in (core/PlugIns.h).
void OnFileNewTree();
