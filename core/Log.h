#pragma once
// The program's log "Pelloran.log": one line per call while logging is on. The application object switches it
// on and off with its logging switch (CPelloraniaApp::SetLogging) and names the file; until then Log writes
// nothing, so code that runs without an application object (tests, tools) can log freely.
#include <wx/string.h>

// Appends text as one line: with withTime after the local time "%Y-%m-%d %H:%M:%S" and " | ". A line end is
// added unless the text ends with one. A file that cannot be written loses the line without a word.
void Log(const wxString& text, bool withTime = true);

// True while logging is on: a caller that logs a line per row need not format lines nobody keeps.
bool LogEnabled();

// Where Log writes from now on; an empty path switches the log off.
void SetLogFile(const wxString& path);
