#pragma once
// What the tree items take from the application object, in one place: the document being read or written,
// the dialog font's face, the figure styles of the settings store, the date format, the ancestor numbering,
// the page size and the log.
#include <initializer_list>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CPelloraniaDoc;
class wxWindow;

// The tree document being read or written right now, for items made while it loads; null otherwise.
CPelloraniaDoc* LoadingTreeDocument();
wxString DialogFontFace();
int FigureStyleRevision();
// An attribute of a figure style read as a number; 0 when it or the settings store is missing.
int ReadFigureStyleInt(int style, const wxString& attribute);
// An attribute of a figure style as text; empty when it or the settings store is missing.
wxString ReadFigureStyleString(int style, const wxString& attribute);
// The date format setting that person boxes write their dates in.
int DateFormatSetting();
// Non-zero when ancestor pages number every generation from 1.
int AncestorNumberingSetting();
// The printable area of a page in 0.1 mm (the default printer's, or the fixed area without one).
wxSize PrintablePageSize();
void LogTreeLine(const wxString& text);
// Gives the controls of a window the application's dialog font.
void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds);
