#pragma once
// Where the program's files live on this system. Every folder follows HOME and the XDG variables, so tests
// point them at a temporary folder.
#include <vector>
#include <wx/string.h>

namespace pf {

// $XDG_CONFIG_HOME/ZZ-Software (default ~/.config/ZZ-Software), created when missing.
wxString UserDataFolder();
// The XDG documents folder (XDG_DOCUMENTS_DIR from user-dirs.dirs), else the home folder.
wxString DocumentsFolder();
wxString HomeFolder();
// $XDG_CONFIG_HOME, else ~/.config; not created.
wxString ConfigHomeFolder();
// The folder "beside the program": <prefix>/share/pellorania for an installed program, the build tree's
// data/ when run from there. PELLORAN_DATA_DIR overrides it.
wxString ProgramDataFolder();
// The running executable's full path.
wxString ExecutablePath();
// A helper program of the program's own (the picture decoder, the Jet reader): <prefix>/libexec/pellorania/
// <name> for an installed program, <build>/libexec/pellorania/<name> when run from a build tree. Empty when
// there is none that can run.
wxString HelperProgramPath(const wxString& name);
// Where a helper program is looked for, for a message that it is missing.
std::vector<wxString> HelperProgramPlaces(const wxString& name);
// The same for a program at executablePath: the one folder the build puts its helpers in for a program of its
// build tree, else the one the install puts them in beside the program's bin folder. No other folder: one
// above the program's own may be shared and writable, and a helper someone else put there would run as the
// user.
std::vector<wxString> HelperProgramPlacesOf(const wxString& executablePath, const wxString& name);
// The places, for a message that a helper is missing: "a, b", or why there is none.
wxString HelperProgramPlacesText(const wxString& name);
// Tests: the helper programs are looked for in this folder alone; empty goes back to the program's own.
void SetHelperProgramFolder(const wxString& folder);
// True when both paths name the same file: the same file on disk when both exist, else the same path once
// made absolute and normal ("a/./b.plb" and "a/b.plb"). Letter case counts, as it does on this file system.
bool SameFile(const wxString& a, const wxString& b);
// A name as the system reads it from the current folder, made absolute: its folder with every link and step
// up followed as the system follows them ("link/../a.plb" lies beside the link's target), the file's own name
// kept as given. A path that is absolute already, and an empty one, are returned as they are.
wxString AbsolutePath(const wxString& path);
// Makes the folder and the folders above it that are missing (readable by the user alone); true when it is
// there afterwards. Otherwise reason, when given, gets the system's text for what failed.
bool MakeFolder(const wxString& folder, wxString* reason = nullptr);
// Joins a folder and a name with '/'.
wxString JoinPath(const wxString& folder, const wxString& name);
// A stored name written with '\' (from older data) read with '/'.
wxString NormalizeSeparators(const wxString& path);

}  // namespace pf
