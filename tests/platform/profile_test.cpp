/*
 * Exercises the pf profile functions against a real settings file in throwaway folders. The
 * round-trip tests write values, call pf::ResetProfile and read them back, so a value has to
 * survive the reset to pass. Where the file lies follows the environment, which the tests steer by
 * creating a TempHome or setting XDG_CONFIG_HOME. The fixture resets the profile before and after
 * each test, so that none starts from what another left.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/Profile.h"
#include "tests/common/TestSupport.h"

namespace {

// True for a file as well as a folder. A failed stat of whatever cause counts as "does not exist".
bool Exists(const wxString& path) {
    struct stat st;
    return stat(path.utf8_str(), &st) == 0;
}

// Counts direct entries only, hidden ones included. A folder that cannot be opened gives 0, the
// same as an empty one.
int CountEntries(const wxString& folder) {
    int n = 0;
    if (DIR* d = opendir(folder.utf8_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                ++n;
        closedir(d);
    }
    return n;
}

class ProfileTest : public ::testing::Test {
protected:
    // The home member is built before SetUp and destroyed after TearDown, so both resets run while
    // the temporary home is in place.
    void SetUp() override { pf::ResetProfile(); }
    void TearDown() override { pf::ResetProfile(); }
    testing_support::TempHome home;
};

TEST_F(ProfileTest, ValueIsReadBackAfterReopeningAndStaysUnderConfigHome) {
    // HOME and XDG_CONFIG_HOME apart, to see that nothing lands under HOME.
    testing_support::TempHome config;
    // Creating config has moved HOME to its own folder, so HOME is put back to the fixture's
    // before the two can be told apart.
    setenv("HOME", home.Path().utf8_str(), 1);
    setenv("XDG_CONFIG_HOME", config.Path().utf8_str(), 1);
    pf::ResetProfile();

    EXPECT_EQ(pf::GetProfileString("Application Parameters", "Language", "none"), "none");
    EXPECT_FALSE(Exists(config.File("ZZ-Software/Pellorania.conf"))) << "reading must not create the file";

    ASSERT_TRUE(pf::WriteProfileString("Application Parameters", "Language", "SE"));
    ASSERT_TRUE(pf::WriteProfileInt("Application Parameters", "Window Width", 1024));
    // Written through at once: the file already holds the value before any flush or reset.
    std::string text = testing_support::ReadFileBytes(config.File("ZZ-Software/Pellorania.conf"));
    EXPECT_NE(text.find("Language=SE"), std::string::npos) << text;

    pf::ResetProfile();
    EXPECT_EQ(pf::GetProfileString("Application Parameters", "Language"), "SE");
    EXPECT_EQ(pf::GetProfileInt("Application Parameters", "Window Width", 0), 1024);
    EXPECT_EQ(CountEntries(home.Path()), 0);
    // The count does not descend: the ZZ-Software folder is the one entry, whatever it holds.
    EXPECT_EQ(CountEntries(config.Path()), 1);
}

TEST_F(ProfileTest, NamesAndValuesRoundTripAsWritten) {
    struct Case {
        const char* section;
        const char* entry;
        const char* value;
    };
    const Case cases[] = {
        {"Application Parameters", "Last Database", "/home/anna/Släkt/min familj.plb"},
        {"Settings", "Path/With/Slashes", "a/b"},
        {"Section/With/Slash", "Entry", "x"},
        {"Settings", "Percent %2F", "literal"},
        {"Brackets [x]", "Key = with = signs", "value = [y] ; # not a comment"},
        {"Settings", "Leading blanks", "   kept   "},
        {"Settings", "Environment", "$HOME/%TEMP%/${USER}"},
        {"Settings", "Backslashes", "C:\\Data\\Pelloran\\"},
        {"Settings", "Quotes", "\"quoted\" and 'single'"},
        {"Settings", "Two lines", "first\nsecond"},
        {"Inställningar", "Förnamn", "Åsa Östlund €"},
        {"Settings", "Empty", ""},
    };
    // All cases are written before the first is read, so an entry that overwrote another would
    // show up below.
    for (const Case& c : cases)
        ASSERT_TRUE(pf::WriteProfileString(wxString::FromUTF8(c.section), wxString::FromUTF8(c.entry),
                                           wxString::FromUTF8(c.value)))
            << c.section << "/" << c.entry;
    pf::ResetProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.entry);
        EXPECT_EQ(pf::GetProfileString(wxString::FromUTF8(c.section), wxString::FromUTF8(c.entry), "default"),
                  wxString::FromUTF8(c.value));
    }
    // A name with '/' is one name, not a path into other sections.
    EXPECT_EQ(pf::GetProfileString("Path", "With", "default"), "default");
    // Split at the slashes, this would be the same path as section "Section/With/Slash" with entry
    // "Entry", written above as "x".
    EXPECT_EQ(pf::GetProfileString("Section", "With/Slash/Entry", "default"), "default");
}

TEST_F(ProfileTest, IntegersAndDefaults) {
    ASSERT_TRUE(pf::WriteProfileInt("Settings", "Negative", -17));
    ASSERT_TRUE(pf::WriteProfileInt("Settings", "Max", INT32_MAX));
    ASSERT_TRUE(pf::WriteProfileString("Settings", "Not a number", "12abc"));
    pf::ResetProfile();
    EXPECT_EQ(pf::GetProfileInt("Settings", "Negative", 0), -17);
    EXPECT_EQ(pf::GetProfileInt("Settings", "Max", 0), INT32_MAX);
    // The whole text must be a number: "12abc" gives the default 5, not the leading 12.
    EXPECT_EQ(pf::GetProfileInt("Settings", "Not a number", 5), 5);
    EXPECT_EQ(pf::GetProfileInt("Settings", "Missing", 7), 7);
    EXPECT_EQ(pf::GetProfileInt("No such section", "Missing", -3), -3);
    EXPECT_EQ(pf::GetProfileString("Settings", "Missing", "dflt"), "dflt");
}

TEST_F(ProfileTest, FollowsAChangedHomeWithoutReset) {
    ASSERT_TRUE(pf::WriteProfileString("Settings", "Who", "first"));
    {
        testing_support::TempHome other;
        // No reset since the write above: the changed environment alone must keep "first" from
        // being seen here.
        EXPECT_EQ(pf::GetProfileString("Settings", "Who", "none"), "none");
        ASSERT_TRUE(pf::WriteProfileString("Settings", "Who", "second"));
        EXPECT_TRUE(Exists(other.File(".config/ZZ-Software/Pellorania.conf")));
    }
    EXPECT_EQ(pf::GetProfileString("Settings", "Who", "none"), "first");
}

TEST_F(ProfileTest, UnwritableFolderIsReportedAsFailure) {
    // A file where the folder should be: the folder cannot be made.
    std::ofstream(home.File(".config").utf8_string()) << "x";
    pf::ResetProfile();
    EXPECT_FALSE(pf::WriteProfileString("Settings", "Key", "value"));
}

}  // namespace
