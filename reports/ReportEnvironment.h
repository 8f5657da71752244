#pragma once
// What a report run takes from the program around it, handed over when the run is made: the settings store
// (the report setting group, its notice lists and the stylesheet), the date format, the report language and
// the program's data folder, where the shipped stylesheets lie and against which a relative stylesheet path
// is read.
#include <wx/string.h>

class XmlSettings;

struct ReportEnvironment {
    XmlSettings* settings = nullptr;  // none: every option off, no stylesheet
    int dateFormat = 0;
    wxString language = "SE";
    wxString programFolder;
};

// The running program's: its settings store (in whichever setting group is current), its date format and
// report language, and its data folder.
ReportEnvironment ApplicationReportEnvironment();
