/*
 * Finds the folder that holds a database's pictures, makes it when there is none, and refuses
 * stored names that lead out of the database's own folder. RelativeMediaName judges a name as
 * text, MediaFolderNamed joins it to the database's folder, and ResolvesInside checks the result
 * on disk. GetMediaFolderOf runs them in that order and otherwise falls back to the default
 * folder, whose name it stores. The functions that return a path or name report failure as an
 * empty string.
 */
#include "database/MediaFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <wx/tokenzr.h>

#include "core/Utilities.h"
#include "family/DatabaseVariables.h"
#include "family/MediaPathSetting.h"
#include "platform/db/Connection.h"

wxString RelativeMediaName(wxString stored) {
    stored.Replace("\\", "/");
    while (stored.EndsWith("/"))
        stored.RemoveLast();
    // The length test keeps index 1 in range. A name of separators alone, such as "/", has already
    // been stripped to empty here.
    if (stored.empty() || stored.StartsWith("/") || (stored.length() > 1 && stored[1] == ':'))
        return wxString();
    bool named = false;
    wxStringTokenizer parts(stored, "/");
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        if (part == "..")
            return wxString();
        // Without a real part, "./." would pass and stand for the database's own folder.
        if (!part.empty() && part != ".")
            named = true;
    }
    return named ? stored : wxString();
}

namespace {

bool IsFolder(const wxString& path) {
    struct stat st;
    return ::stat(path.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

wxString RealPath(const wxString& path) {
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, which gives the empty string ResolvesInside
    // tests for.
    return ::realpath(path.utf8_str(), resolved) ? wxString::FromUTF8(resolved) : wxString();
}

}  // namespace

bool ResolvesInside(const wxString& path, const wxString& folder) {
    const wxString real = RealPath(path);
    wxString base = RealPath(folder);
    if (real.empty() || base.empty())
        return false;
    // The closing separator makes the prefix match whole folder names: "/a/db2/x" starts with
    // "/a/db" but not with "/a/db/".
    if (!base.EndsWith("/"))
        base += "/";
    return real.length() > base.length() && real.StartsWith(base);
}

wxString DefaultMediaFolderOf(const wxString& databasePath) {
    const int slash = databasePath.Find('/', true);
    if (slash < 1)
        return wxString();
    // The stem comes from the file name alone, so "Släkt.v2/familj" keeps its folder's dot.
    wxString name = databasePath.Mid(slash + 1);
    const int dot = name.Find('.', true);
    // A dot in first place is kept, so ".familj" stays whole, while "familj.v2.db" loses only its
    // last extension and gives "familj.v2_files".
    if (dot > 0)
        name.Truncate(dot);
    return databasePath.Left(slash) + "/" + name + "_files";
}

wxString MediaFolderNamed(const wxString& stored, const wxString& databasePath) {
    const int slash = databasePath.Find('/', true);
    if (slash < 1)
        return wxString();
    if (stored.empty())
        return DefaultMediaFolderOf(databasePath);
    const wxString mediaPath = RelativeMediaName(stored);
    return mediaPath.empty() ? wxString() : databasePath.Left(slash) + "/" + mediaPath;
}

wxString GetMediaFolderOf(db::Connection& connection, const wxString& databasePath) {
    const int slash = databasePath.Find('/', true);
    if (slash < 1)
        return wxString();
    const wxString folder = databasePath.Left(slash);
    try {
        const wxString stored = ReadMediaPathSetting(connection);
        if (!stored.empty()) {
            const wxString path = MediaFolderNamed(stored, databasePath);
            if (path.empty())
                return wxString();
            // A folder that resolves elsewhere ends the search here, so the stored name is not
            // replaced by the default one.
            if (IsFolder(path))
                return ResolvesInside(path, folder) ? path : wxString();
            // A folder that is gone stays in use while notices name pictures in it: they may come back.
            if (DatabaseVariables(connection).NoticesNamePictures())
                return path;
        }
        const wxString made = DefaultMediaFolderOf(databasePath);
        if (made.empty())
            return wxString();
        // An existing folder of that name is taken as it is.
        if (::mkdir(made.utf8_str(), 0777) != 0 && errno != EEXIST)
            return wxString();
        // EEXIST is also reported when a plain file has that name, so the kind is checked before
        // the name is stored.
        if (!IsFolder(made))
            return wxString();
        // Only the name below the database's folder is stored: "/data/familj.db" has its slash at
        // 5 and stores "familj_files".
        WriteMediaPathSetting(connection, made.Mid(slash + 1));
        return made;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return wxString();
    }
}
