#pragma once
// The program's printer settings and page choices, as a document or window above core needs them to lay out
// and print its pages, without the rest of the application object. Without a program (a test that makes no
// application object) each answers with the program's defaults and writes nothing.
#include <wx/gdicmn.h>

class wxPrintData;

// The default printer's settings; null without a program or without a printer.
const wxPrintData* ProgramPrintData();
// Takes a printer's settings (those a page setup returned) with the printable area of its paper. False
// when there is no program to take them.
bool UseProgramPrinter(const wxPrintData& printer);
// Non-zero writes the orientation of the default printer (1 portrait, 2 landscape); returns it, 0 when the
// program has no printer settings.
int ProgramPrintOrientation(int orientation);

// The page a new tree takes from the printer settings: orientation (0 without a printer) and margins (0.1
// mm).
struct PrinterPage {
    int orientation = 0;
    int left = 200, top = 300, right = 200, bottom = 200;
};
PrinterPage ApplicationPrinterPage();
// The printable area of a page in 0.1 mm (the default printer's, or the fixed area without one).
wxSize PrintablePageSize();

// The program-wide show-on-page flags that a tree's properties sheet edits.
struct PageShowFlags {
    int cropMarks = 0, pageCoordinates = 0, pageNumber = 1, inputDate = 1, databaseName = 1;
};
PageShowFlags ReadPageShowFlags();
void WritePageShowFlags(const PageShowFlags& flags);
