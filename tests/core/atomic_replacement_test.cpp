// Every file the program replaces goes through one atomic replacement: settings, text files and compacted
// databases keep the mode of the file they replace (a new file gets the umask's), and on a full disk the old
// file stays byte for byte, no temporary file is left and the failure is reported.
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <wx/filename.h>

#include "core/DatabaseCommands.h"
#include "family/DatabaseCompaction.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "core/ZZTextIO.h"
#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

unsigned ModeOf(const wxString& path) {
    struct stat st;
    return ::stat(path.utf8_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// One writer of a replacing file: it writes `size` bytes' worth into `path` and says whether it succeeded.
struct Writer {
    const char* name;
    const char* file;
    std::function<bool(const wxString& path, size_t size)> write;
};

std::vector<Writer> Writers() {
    return {
        {"settings", "settings.xml",
         [](const wxString& path, size_t size) {
             XmlSettings settings(path);
             settings.SetString("default", "text", wxString('s', size));
             return settings.Save();
         }},
        {"text file", "lista.txt",
         [](const wxString& path, size_t size) {
             ZZTextIO text;
             if (!text.OpenWrite(path, 2))
                 return false;
             for (size_t written = 0; written < size; written += 100)
                 text.WriteLine(wxString('t', 99));
             return text.Close();
         }},
        {"compaction", "Släkt.plb",
         [](const wxString& path, size_t size) {
             // The source lies outside the file system under test.
             const wxString source = wxString::FromUTF8(std::getenv("HOME")) + "/source.plb";
             if (!ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), source))
                 return false;
             {
                 db::Connection c;
                 c.Open(source);
                 c.Execute("INSERT INTO Units (Tag, Givenname) VALUES ('INDI', ?)", {wxString('g', size)});
             }
             const bool ok = CompactDatabase(source, path, "0x0000041d");
             RemoveDatabaseFile(source);
             return ok;
         }},
    };
}

class AtomicReplacement : public ::testing::Test {
protected:
    void SetUp() override { setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1); }
    void TearDown() override { unsetenv("PELLORAN_DATA_DIR"); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
};

TEST_F(AtomicReplacement, TheReplacedFilesModeIsKeptAndANewFileGetsTheUmasks) {
    for (const Writer& w : Writers()) {
        const wxString path = home.File(w.file);
        const mode_t old = ::umask(027);
        ASSERT_TRUE(w.write(path, 100)) << w.name;
        EXPECT_EQ(ModeOf(path), 0640u) << w.name;
        ::umask(077);
        ::chmod(path.utf8_str(), 0604);
        ASSERT_TRUE(w.write(path, 200)) << w.name;
        EXPECT_EQ(ModeOf(path), 0604u) << w.name;
        ::umask(old);
    }
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST_F(AtomicReplacement, AFullDiskLeavesTheOldFileAndNoTemporary) {
    for (const Writer& w : Writers()) {
        testing_support::SmallFileSystem disk(1 << 20);
        SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
        const wxString path = disk.File(w.file);
        ASSERT_TRUE(w.write(path, 100)) << w.name;
        const std::string old = testing_support::ReadFileBytes(path);
        disk.Fill(8 << 10);
        // Compaction reports its failure in a message; the others return it.
        if (std::string(w.name) == "compaction")
            script->ExpectMessage(ui::Answer::Ok);
        EXPECT_FALSE(w.write(path, 100000)) << w.name;
        EXPECT_TRUE(testing_support::ReadFileBytes(path) == old) << w.name;
        EXPECT_EQ(disk.Names(), wxString(w.file).utf8_string()) << w.name;
    }
    // The compaction's message names the system's reason.
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_NE(script->Messages().back().text.Find("full"), wxNOT_FOUND) << script->Messages().back().text;
}

}  // namespace
