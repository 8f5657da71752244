#pragma once
// The decisions of the program's start that need no window: the provider text, the command-line switches,
// where the main window goes and the fields of a document string. The application object applies them.
#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// The provider part of every connection text "Provider=%s;Data Source=%s". `params` is the settings value
// properties/ProviderInParams: empty gives the fixed default items; otherwise its first "Provider..." item
// and then its first "Data Source..." item are dropped and the rest follows the fixed provider name.
wxString ProviderFromParams(const wxString& params);

struct CommandLineInfo {
    bool startStop = false;  // "-STARTSTOP" or "/STARTSTOP": write the values and end without a window
    bool dde = false;        // "-dde" or "/dde": opened by the desktop, so no start-up database
    wxString file;           // the first argument that is not a switch
};

// Switch words are compared exactly: "-startstop" is not a switch. An argument beginning with '/' is a
// switch only while it is one bare word ("/dde"); "/home/a/b.plb" is a path.
CommandLineInfo ScanCommandLine(const wxArrayString& args);

// True when a stored main-window rectangle lies sensibly on a screen of the given size.
bool ShouldPlaceMainWindow(const wxRect& stored, const wxSize& screen);

// Field `index` of a document string ("\nSläktdatabas\nDatabas\n..."), split at newlines; empty when
// there are fewer fields. Fields: 0 window title, 1 document name, 2 name for File New, 3 filter name,
// 4 extension with its dot, 5 file-type id, 6 file-type name.
wxString DocStringField(const wxString& docString, int index);
