#include "core/PelloraniaApp.h"

#include <cstdio>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/font.h>

#include "platform/Paths.h"

namespace {
CPelloraniaApp* g_app = nullptr;
}

CPelloraniaApp::CPelloraniaApp() { g_app = this; }

CPelloraniaApp::~CPelloraniaApp() {
    if (g_app == this)
        g_app = nullptr;
}

CPelloraniaApp& GetApp() {
    // Logic that runs before (or without) an application object still finds one with the defaults.
    static CPelloraniaApp* fallback = nullptr;
    if (g_app)
        return *g_app;
    if (!fallback)
        fallback = new CPelloraniaApp;
    return *fallback;
}

bool HasApp() { return g_app != nullptr; }

wxString CPelloraniaApp::GetAppDataFolder() {
    if (m_strAppDataFolder.empty())
        m_strAppDataFolder = pf::UserDataFolder();
    return m_strAppDataFolder;
}

wxString CPelloraniaApp::GetMyDocumentsFolder() const {
    return m_strDocumentsFolder.empty() ? pf::HomeFolder() : m_strDocumentsFolder;
}

void Log(const wxString& text, bool withTime) {
    CPelloraniaApp& app = GetApp();
    if (!app.m_bLogging)
        return;
    wxString line = withTime ? wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S") + " | " + text : text;
    if (!line.EndsWith("\n"))
        line += "\n";
    wxString path = app.GetAppDataFolder() + "/Pelloran.log";
    if (FILE* f = std::fopen(path.utf8_str(), "ab")) {
        std::string bytes = line.utf8_string();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
