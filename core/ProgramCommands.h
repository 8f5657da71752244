#pragma once
// The program's own commands as the windows and documents above core start them (a list's double click, a
// person editor's tool buttons, a tree's menu): what such a caller needs of the application object, without
// the rest of it. Without an application object (a test that makes none) each does nothing.
#include <wx/string.h>

class CDataPerson;
class CListDoc;
class CListPerson;
class CZZPerson;
class DatabaseDocument;
class wxView;
class wxWindow;

// The shared family window "Familj" of a person-list row or of a tree box.
void OpenFamilyTreeOfListPerson(CListDoc* database, CListPerson* row);
void OpenFamilyTreeOfTreePerson(CListDoc* database, CZZPerson* box);
// True while the program makes that family window, so the frame made for it takes the family window's place.
bool MakingFamilyWindow();
// The ancestor chart of a person; both may be null.
void OpenAncestorTree(CListDoc* database, CDataPerson* person);
// The parish window at x, y for the calling tree view (or none), with a place name when one is given.
void ShowParishWindow(const wxString& place, wxView* view = nullptr, int x = 0, int y = 0);
// A view that goes tells the parish window, which may hold it for its map button.
void ForgetViewInParishWindow(wxView* view);
// The clipboard's text in its window.
void ShowClipboardText();
// The program settings sheet; HasProgramSettings says whether there is a program to show it.
void ShowProgramSettings();
bool HasProgramSettings();
// After a person was saved: the person's list row and boxes in every open tree.
void UpdatePersonInOpenTrees(DatabaseDocument* database, int unitId);
// The main window's status line.
void ShowStatusText(const wxString& text);
// The main window, parent of the program's dialogs; null without one.
wxWindow* ProgramMainWindow();
// Where the program remembers the page of its maintenance and report sheets shown last; null without a
// program.
int* LastMaintenancePage();
int* LastReportPage();
