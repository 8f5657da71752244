#pragma once
// The target of a text export of the maintenance sheet (the population-register file, the inflection file,
// the SQL console's result file). The chooser's question before a file is replaced says nothing of what the
// file is, and a family database written over with a few lines of text is gone: so a file that is open in
// the program, and any family database, tree or backup file, is refused, whether its name's ending or its
// first bytes tell what it is (a link is judged by the file it points at).
#include <wx/string.h>

// Empty when the path may take the export; otherwise the message that names the file and says why not.
wxString ExportTargetRefusal(const wxString& path);
// Shows the refusal, if there is one, through the user-interface door; true when the path may be written.
bool AcceptExportTarget(const wxString& path);
