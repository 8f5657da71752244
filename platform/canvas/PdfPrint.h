#pragma once
// Printing to a PDF file without a print service: the printout runs as a printer runs it (prepare, begin,
// every page the printout says it has, end) on a wxGCDC over a cairo PDF surface, one PDF page per printed
// page. It serves the tests and a print to file; GTK's own print operation waits for ever where no print
// service runs.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxPrintout;

namespace pf {

// Paper in millimetres; the DC has dotsPerInch device units per inch. False when the file cannot be
// written.
bool PrintToPdf(wxPrintout& printout, const wxString& path, wxSize paperMm, int dotsPerInch = 300);

}  // namespace pf
