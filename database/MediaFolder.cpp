#include "database/MediaFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "core/Utilities.h"
#include "platform/db/Connection.h"

namespace {

// A stored name stays inside the database's folder: no absolute path, no step up.
bool StaysInside(const wxString& name) {
    if (name.empty() || name.StartsWith("/") || name.StartsWith("\\") ||
        (name.length() > 1 && name[1] == ':'))
        return false;
    wxStringTokenizer parts(name, "/\\");
    while (parts.HasMoreTokens())
        if (parts.GetNextToken() == "..")
            return false;
    return true;
}

bool IsFolder(const wxString& path) {
    struct stat st;
    return ::stat(path.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

wxString DefaultMediaFolderOf(const wxString& databasePath) {
    const int slash = databasePath.Find('/', true);
    const int dot = databasePath.Find('.', true);
    if (slash < 1 || dot <= slash + 1)
        return wxString();
    return databasePath.Left(dot) + "_files";
}

wxString GetMediaFolderOf(db::Connection& connection, const wxString& databasePath) {
    const int slash = databasePath.Find('/', true);
    if (slash < 1)
        return wxString();
    const wxString folder = databasePath.Left(slash);
    try {
        wxString mediaPath = connection.QueryValue("SELECT mediapath FROM VemoVariables").AsString();
        if (StaysInside(mediaPath)) {
            // A folder that is gone stays in use while notices name pictures in it: they may come back.
            if (IsFolder(folder + "/" + mediaPath) ||
                connection.QueryValue("SELECT count(*) FROM Notices WHERE MediaFilename IS NOT NULL")
                        .AsInt() != 0)
                return folder + "/" + mediaPath;
        }
        const wxString defaultFolder = DefaultMediaFolderOf(databasePath);
        if (defaultFolder.empty())
            return wxString();
        mediaPath = defaultFolder.Mid(slash + 1);
        // An existing folder of that name is taken as it is.
        if (::mkdir((folder + "/" + mediaPath).utf8_str(), 0777) != 0 && errno != EEXIST)
            return wxString();
        connection.Execute("UPDATE VemoVariables SET mediapath = ?", {mediaPath});
        return folder + "/" + mediaPath;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return wxString();
    }
}
