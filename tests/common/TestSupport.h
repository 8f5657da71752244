#pragma once
// Support shared by the test programs.
#include <string>
#include <wx/string.h>

class wxWindow;
namespace db {
class Connection;
}
namespace ui {
class ScriptedUserInterface;
struct FileAnswer;
}  // namespace ui

namespace testing_support {

// Points HOME and the XDG variables at a fresh temporary folder for the life of the object, so no test
// touches the real user folders; the folder is removed afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const wxString& Path() const { return m_path; }
    // A path inside the temporary folder.
    wxString File(const wxString& name) const;

private:
    wxString m_path;
    wxString m_oldHome, m_oldConfig, m_oldData;
};

// Runs in another current folder for the life of the object, as a program started from there does.
class CurrentFolder {
public:
    explicit CurrentFolder(const wxString& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string m_old;
};

// Starts wx once, lazily, for tests that need a display or wx's application services.
void EnsureWxStarted();

// A window as the screen shows it, once it has been drawn, saved as a PNG in the working folder for a person
// to look at. GTK draws to the screen only: the picture is taken from there.
void SavePicture(wxWindow& window, const wxString& fileName);

// A display of the test's own, so that its simulated mouse and keyboard and the focus its windows take meet
// no window of the window tests running beside it. wx opens its display once per process (each test runs in
// a process of its own): when it has not yet, a virtual display is started on a free number and is ended
// with the process. Call it before EnsureWxStarted.
void UsePrivateDisplay();

// The data folder the build lays out beside the program, and the new-database template in it.
wxString BuildDataDir();
wxString TemplateDatabasePath();

// What a second run of the program sweeps away in folder (pf::RemoveStaleTemporaries), run in a process of
// its own forked from this one, so that the locks it takes and meets are another process's. Returns how many
// files it removed, or -1 when the process failed. Call it while no other thread of the test is making,
// sweeping or letting go of a temporary file: the fork copies a lock they may hold.
int SweepFromAnotherRun(const wxString& folder);

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const wxString& path);

// The content of a gzip file, unpacked; what could be read when it is damaged.
std::string GunzipFile(const wxString& path);

// A Relations row: tag, UnitIdA, UnitIdB, their rows, and a Description when given (an adoption for CHIL).
void InsertRelation(db::Connection& connection, const char* tag, int a, int b, int rowA, int rowB,
                    const char* description = nullptr);

// Declares a column of a table anew with another type, as a database made elsewhere may have it: a column
// declared MEMO has no text affinity and keeps a number written to it as a number. The table is made again
// from its own CREATE statement with its rows and indexes.
void RedeclareColumn(db::Connection& connection, const char* table, const char* column, const char* type);

// A file chooser's answer: this file, with OK.
ui::FileAnswer Chosen(const wxString& path);

// The messages the script showed after the first `before`: with a part, at least one, the last holding the
// part; with an empty part, none.
void ExpectLastMessage(const ui::ScriptedUserInterface& script, size_t before, const char* part);

// The end of a scripted test: nothing was asked that the script did not expect (the first such is named),
// and every answer it held was taken.
void ExpectScriptFinished(const ui::ScriptedUserInterface& script);

// A person's click on a button of the window: only an enabled button can be pressed.
void ClickButton(wxWindow& window, int id);

// A file of tests/fixtures: a test reads no file from outside the project.
wxString FixturePath(const wxString& name);

// Bytes as upper-case hex digits, two a byte, and back: expected bytes of a file format are written in hex,
// with blanks between the fields, which Unhex passes over.
std::string Hex(const std::string& bytes);
std::string Unhex(const std::string& spaced);

}  // namespace testing_support
