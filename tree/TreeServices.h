#pragma once
// What the tree items take from the application object, in one place: the document being read or written,
// the dialog font's face, the figure styles of the settings store, the date format, the ancestor numbering,
// the page size and the log.
#include <initializer_list>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CListDoc;
class CPelloraniaDoc;
class wxWindow;

// The tree document being read or written right now, for items made while it loads; null otherwise.
CPelloraniaDoc* LoadingTreeDocument();
// Makes a document the one being read or written for the scope (the application's m_pLoadingDoc, or a
// slot of its own when there is no application), and puts the previous one back afterwards.
class LoadingTreeDocumentScope {
public:
    explicit LoadingTreeDocumentScope(CPelloraniaDoc* document);
    ~LoadingTreeDocumentScope();
    LoadingTreeDocumentScope(const LoadingTreeDocumentScope&) = delete;
    LoadingTreeDocumentScope& operator=(const LoadingTreeDocumentScope&) = delete;

private:
    CPelloraniaDoc* m_pPrevious;
};
// The author a new tree is given.
wxString DefaultAuthor();
// The page a new tree takes from the printer settings: orientation (0 without a printer) and margins (0.1
// mm).
struct PrinterPage {
    int orientation = 0;
    int left = 200, top = 300, right = 200, bottom = 200;
};
PrinterPage ApplicationPrinterPage();
// Writes the orientation of a tree file to the printer settings (1 portrait, 2 landscape).
void ApplyPrintOrientation(int orientation);
// The application-wide show-on-page flags that the properties sheet edits.
struct PageShowFlags {
    int cropMarks = 0, pageCoordinates = 0, pageNumber = 1, inputDate = 1, databaseName = 1;
};
PageShowFlags ReadPageShowFlags();
void WritePageShowFlags(const PageShowFlags& flags);
// Adds a saved tree file to the recent-files list.
void AddToRecentFiles(const wxString& path);
wxString DialogFontFace();
int FigureStyleRevision();
// Raises the style revision, so every renderer reads its figure style again.
void RaiseFigureStyleRevision();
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
// The printable area of a page in 0.1 mm (the default printer's, or the fixed area without one).
wxSize PrintablePageSize();
void LogTreeLine(const wxString& text);
// Gives the controls of a window the application's dialog font.
void SetDialogFontOn(wxWindow* window, std::initializer_list<int> controlIds);
