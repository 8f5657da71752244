#pragma once
// The registry profile: sections and values in $XDG_CONFIG_HOME/ZZ-Software/Pellorania.conf.
#include <wx/string.h>

namespace pf {

wxString GetProfileString(const wxString& section, const wxString& entry, const wxString& defaultValue = {});
int GetProfileInt(const wxString& section, const wxString& entry, int defaultValue);
bool WriteProfileString(const wxString& section, const wxString& entry, const wxString& value);
bool WriteProfileInt(const wxString& section, const wxString& entry, int value);
// Writes pending values to the file (also done at exit).
void FlushProfile();
// Forgets the open profile, so the next call reads the file again (tests, and after HOME changes).
void ResetProfile();

}  // namespace pf
