#pragma once
// The SQL console's built-in repair commands, "pelloran" and a command word with a view chosen:
// - findloops: children with more than one father or mother; when there are none, the persons through whom
//   a walk up a child's ancestry comes back to its first ancestor (a person who is his own ancestor is
//   among them);
// - trimnames: blanks around the name parts of units and NAME notices;
// - fixgroups: groups no unit uses, group ids that name no group, source id 0, and the view memberships of
//   units that no longer exist (left by deletions of earlier versions);
// - trimsourc: sources whose note is empty, and sources with the same note.
// The persons findloops and trimnames find are added to the view. Each command runs in one transaction, the
// emptying of the view ("Töm vyn först") included: a database error undoes the command and reaches the
// caller.
//
// findloops finds what the walk up each child's ancestry would find without walking it again for every
// child, which grows with the square of a loop's length: it finds the loops (the strongly connected parts
// of the own-parent graph) once, and searches up from a child's other parent only as far as the generation
// of its first. Memory follows the number of units, not the highest id, and no search uses the thread's
// stack. The stop check is asked every few thousand steps; a stop ends the command with nothing changed.
#include <functional>
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

class RepairCommands {
public:
    explicit RepairCommands(db::Connection& connection) : m_connection(connection) {}

    // Runs the command named by the first nine characters of `text`, in any case. False when they name no
    // command or findloops finds no units: nothing has changed then. Otherwise `result` is the text of the
    // result edit.
    bool Run(const wxString& text, wxString& result);
    // Whether the first nine characters of `text` name a command, and whether that command adds the
    // persons it finds to the view (findloops, trimnames), so that it needs one chosen.
    static bool IsCommand(const wxString& text);
    static bool FillsView(const wxString& text);

    int m_nViewId = 0;
    bool m_bEmptyViewFirst = false;
    // True once the person has asked the running command to stop (none: never).
    std::function<bool()> m_stopRequested;
    // The persons found by the last command, in the order found; a person may be there more than once.
    std::vector<int> m_foundIds;

private:
    bool FindLoops(wxString& result);
    wxString TrimNames();
    wxString FixGroups();
    wxString TrimSources();
    void AddFoundToView();

    db::Connection& m_connection;
};
