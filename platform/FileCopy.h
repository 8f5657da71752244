#pragma once
// Copying a file without replacing one that is there.
#include <wx/string.h>

namespace pf {

// Copies `source` to `target` when no file of that name exists. 0 on success, else the errno value of the
// failure: EEXIST when the target is there (it is left as it is), EISDIR or another value when the source
// is no regular file. A copy that fails part-way leaves no target behind.
int CopyFileNoReplace(const wxString& source, const wxString& target);

}  // namespace pf
