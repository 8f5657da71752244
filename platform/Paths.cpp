#include "platform/Paths.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeBytes() {
    std::string home = Env("HOME");
    if (home.empty()) {
        // A session started without HOME (a service, su without -l) still has a passwd entry.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return StripTrailingSlashes(home.empty() ? "/" : home);
}

std::string ConfigHomeBytes() {
    // The XDG rules ignore a relative value: it would depend on the current folder.
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = HomeBytes() + "/.config";
    return StripTrailingSlashes(config);
}

// errno tells why when it fails.
bool MakeFolders(const std::string& path) {
    if (IsDirectory(path))
        return true;
    std::string::size_type pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty())
            continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (IsDirectory(path))
        return true;
    // Something other than a folder stands in the way.
    errno = ENOTDIR;
    return false;
}

// One value of user-dirs.dirs: "$HOME/Documents" or "/absolute/path", in shell quoting where only \" \\ \$
// and \` are escapes. Anything else (a relative path, another variable) is not valid there.
std::string ParseUserDirValue(const std::string& raw, const std::string& home) {
    std::string v = raw;
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.pop_back();
    if (v.size() < 2 || v.front() != '"' || v.back() != '"')
        return {};
    v = v.substr(1, v.size() - 2);
    std::string out;
    bool homePrefix = false;
    size_t i = 0;
    if (v.compare(0, 5, "$HOME") == 0 && (v.size() == 5 || v[5] == '/')) {
        homePrefix = true;
        i = 5;
    } else if (v.empty() || v[0] != '/') {
        return {};
    }
    for (; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size())
            ++i;
        out += v[i];
    }
    return homePrefix ? home + out : out;
}

std::string DocumentsFromUserDirs(const std::string& home) {
    std::ifstream in(ConfigHomeBytes() + "/user-dirs.dirs");
    std::string line, found;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line.compare(start, key.size(), key) == 0)
            found = ParseUserDirValue(line.substr(start + key.size()), home);  // the last one wins, as in sh
    }
    return found;
}

}  // namespace

wxString HomeFolder() {
    return wxString::FromUTF8(HomeBytes());
}

wxString ConfigHomeFolder() {
    return wxString::FromUTF8(ConfigHomeBytes());
}

wxString UserDataFolder() {
    std::string folder = ConfigHomeBytes() + "/ZZ-Software";
    MakeFolders(folder);
    return wxString::FromUTF8(folder);
}

wxString DocumentsFolder() {
    std::string home = HomeBytes();
    std::string docs = DocumentsFromUserDirs(home);
    if (docs.empty())
        docs = ParseUserDirValue("\"" + Env("XDG_DOCUMENTS_DIR") + "\"", home);
    docs = StripTrailingSlashes(docs);
    // A documents folder that was never made (or was removed) would leave every file chooser in nowhere.
    if (docs.empty() || !IsDirectory(docs))
        return wxString::FromUTF8(home);
    return wxString::FromUTF8(docs);
}

wxString ExecutablePath() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size())
        return {};
    buf.resize(static_cast<size_t>(n));
    return wxString::FromUTF8(buf);
}

wxString ProgramDataFolder() {
    std::string over = Env("PELLORAN_DATA_DIR");
    if (!over.empty())
        return wxString::FromUTF8(StripTrailingSlashes(over));

    std::string exe = ExecutablePath().utf8_string();
    std::string exeDir = exe.substr(0, exe.rfind('/'));
    if (exeDir.empty())
        exeDir = "/";
    std::string installed = exeDir + "/../share/pellorania";
    if (IsDirectory(installed)) {
        char resolved[PATH_MAX];
        if (::realpath(installed.c_str(), resolved))
            return wxString::FromUTF8(resolved);
        return wxString::FromUTF8(installed);
    }
    // In the build tree the programs sit one or two folders below the build folder (app/, tests/, bench/),
    // which holds data/ with the dialog resources laid out by the build. The xrc/ marker tells that data/
    // from an unrelated folder of the same name further up.
    std::string dir = exeDir;
    for (int level = 0; level < 4 && !dir.empty(); ++level) {
        std::string candidate = (dir == "/" ? std::string() : dir) + "/data";
        if (IsDirectory(candidate + "/xrc"))
            return wxString::FromUTF8(candidate);
        if (dir == "/")
            break;
        std::string::size_type slash = dir.rfind('/');
        dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    return wxString::FromUTF8(exeDir + "/../data");
}

namespace {

struct HelperFolder {
    std::mutex mutex;
    std::string folder;  // set by a test: the one place looked in
};

HelperFolder& ChosenHelperFolder() {
    static HelperFolder chosen;
    return chosen;
}

}  // namespace

std::vector<wxString> HelperProgramPlacesOf(const wxString& executablePath, const wxString& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(executablePath.utf8_string()).parent_path();
    // The build lays its helpers out in one folder of its own, whichever of its folders a program runs from
    // (app/, tests/, tests/fuzz/, bench/); the build's folder is known to the build alone.
    std::error_code error;
    const fs::path build = fs::weakly_canonical(fs::path(PELLORAN_BUILD_DIR), error);
    const std::string inBuild = build.string() + "/";
    if (!error && !build.empty() && folder.string().rfind(inBuild, 0) == 0)
        return {wxString::FromUTF8((build / "libexec/pellorania" / name.utf8_string()).string())};
    // Installed, the program stands in the installation's bin folder and its helpers in the libexec folder
    // beside it; a program anywhere else is no installation's.
    const std::string bin = PELLORAN_INSTALL_BINDIR, here = folder.string();
    const bool installed = bin.front() == '/' ? here == bin : here.ends_with("/" + bin);
    if (!installed)
        return {};
    const fs::path place = (folder / PELLORAN_INSTALL_HELPERS / name.utf8_string()).lexically_normal();
    return {wxString::FromUTF8(place.string())};
}

std::vector<wxString> HelperProgramPlaces(const wxString& name) {
    {
        HelperFolder& chosen = ChosenHelperFolder();
        std::lock_guard lock(chosen.mutex);
        if (!chosen.folder.empty())
            return {wxString::FromUTF8(chosen.folder + "/" + name.utf8_string())};
    }
    return HelperProgramPlacesOf(ExecutablePath(), name);
}

wxString HelperProgramPlacesText(const wxString& name) {
    wxString places;
    for (const wxString& place : HelperProgramPlaces(name))
        places += (places.empty() ? "" : ", ") + place;
    return places.empty() ? wxString::FromUTF8(
                                "ingenstans: programmet står varken i en installations "
                                "bin-mapp eller i sitt bygge")
                          : places;
}

wxString HelperProgramPath(const wxString& name) {
    for (const wxString& place : HelperProgramPlaces(name)) {
        struct stat st;
        const std::string path = place.utf8_string();
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
            return place;
    }
    return {};
}

void SetHelperProgramFolder(const wxString& folder) {
    HelperFolder& chosen = ChosenHelperFolder();
    std::lock_guard lock(chosen.mutex);
    chosen.folder = folder.utf8_string();
}

bool MakeFolder(const wxString& folder, wxString* reason) {
    if (!folder.empty() && MakeFolders(folder.utf8_string()))
        return true;
    if (reason)
        *reason = folder.empty() ? wxString() : wxString::FromUTF8(std::strerror(errno));
    return false;
}

wxString JoinPath(const wxString& folder, const wxString& name) {
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    bool folderSlash = folder.EndsWith("/");
    bool nameSlash = name.StartsWith("/");
    if (folderSlash && nameSlash)
        return folder + name.Mid(1);
    if (folderSlash || nameSlash)
        return folder + name;
    return folder + "/" + name;
}

wxString NormalizeSeparators(const wxString& path) {
    wxString out = path;
    out.Replace("\\", "/");
    return out;
}

}  // namespace pf

namespace pf {

wxString AbsolutePath(const wxString& path) {
    namespace fs = std::filesystem;
    if (path.empty() || path.StartsWith("/"))
        return path;
    std::error_code error;
    const fs::path full = fs::current_path(error) / fs::path(path.utf8_string());
    if (error)
        return path;
    // The folder is read as the system reads it: "link/.." is the folder above the link's target, which a
    // lexical tidying would take for the folder the link stands in. The file's own name is not followed.
    fs::path name = full.filename();
    fs::path folder = full.parent_path();
    if (name.empty() || name == "." || name == "..") {
        folder = full;
        name.clear();
    }
    const fs::path real = fs::weakly_canonical(folder, error);
    const fs::path absolute = error ? full.lexically_normal() : name.empty() ? real : real / name;
    return wxString::FromUTF8(absolute.string());
}

bool SameFile(const wxString& a, const wxString& b) {
    namespace fs = std::filesystem;
    const fs::path pa(a.utf8_string()), pb(b.utf8_string());
    std::error_code ec;
    if (fs::equivalent(pa, pb, ec))
        return true;
    // Files that are gone can still be the same name.
    const fs::path ca = fs::weakly_canonical(pa, ec);
    if (ec)
        return false;
    const fs::path cb = fs::weakly_canonical(pb, ec);
    return !ec && ca == cb;
}

}  // namespace pf
