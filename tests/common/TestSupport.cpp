#include "tests/common/TestSupport.h"

#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>
#include <gtest/gtest.h>

namespace testing_support {

CurrentFolder::CurrentFolder(const wxString& folder) : m_old(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder.utf8_string());
}

CurrentFolder::~CurrentFolder() {
    std::error_code error;
    std::filesystem::current_path(m_old, error);
}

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

// A failed wx assertion would open a dialog and hang a test: it fails the running test instead. The one
// assertion the program lets pass on purpose (command ids above 32767 in menus) passes here too.
void FailTestOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg) {
    if (msg == "invalid itemid value" && func.Contains("wxMenuItemBase"))
        return;
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion failed in " << func << ": " << cond << " " << msg;
}

}  // namespace

namespace {

// Starts Xvfb on the given display number; false when the server did not come up (the number is taken).
// Xvfb's own search for a free number is left alone: servers searching at the same moment collide and the
// loser ends instead of searching on.
bool StartVirtualDisplay(int display) {
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t server = fork();
    if (server < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const std::string name = ":" + std::to_string(display);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-noreset", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    char number[16] = {};
    const ssize_t got = read(ready[0], number, sizeof number - 1);
    if (got <= 0 || waitpid(server, nullptr, WNOHANG) != 0) {
        close(ready[0]);
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return false;
    }
    // The read end stays open with the process: the server may write its number again later (it does when
    // it starts over), and a write nobody can read ends it.
    return true;
}

}  // namespace

void UsePrivateDisplay() {
    if (wxTheApp)
        return;
    // Numbers far above those of xvfb-run and desktops, different in every process.
    std::minstd_rand pick(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int display = 200 + static_cast<int>(pick() % 5000);
        if (StartVirtualDisplay(display)) {
            setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
            return;
        }
    }
    ADD_FAILURE() << "Xvfb did not start";
}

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

wxString TempHome::File(const wxString& name) const {
    return m_path + "/" + name;
}

int SweepFromAnotherRun(const wxString& folder) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(std::min(pf::RemoveStaleTemporaries(folder), 100));
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

namespace {

// When many window tests start at once, the virtual display now and then refuses a connection, the toolkit
// does not start, and a test with nothing wrong would fail. The test program then starts over, as it was
// started, a few times with a growing pause; without a display at all it gives up at once.
[[noreturn]] void StartOverOrAbort() {
    const char* display = std::getenv("DISPLAY");
    const char* tried = std::getenv("PELLORAN_DISPLAY_TRIES");
    const int tries = tried ? std::atoi(tried) : 0;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmdline, arg, '\0');)
        args.push_back(arg);
    if (display && *display && tries < 5 && !args.empty()) {
        std::fprintf(stderr, "the display refused the toolkit: starting over\n");
        std::fflush(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * (tries + 1)));
        setenv("PELLORAN_DISPLAY_TRIES", std::to_string(tries + 1).c_str(), 1);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
    }
    std::fprintf(stderr, "wx could not start: a window test needs a display (run it under xvfb-run)\n");
    std::abort();
}

}  // namespace

void EnsureWxStarted() {
    static bool started = false;
    if (started)
        return;
    started = true;
    wxApp::SetInstance(new wxApp);
    static int argc = 1;
    static char arg0[] = "pelloran-test";
    static char* argv[] = {arg0, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp)
        StartOverOrAbort();
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailTestOnAssert);
    // An error logged in a window test would open a message box at idle time and hang the test.
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

void SavePicture(wxWindow& window, const wxString& fileName) {
    window.Refresh();
    window.Update();
    for (int i = 0; i < 40; ++i) {
        wxMilliSleep(25);
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
    }
    wxScreenDC from;
    const wxRect area = window.GetScreenRect();
    wxBitmap shot(area.GetSize());
    {
        wxMemoryDC to(shot);
        to.Blit(0, 0, area.width, area.height, &from, area.x, area.y);
    }
    EXPECT_TRUE(shot.SaveFile(wxGetCwd() + "/" + fileName, wxBITMAP_TYPE_PNG));
}

wxString BuildDataDir() {
    return wxString::FromUTF8(PELLORAN_BUILD_DATA_DIR);
}

wxString TemplateDatabasePath() {
    return BuildDataDir() + "/pelloran.new";
}

std::string ReadFileBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string GunzipFile(const wxString& path) {
    std::string out;
    gzFile gz = gzopen(path.utf8_str(), "rb");
    if (!gz)
        return out;
    char buf[4096];
    int n;
    while ((n = gzread(gz, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    gzclose(gz);
    return out;
}

ui::FileAnswer Chosen(const wxString& path) {
    ui::FileAnswer answer;
    answer.ok = true;
    answer.path = path;
    return answer;
}

void ExpectLastMessage(const ui::ScriptedUserInterface& script, size_t before, const char* part) {
    const std::vector<ui::ScriptedUserInterface::ShownMessage> messages = script.Messages();
    if (!*part) {
        EXPECT_EQ(messages.size(), before);
        return;
    }
    ASSERT_GT(messages.size(), before);
    EXPECT_NE(messages.back().text.Find(wxString::FromUTF8(part)), wxNOT_FOUND) << messages.back().text;
}

void ExpectScriptFinished(const ui::ScriptedUserInterface& script) {
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

void ClickButton(wxWindow& window, int id) {
    auto* button = wxDynamicCast(window.FindWindow(id), wxButton);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

wxString FixturePath(const wxString& name) {
    return wxString::FromUTF8(PELLORAN_FIXTURES_DIR) + "/" + name;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& spaced) {
    std::string hex = spaced;
    std::erase(hex, ' ');
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

void InsertRelation(db::Connection& connection, const char* tag, int a, int b, int rowA, int rowB,
                    const char* description) {
    db::ColumnValues v;
    v.Set("Tag", tag);
    v.Set("UnitIdA", a);
    v.Set("UnitIdB", b);
    v.Set("RelationRowA", rowA);
    v.Set("RelationRowB", rowB);
    if (description)
        v.Set("Description", description);
    connection.InsertRow("Relations", v);
}

void RedeclareColumn(db::Connection& connection, const char* table, const char* column, const char* type) {
    std::string create;
    std::vector<std::string> indexes;
    for (db::Recordset rs = connection.Query(
             "SELECT type, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL", {wxString(table)});
         !rs.IsEOF(); rs.MoveNext()) {
        if (rs.Field(0).AsString() == "table")
            create = rs.Field(1).AsString().utf8_string();
        else
            indexes.push_back(rs.Field(1).AsString().utf8_string());
    }
    // The column's declaration: its name first on a line, its type up to the comma or the line's end.
    std::string changed = create;
    for (size_t line = changed.find('\n'); line != std::string::npos; line = changed.find('\n', line + 1)) {
        const size_t name = changed.find_first_not_of(" \t", line + 1);
        const size_t nameEnd = changed.find_first_of(" \t", name);
        if (name == std::string::npos || nameEnd == std::string::npos ||
            wxString::FromUTF8(changed.substr(name, nameEnd - name)).CmpNoCase(column) != 0)
            continue;
        const size_t typeStart = changed.find_first_not_of(" \t", nameEnd);
        const size_t typeEnd = std::min(changed.find_first_of(",\n", typeStart), changed.size());
        changed.replace(typeStart, typeEnd - typeStart, type);
        break;
    }
    ASSERT_NE(changed, create) << table << "." << column;
    const wxString kept = wxString(table) + "Redeclared";
    connection.Execute(wxString("ALTER TABLE ") + table + " RENAME TO " + kept);
    connection.Execute(wxString::FromUTF8(changed));
    connection.Execute(wxString("INSERT INTO ") + table + " SELECT * FROM " + kept);
    connection.Execute("DROP TABLE " + kept);
    for (const std::string& index : indexes)
        connection.Execute(wxString::FromUTF8(index));
}

}  // namespace testing_support
