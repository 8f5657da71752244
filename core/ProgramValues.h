#pragma once
// Values the program keeps for the documents and windows above core besides the person's choices
// (core/ProgramChoices.h): read at the moment of the call, without the rest of the application object.
// Without a program (a test that makes no application object) each has its default and changes nothing.
#include <list>
#include <wx/string.h>

// The author a new document is given.
wxString DefaultAuthor();
// The face name of the dialog font the person chose, which figures and page texts are written in.
wxString DialogFontFace();
// Raised whenever a figure style changes, so every renderer reads its style again.
int FigureStyleRevision();
void RaiseFigureStyleRevision();
// The recent persons, "%s\t%d\t%s": database title upper case, unit id, name; a chooser may take out
// entries it finds broken. Null without a program.
std::list<wxString>* RecentPersons();
