#include "tests/common/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <wx/app.h>
#include <wx/init.h>

namespace testing_support {
namespace {

wxString GetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? wxString::FromUTF8(v) : wxString();
}

void SetEnv(const char* name, const wxString& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.utf8_str(), 1);
}

}  // namespace

TempHome::TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pelloran-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    m_path = wxString::FromUTF8(made ? made : "/tmp");
    m_oldHome = GetEnv("HOME");
    m_oldConfig = GetEnv("XDG_CONFIG_HOME");
    m_oldData = GetEnv("XDG_DATA_HOME");
    SetEnv("HOME", m_path);
    SetEnv("XDG_CONFIG_HOME", m_path + "/.config");
    SetEnv("XDG_DATA_HOME", m_path + "/.local/share");
}

TempHome::~TempHome() {
    SetEnv("HOME", m_oldHome);
    SetEnv("XDG_CONFIG_HOME", m_oldConfig);
    SetEnv("XDG_DATA_HOME", m_oldData);
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(m_path.utf8_string()), ec);
}

wxString TempHome::File(const wxString& name) const { return m_path + "/" + name; }

void EnsureWxStarted() {
    static bool started = false;
    if (started)
        return;
    started = true;
    wxApp::SetInstance(new wxApp);
    static int argc = 1;
    static char arg0[] = "pelloran-test";
    static char* argv[] = {arg0, nullptr};
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
}

wxString FixturePath(const wxString& name) { return wxString::FromUTF8(PELLORAN_FIXTURES_DIR) + "/" + name; }
wxString TestDataPath(const wxString& name) { return wxString::FromUTF8(PELLORAN_TESTDATA_DIR) + "/" + name; }

}  // namespace testing_support
