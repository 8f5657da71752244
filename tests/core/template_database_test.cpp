/*
 * Expands template databases into temporary folders and compares the resulting bytes, the messages
 * shown and the folder's entries with what is expected. Each test creates a TempHome for its files
 * and a ScriptedUserInterfaceScope that records messages before it calls ExpandTemplateDatabase.
 * Sources are plain, compressed as SZDD, cut short, empty or missing. A failure must give one
 * message and leave the folder's entries as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/TemplateDatabase.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/SzddWriter.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers cannot tell a missing file
// from an empty one.
std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const wxString& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes can be read back by
    // the next call. An existing file is replaced.
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

// Directory iteration has no fixed order; the set sorts the names so that whole listings can be
// compared. Subfolders are listed by name but not entered.
std::set<std::string> FolderEntries(const wxString& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.utf8_string()))
        names.insert(entry.path().filename().string());
    return names;
}

wxString BuiltTemplate() {
    return testing_support::TemplateDatabasePath();
}

}  // namespace

// compressed-sample.tx_ is a hand-assembled SZDD file (14-byte header declaring 22 bytes, then two flag
// groups) whose references test the ring's corners:
//   flags 0xEE: ref(0x000, 3) copies three of the spaces the ring starts with; literals "abc" land at
//   0xFF3..0xFF5; ref(0xFF3, 9) overlaps its own output ("abcabcabc"); literals "XYZ" wrap the ring end.
//   flags 0x02: ref(0xFFF, 3) reads across the wrap; literal "\n".
TEST(ExpandTemplateDatabase, ExpandsTheCompressedFixture) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString target = home.File("sample.txt");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::FixturePath("compressed-sample.tx_"), target));
    // 3 spaces, 3 literals, 9 copied bytes, "XYZ", "XYZ" again and the line feed make the 22 bytes
    // that the header declares.
    EXPECT_EQ(ReadBytes(target), "   abcabcabcabcXYZXYZ\n");
    EXPECT_TRUE(script->Messages().empty());
}

// The real template, stored plainly and compressed, over a missing target and over an existing file.
TEST(ExpandTemplateDatabase, GivesTheTemplateDatabaseWhetherCompressedOrNot) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const std::string database = ReadBytes(BuiltTemplate());
    // An unreadable template would read as empty, and the comparisons below could then pass on
    // empty files.
    ASSERT_GT(database.size(), 1000u);
    WriteBytes(home.File("plain.new"), database);
    WriteBytes(home.File("packed.new"), testing_support::CompressSzdd(database, 'w'));
    WriteBytes(home.File("old.plb"), "an older database");

    for (const char* source : {"plain.new", "packed.new"}) {
        for (const char* target : {"new.plb", "old.plb"}) {
            ASSERT_TRUE(ExpandTemplateDatabase(home.File(source), home.File(target))) << source;
            // Compared inside EXPECT_TRUE so that a failure does not print the whole database.
            EXPECT_TRUE(ReadBytes(home.File(target)) == database) << source << " into " << target;
        }
    }
    EXPECT_TRUE(script->Messages().empty());
    // The exact listing also shows that no temporary file stays behind beside the targets.
    EXPECT_EQ(FolderEntries(home.Path()),
              (std::set<std::string>{"plain.new", "packed.new", "old.plb", "new.plb"}));
}

TEST(ExpandTemplateDatabase, FailureIsReportedAndLeavesNoPartialFile) {
    testing_support::TempHome home;
    const std::string sample = ReadBytes(testing_support::FixturePath("compressed-sample.tx_"));
    // The last two bytes are the final literal and half of the final reference, so the data ends
    // before the declared 22 bytes are reached.
    WriteBytes(home.File("damaged.new"), sample.substr(0, sample.size() - 2));
    WriteBytes(home.File("empty.new"), "");
    WriteBytes(home.File("old.plb"), "an older database");
    fs::create_directory(home.File("folder.plb").utf8_string());
    // Taken before packed.new is written further down, which is why the loop adds that name to the
    // expected listing.
    const std::set<std::string> before = FolderEntries(home.Path());

    struct Case {
        const char* source;
        wxString target;
        const char* shown;  // a part of the message
    };
    const Case cases[] = {
        {"damaged.new", home.File("new.plb"), "new.plb"},
        {"damaged.new", home.File("old.plb"), "old.plb"},
        {"empty.new", home.File("new.plb"), "empty.new"},
        {"missing.new", home.File("new.plb"), ""},
        {"damaged.new", home.File("no such folder/new.plb"), "no such folder/new.plb"},
        {"packed.new", home.File("folder.plb"), "folder.plb"},
    };
    WriteBytes(home.File("packed.new"), testing_support::CompressSzdd("a database"));
    for (const Case& c : cases) {
        // A new script for each case keeps the message count from including earlier cases.
        ui::ScriptedUserInterfaceScope script;
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.shown));
        EXPECT_FALSE(ExpandTemplateDatabase(home.File(c.source), c.target)) << c.source << " " << c.target;
        EXPECT_EQ(script->Messages().size(), 1u) << c.source << " " << c.target;
        EXPECT_TRUE(script->Unexpected().empty()) << c.source << " " << c.target;
        std::set<std::string> expected = before;
        expected.insert("packed.new");
        EXPECT_EQ(FolderEntries(home.Path()), expected) << c.source << " " << c.target;
        // Checked after each case, including the one that has old.plb as its target: a damaged
        // source must not cost the user the file already there.
        EXPECT_EQ(ReadBytes(home.File("old.plb")), "an older database");
    }
}

// Paths are UTF-8 end to end, with no limit on their length.
TEST(ExpandTemplateDatabase, TakesLongAndNonAsciiPaths) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    wxString folder = home.Path();
    for (int i = 0; i < 4; ++i) {
        // Each name is 60 letters of two UTF-8 bytes, 120 bytes, which stays below the usual limit
        // of 255 bytes for one name. Four levels with their slashes add 484 bytes to the path.
        folder += "/" + wxString(L'ä', 60);
        fs::create_directory(folder.utf8_string());
    }
    const wxString target = folder + L"/Släkt.plb";
    ASSERT_GT(target.utf8_string().size(), 200u);
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::FixturePath("compressed-sample.tx_"), target));
    EXPECT_EQ(ReadBytes(target), "   abcabcabcabcXYZXYZ\n");
}
