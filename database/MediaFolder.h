#pragma once
// The picture folder of a family database: the database's folder joined with the name VemoVariables.mediapath
// holds. Picture file names in Notices.MediaFilename are relative to it.
#include <wx/string.h>

namespace db {
class Connection;
}

// The full path of the picture folder, without a trailing separator. The stored name is used while its
// folder exists or some notice names a picture; otherwise (and for a name that would lead out of the
// database's folder) the folder "<database path without extension>_files" is made and its name stored.
// Empty, with the error shown, when the database cannot be read or written, and for a path without a folder
// or an extension.
wxString GetMediaFolderOf(db::Connection& connection, const wxString& databasePath);

// The folder a database's pictures get when it has none yet: "<database path without extension>_files";
// empty for a path without a folder or an extension.
wxString DefaultMediaFolderOf(const wxString& databasePath);
