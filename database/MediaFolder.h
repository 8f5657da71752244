#pragma once
// The picture folder of a family database: the database's folder joined with the name VemoVariables.mediapath
// holds. Picture file names in Notices.MediaFilename are relative to it.
#include <wx/string.h>

namespace db {
class Connection;
}

// The full path of the picture folder, without a trailing separator. The stored name is used while its
// folder exists or some notice names a picture; otherwise the folder "<database folder>/<file name without
// extension>_files" is made and its name stored. Empty, with nothing stored or made, for a stored name that
// would lead out of the database's folder (absolute, "..", or a link to elsewhere), for a path without a
// folder, and when the folder cannot be made; empty, with the error shown, when the database cannot be read
// or written.
wxString GetMediaFolderOf(db::Connection& connection, const wxString& databasePath);

// The picture folder a stored name gives a database at that path, the disk unread: the folder of that name
// below the database's folder, or DefaultMediaFolderOf when nothing is stored. Empty for a name that would
// lead out of the database's folder (RelativeMediaName) and for a path without a folder.
wxString MediaFolderNamed(const wxString& stored, const wxString& databasePath);

// The folder a database's pictures get when it has none yet: "<database folder>/<file name without its
// extension>_files"; a dot in a folder name changes nothing. Empty for a path without a folder.
wxString DefaultMediaFolderOf(const wxString& databasePath);

// A stored name (the picture folder's, a notice's picture file) read as a relative path below a folder: '\'
// from older data is a separator and trailing separators go; an absolute name, a drive letter, a step up or a
// name of no part but "." make it unusable (empty).
wxString RelativeMediaName(wxString stored);

// Whether `path` lies strictly inside `folder` once every link in both is followed; false when either does
// not exist.
bool ResolvesInside(const wxString& path, const wxString& folder);
