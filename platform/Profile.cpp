#include "platform/Profile.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "platform/Paths.h"

namespace pf {
namespace {

// Profile calls come from workers too, and wxFileConfig keeps a current path: one lock for all of it.
std::mutex g_mutex;
std::unique_ptr<wxFileConfig> g_config;
wxString g_openPath;

wxString ProfilePath() {
    // Resolved anew on every call: the folder follows XDG_CONFIG_HOME and HOME, which tests switch.
    return ConfigHomeFolder() + "/ZZ-Software/Pellorania.conf";
}

wxFileConfig& Config() {
    wxString path = ProfilePath();
    if (!g_config || path != g_openPath) {
        wxLogNull quiet;  // a missing or unreadable file is an empty profile, not a message box
        g_config.reset();
        // The path is absolute already; without USE_RELATIVE_PATH wxFileConfig would ask wxStandardPaths
        // for a folder to prepend, which needs an application object that logic and tests do not have.
        g_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                                  wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH);
        // A stored folder such as "$HOME/x" or "%TEMP%" must come back as written, not expanded.
        g_config->SetExpandEnvVars(false);
        g_openPath = path;
    }
    return *g_config;
}

// wxFileConfig reads '/' in a name as a path into subgroups, so a section or value name holding one would be
// stored somewhere else entirely. '%' is escaped too so that a name written as "%2F" stays itself.
wxString EscapeName(const wxString& name) {
    wxString out;
    out.reserve(name.size());
    for (wxUniChar c : name) {
        if (c == '%')
            out += "%25";
        else if (c == '/')
            out += "%2F";
        else
            out += c;
    }
    return out;
}

wxString KeyPath(const wxString& section, const wxString& entry) {
    return "/" + EscapeName(section) + "/" + EscapeName(entry);
}

bool MakeFolderFor(const wxString& file) {
    std::string folder = file.BeforeLast('/').utf8_string();
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string::size_type pos = 0;
    while ((pos = folder.find('/', pos + 1)) != std::string::npos) {
        if (::mkdir(folder.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteValue(const wxString& section, const wxString& entry, const wxString& value) {
    if (section.empty() || entry.empty())
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    wxFileConfig& config = Config();
    wxLogNull quiet;
    if (!config.Write(KeyPath(section, entry), value))
        return false;
    // Written through at once: the calls are rare and a crash must not lose a setting.
    return MakeFolderFor(g_openPath) && config.Flush();
}

}  // namespace

wxString GetProfileString(const wxString& section, const wxString& entry, const wxString& defaultValue) {
    if (section.empty() || entry.empty())
        return defaultValue;
    std::lock_guard<std::mutex> lock(g_mutex);
    wxString value;
    if (!Config().Read(KeyPath(section, entry), &value))
        return defaultValue;
    return value;
}

int GetProfileInt(const wxString& section, const wxString& entry, int defaultValue) {
    wxString text = GetProfileString(section, entry, wxString());
    text.Trim(true).Trim(false);
    long value = 0;
    // Values are stored as 32-bit numbers; a hand-edited or foreign value that is not one gives the default.
    if (text.empty() || !text.ToLong(&value) || value < INT32_MIN || value > UINT32_MAX)
        return defaultValue;
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

bool WriteProfileString(const wxString& section, const wxString& entry, const wxString& value) {
    return WriteValue(section, entry, value);
}

bool WriteProfileInt(const wxString& section, const wxString& entry, int value) {
    return WriteValue(section, entry, wxString::Format("%d", value));
}

void FlushProfile() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_config) {
        wxLogNull quiet;
        g_config->Flush();
    }
}

void ResetProfile() {
    std::lock_guard<std::mutex> lock(g_mutex);
    wxLogNull quiet;
    g_config.reset();
    g_openPath.clear();
}

}  // namespace pf
