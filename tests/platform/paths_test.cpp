#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/Paths.h"
#include "tests/common/TestSupport.h"

namespace {

// Sets or clears one variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

bool IsDir(const wxString& path) {
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const wxString& path) {
    char buf[PATH_MAX];
    return realpath(path.utf8_str(), buf) ? std::string(buf) : std::string();
}

void WriteText(const wxString& path, const std::string& text) {
    std::ofstream(path.utf8_string(), std::ios::binary) << text;
}

TEST(Paths, UserDataFolderFollowsTheEnvironmentAtEveryCall) {
    testing_support::TempHome home;
    wxString first = pf::UserDataFolder();
    EXPECT_EQ(first, home.Path() + "/.config/ZZ-Software");
    EXPECT_TRUE(IsDir(first));

    {
        ScopedEnv config("XDG_CONFIG_HOME", (home.Path() + "/other/conf/").utf8_str());
        wxString second = pf::UserDataFolder();
        EXPECT_EQ(second, home.Path() + "/other/conf/ZZ-Software");
        EXPECT_TRUE(IsDir(second));
    }
    {
        // Unset, or relative (which the XDG rules ignore): the default under HOME.
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(pf::UserDataFolder(), home.Path() + "/.config/ZZ-Software");
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/conf");
        EXPECT_EQ(pf::ConfigHomeFolder(), home.Path() + "/.config");
    }
}

TEST(Paths, DocumentsFolderFromUserDirs) {
    struct Case {
        const char* name;
        const char* userDirs;  // nullptr: no file at all
        const char* expected;  // relative to HOME
    };
    const Case cases[] = {
        {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/Dokument\"\n", "/Dokument"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"@/abs docs\"\n", "/abs docs"},
        {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "/My \"Docs\""},
        {"comment and other keys",
         "# XDG_DOCUMENTS_DIR=\"$HOME/Wrong\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n"
         "  XDG_DOCUMENTS_DIR=\"$HOME/Dokument\"\n",
         "/Dokument"},
        {"folder missing", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", ""},
        {"relative value is invalid", "XDG_DOCUMENTS_DIR=\"Dokument\"\n", ""},
        {"disabled (home itself)", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},
        {"no file", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempHome home;
        ScopedEnv noEnv("XDG_DOCUMENTS_DIR", nullptr);
        mkdir((home.Path() + "/Dokument").utf8_str(), 0755);
        mkdir((home.Path() + "/abs docs").utf8_str(), 0755);
        mkdir((home.Path() + "/My \"Docs\"").utf8_str(), 0755);
        mkdir((home.Path() + "/.config").utf8_str(), 0755);
        if (c.userDirs) {
            wxString text = wxString::FromUTF8(c.userDirs);
            text.Replace("@", home.Path());
            WriteText(home.Path() + "/.config/user-dirs.dirs", text.utf8_string());
        }
        EXPECT_EQ(pf::DocumentsFolder(), home.Path() + wxString::FromUTF8(c.expected));
    }
}

TEST(Paths, ProgramDataFolder) {
    {
        ScopedEnv over("PELLORAN_DATA_DIR", "/opt/pellorania data/");
        EXPECT_EQ(pf::ProgramDataFolder(), "/opt/pellorania data");
    }
    ScopedEnv none("PELLORAN_DATA_DIR", nullptr);
    // A test program runs in the build tree, whose data/ the build lays out.
    EXPECT_EQ(RealPath(pf::ProgramDataFolder()), RealPath(testing_support::BuildDataDir()));
    EXPECT_FALSE(pf::ProgramDataFolder().EndsWith("/"));
}

TEST(Paths, ExecutablePathIsThisProgram) {
    wxString exe = pf::ExecutablePath();
    EXPECT_TRUE(exe.StartsWith("/"));
    EXPECT_TRUE(exe.EndsWith("/test_platform")) << exe;
}

// A name given on the command line or by a file is read from the current folder, as the system reads it; what
// the program keeps is the absolute path, which still names that file from any other folder.
TEST(Paths, AbsolutePathReadsANameFromTheCurrentFolder) {
    testing_support::TempHome home;
    for (const char* folder : {"Släkt", "annan", "djup", "djup/inre"})
        ASSERT_TRUE(pf::MakeFolder(home.File(wxString::FromUTF8(folder))));
    WriteText(home.File(wxString::FromUTF8("Släkt/Släkt.plb")), "");
    ASSERT_EQ(symlink("Släkt", home.File(wxString::FromUTF8("länk")).utf8_str()), 0);
    ASSERT_EQ(symlink("djup/inre", home.File(wxString::FromUTF8("genväg")).utf8_str()), 0);
    ASSERT_EQ(symlink("Släkt.plb", home.File(wxString::FromUTF8("Släkt/kopia.plb")).utf8_str()), 0);
    const wxString root = wxString::FromUTF8(RealPath(home.Path()));
    const struct {
        const char* current;  // below the home folder
        const char* name;
        const char* absolute;  // below the home folder, "" for the name as it is
    } cases[] = {
        {"Släkt", "Släkt.plb", "Släkt/Släkt.plb"},
        {"Släkt", "./Släkt.plb", "Släkt/Släkt.plb"},
        {"annan", "../Släkt/Släkt.plb", "Släkt/Släkt.plb"},
        {"", "Släkt//./Släkt.plb", "Släkt/Släkt.plb"},
        {"", "Släkt/Släkt", "Släkt/Släkt"},  // no ending is added here
        // A step up after a link leaves the link's target, not the folder the link stands in.
        {"", "genväg/../Släkt.plb", "djup/Släkt.plb"},
        {"", "länk/Släkt.plb", "Släkt/Släkt.plb"},
        // A link to a database keeps its own name: its picture folder is found beside it.
        {"Släkt", "kopia.plb", "Släkt/kopia.plb"},
        // A name that is not there is made absolute all the same, for the message that says so.
        {"annan", "../saknas/../Släkt/borta.plb", "Släkt/borta.plb"},
        {"annan", "/ingenstans/../Släkt.plb", ""},
        {"annan", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::CurrentFolder here(home.File(wxString::FromUTF8(c.current)));
        const wxString name = wxString::FromUTF8(c.name);
        const wxString expected = *c.absolute ? root + "/" + wxString::FromUTF8(c.absolute) : name;
        EXPECT_EQ(pf::AbsolutePath(name).utf8_string(), expected.utf8_string());
        // Asked again of its own answer, from anywhere, it gives the same.
        testing_support::CurrentFolder elsewhere("/");
        EXPECT_EQ(pf::AbsolutePath(expected).utf8_string(), expected.utf8_string());
    }
}

// A helper program is taken from where the install or the build put it and from no folder above the program:
// one unpacked in a shared folder would run whatever another user left in the folders above it.
TEST(Paths, HelperProgramsAreLookedForOnlyWhereTheInstallAndTheBuildPutThem) {
    const wxString build = wxString::FromUTF8(RealPath(testing_support::BuildDataDir() + "/.."));
    const wxString helpers = build + "/libexec/pellorania/pelloran-picture";
    const struct {
        wxString program;
        std::vector<wxString> places;
    } cases[] = {
        {"/usr/local/bin/pelloran", {"/usr/local/libexec/pellorania/pelloran-picture"}},
        {"/tmp/delad/pellorania/bin/pelloran", {"/tmp/delad/pellorania/libexec/pellorania/pelloran-picture"}},
        {"/tmp/delad/pelloran", {}},
        {"/tmp/delad/a/b/c/pelloran", {}},
        {build + "/app/pelloran", {helpers}},
        {build + "/tests/test_tree", {helpers}},
        {build + "/tests/fuzz/fuzz_picture", {helpers}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::HelperProgramPlacesOf(c.program, "pelloran-picture"), c.places) << c.program;
    // This test program is one of the build's, and the build's decoder is there.
    EXPECT_EQ(pf::HelperProgramPlaces("pelloran-picture"), std::vector<wxString>{helpers});
    EXPECT_EQ(pf::HelperProgramPath("pelloran-picture"), helpers);
}

TEST(Paths, JoinAndNormalize) {
    EXPECT_EQ(pf::JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(pf::JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(pf::JoinPath("/a/b/", "/c.txt"), "/a/b/c.txt");
    EXPECT_EQ(pf::JoinPath("", "c.txt"), "c.txt");
    EXPECT_EQ(pf::JoinPath("/", "c.txt"), "/c.txt");
    EXPECT_EQ(pf::NormalizeSeparators("C:\\Släkt\\bilder\\ö.jpg"), "C:/Släkt/bilder/ö.jpg");
}

}  // namespace
