#pragma once
// Outside programs, started with an argument vector: no shell, no command line built by formatting.
#include <vector>
#include <wx/string.h>

namespace pf {

struct ProcessResult {
    bool started = false;
    bool finished = false;  // false when the wait timed out (the child keeps running)
    int exitCode = -1;      // the exit status; 128 + the signal number when a signal ended it
    wxString errorText;     // the system's text when it could not be started
};

// Starts argv[0] (searched on PATH when it has no '/') with the other arguments as they are.
// waitMs < 0 waits without limit, 0 does not wait. outputFile, when given, receives stdout and stderr.
ProcessResult RunProcess(const std::vector<wxString>& argv, int waitMs = 0, const wxString& outputFile = {});
// Opens a file or URL with the desktop's default application (xdg-open with the path as one argument).
ProcessResult OpenWithDefaultApp(const wxString& pathOrUrl);
// Finds a program on PATH; empty when none.
wxString FindOnPath(const wxString& program);
// The system's text for an errno value.
wxString SystemErrorText(int errnoValue);

}  // namespace pf
