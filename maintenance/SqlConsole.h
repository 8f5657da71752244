#pragma once
// The SQL console of "Utför SQL -kommando" without its window: the person's command, read from the command
// edit, runs against the family database and gives the text of the result edit.
// - A read-only statement that gives rows shows them as tab-separated text (every row also into a chosen
//   file once there are two), or, with a view chosen, puts the unit ids of its first column into that view.
// - Any statement that may write runs after the warning question and reports the rows it changed; the family
//   tables are then marked stale, since it may have changed relations. A write that leaves an id outside the
//   range the program reads (FindIdOutsideRange) is undone and said.
// - "pelloran <word>" with a view chosen runs a built-in repair command (RepairCommands).
// One statement per run, within the limits of db::ConsoleStatement. The statement runs in one transaction
// on the job runner, whose Avbryt stops it and undoes its changes; filling a view reads the ids first and
// then empties and fills the view in that transaction, so a failed select leaves the view as it was.
#include <functional>
#include <wx/string.h>

namespace db {
class Connection;
class ConsoleStatement;
}  // namespace db

class SqlConsole {
public:
    // True when the person has asked the running work to stop.
    using StopCheck = std::function<bool()>;
    // Runs work, which may take long, and returns when it has ended; the window's runner shows the progress
    // dialog meanwhile and turns Avbryt into the stop check's answer.
    using JobRunner = std::function<void(const std::function<void(const StopCheck&)>& work)>;

    explicit SqlConsole(db::Connection& connection);

    // The command as it runs: lines beginning with "#" are dropped, the others joined with one blank after
    // each (a carriage return before a line feed stays), the last line as it ends.
    static wxString CommandText(const wxString& editText);
    // A command file for the command edit: every line without its leading white space, ended by CR LF (an
    // empty file gives one empty line). False when it cannot be read; the reason is shown.
    static bool LoadCommandFile(const wxString& path, wxString& text);

    // Runs the command edit's text; the answer is the result edit's new text.
    wxString Execute(const wxString& editText);

    // The view of combo 1134 (0 none) and check box 1135 "Töm vyn först".
    int m_nViewId = 0;
    bool m_bEmptyViewFirst = false;
    // The Text Characterset setting for result files.
    int m_nTextCharset = 0;
    // The progress dialog of the program; a test runs the work at once.
    JobRunner m_runJob;

private:
    bool RunBuiltInCommand(const wxString& word, wxString& result);
    wxString RunSelectIntoView(db::ConsoleStatement& statement);
    wxString RunSelectAsText(db::ConsoleStatement& statement);
    wxString RunStatement(db::ConsoleStatement& statement);

    db::Connection& m_connection;
};

// The program's runner: the work on a worker thread under the progress dialog "Utför SQL -kommando".
void RunConsoleJob(const std::function<void(const SqlConsole::StopCheck&)>& work);
