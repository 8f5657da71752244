#pragma once
// What a child process is doing, read from /proc, for tests that gate on a child's state.
#include <wx/string.h>

namespace testing_support {

// Whether it runs yet (it may have ended and wait to be collected).
bool ProcessRuns(int pid);
// Whether it has the file open.
bool ProcessHasOpen(int pid, const wxString& path);
// One of its signal sets as the system shows it ("SigIgn" ignored, "SigBlk" blocked), bit n - 1 for signal n;
// ~0 when it cannot be read.
unsigned long long ProcessSignals(int pid, const char* set);

}  // namespace testing_support
