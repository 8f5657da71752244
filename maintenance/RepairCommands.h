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
// findloops keeps the walk's marks and findings by unit id in maps, so memory follows the number of units
// and not the highest id, and walks with a stack of its own, so a long chain cannot exhaust the thread's.
// A walk's findings depend only on that walk (every walk's marks lie above all earlier ones), so a walk
// that cannot find anything is skipped: in an ancestry without loops a walk finds someone only when the
// child's first parent is also an ancestor of its other parent.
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

    int m_nViewId = 0;
    bool m_bEmptyViewFirst = false;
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
