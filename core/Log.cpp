#include "core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <wx/datetime.h>

namespace {

// Workers log while the user-interface thread may switch the log; the lock also keeps their lines whole.
std::mutex g_logMutex;
wxString g_logPath;

}  // namespace

void Log(const wxString& text, bool withTime) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logPath.empty())
        return;
    wxString line = withTime ? wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S") + " | " + text : text;
    if (!line.EndsWith("\n"))
        line += "\n";
    if (FILE* f = std::fopen(g_logPath.utf8_str(), "ab")) {
        const std::string bytes = line.utf8_string();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

bool LogEnabled() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return !g_logPath.empty();
}

void SetLogFile(const wxString& path) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logPath = path;
}
