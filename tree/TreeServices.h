#pragma once
// What the tree items take from the program, in one place: the document being read or written, the figure
// styles of the settings store, the date format, the ancestor numbering and the log. The printer's page, the
// show-on-page flags, the author, the dialog font's face and the style revision are the program's own
// (core/PrintSettings.h, core/ProgramValues.h).
#include <initializer_list>
#include <wx/string.h>

#include "core/PrintSettings.h"
#include "core/ProgramValues.h"

class TreeItemHost;
class wxDocument;
class wxWindow;

// The tree document being read or written right now, for items made while it loads; null otherwise.
TreeItemHost* LoadingTreeDocument();
// Makes a document the one being read or written for the scope, and puts the previous one back afterwards.
class LoadingTreeDocumentScope {
public:
    explicit LoadingTreeDocumentScope(wxDocument* document);
    ~LoadingTreeDocumentScope();
    LoadingTreeDocumentScope(const LoadingTreeDocumentScope&) = delete;
    LoadingTreeDocumentScope& operator=(const LoadingTreeDocumentScope&) = delete;

private:
    wxDocument* m_pPrevious;
};
// The number of figure styles; 0 without a settings store.
int FigureStyleCount();
// An attribute of a figure style read as a number; 0 when it or the settings store is missing.
int ReadFigureStyleInt(int style, const wxString& attribute);
// An attribute of a figure style as text; empty when it or the settings store is missing.
wxString ReadFigureStyleString(int style, const wxString& attribute);
// The date format setting that person boxes write their dates in.
int DateFormatSetting();
// Non-zero when ancestor pages number every generation from 1.
int AncestorNumberingSetting();
void LogTreeLine(const wxString& text);
// Gives the controls of a window the application's dialog font.
void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds);
