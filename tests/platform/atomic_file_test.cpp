#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "platform/AtomicFile.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

void WriteFile(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

std::vector<std::string> Names(const wxString& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.utf8_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const wxString& path) {
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

const std::string kOld("old \0 bytes\n", 12);

class AtomicFileTest : public ::testing::Test {
protected:
    testing_support::TempHome home;
    wxString dir = home.File("Släkt");
    wxString target = dir + "/settings.xml";
    void SetUp() override {
        mkdir(dir.utf8_str(), 0755);
        WriteFile(target, kOld);
    }
};

TEST_F(AtomicFileTest, FailedProducerLeavesTheOldFileAndNoTemporary) {
    wxString seenTemp, error;
    bool ok = pf::ReplaceFileWith(
        target,
        [&](const wxString& temp) {
            seenTemp = temp;
            WriteFile(temp, "half a file");
            return false;
        },
        &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(seenTemp.StartsWith(dir + "/.settings.xml.")) << seenTemp;
    EXPECT_TRUE(seenTemp.EndsWith(".tmp")) << seenTemp;
    EXPECT_EQ(testing_support::ReadFileBytes(target), kOld);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.xml"});

    EXPECT_THROW(pf::ReplaceFileWith(target, [](const wxString&) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(testing_support::ReadFileBytes(target), kOld);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.xml"});
}

TEST_F(AtomicFileTest, SuccessfulProducerReplacesAndKeepsPermissions) {
    chmod(target.utf8_str(), 0600);
    bool ok = pf::ReplaceFileWith(target, [](const wxString& temp) {
        // A library that creates its file anew.
        unlink(temp.utf8_str());
        WriteFile(temp, "new");
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(testing_support::ReadFileBytes(target), "new");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.xml"});
}

TEST_F(AtomicFileTest, UncommittedWriteIsDiscarded) {
    {
        pf::AtomicFile file(target);
        ASSERT_TRUE(file.Open()) << file.ErrorText();
        ASSERT_TRUE(file.Write("partial"));
        EXPECT_EQ(Names(dir).size(), 2u);
    }
    EXPECT_EQ(testing_support::ReadFileBytes(target), kOld);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.xml"});
}

// A database engine fills the handed-over file while its pages go on to the device in the background:
// a commit gives exactly what was written, and a discard leaves the file that was there.
TEST_F(AtomicFileTest, WritebackWhileAnotherWriterFillsTheFile) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "discard");
        const std::string before = testing_support::ReadFileBytes(target);
        pf::AtomicFile file(target);
        ASSERT_TRUE(file.Open()) << file.ErrorText();
        ASSERT_TRUE(file.Write("head"));
        ASSERT_TRUE(file.HandOver());
        file.StartWriteback();
        std::string expected = "head";
        {
            std::ofstream out(file.TempPath().utf8_string(), std::ios::binary | std::ios::app);
            for (int round = 0; round < 12; ++round) {
                const std::string chunk(256 * 1024, static_cast<char>('a' + round));
                out << chunk << std::flush;
                expected += chunk;
                usleep(15000);
            }
        }
        if (commit) {
            ASSERT_TRUE(file.Commit()) << file.ErrorText();
            EXPECT_EQ(testing_support::ReadFileBytes(target), expected);
        } else {
            file.Discard();
            EXPECT_EQ(testing_support::ReadFileBytes(target), before);
        }
        EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.xml"});
    }
}

TEST_F(AtomicFileTest, CommitReplacesAndNewFileGetsUmaskMode) {
    pf::AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write(std::string("line 1\n")));
    ASSERT_TRUE(file.Write("line 2\n", 7));
    ASSERT_TRUE(file.Commit()) << file.ErrorText();
    EXPECT_EQ(testing_support::ReadFileBytes(target), "line 1\nline 2\n");

    mode_t old = umask(027);
    wxString fresh = dir + "/new file.plb";
    wxString error;
    EXPECT_TRUE(pf::WriteFileAtomically(fresh, "data", &error)) << error;
    umask(old);
    EXPECT_EQ(testing_support::ReadFileBytes(fresh), "data");
    EXPECT_EQ(ModeOf(fresh), 0640u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"new file.plb", "settings.xml"}));
}

TEST_F(AtomicFileTest, SymbolicLinkStaysALink) {
    wxString link = home.File("link.xml");
    ASSERT_EQ(symlink(target.utf8_str(), link.utf8_str()), 0);
    ASSERT_TRUE(pf::WriteFileAtomically(link, "through the link"));
    struct stat st;
    ASSERT_EQ(lstat(link.utf8_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(testing_support::ReadFileBytes(target), "through the link");
}

TEST_F(AtomicFileTest, MissingFolderGivesAnError) {
    wxString error;
    EXPECT_FALSE(pf::WriteFileAtomically(home.File("no such folder/file.txt"), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.Find("no such folder"), wxNOT_FOUND) << error;

    error.clear();
    bool called = false;
    EXPECT_FALSE(pf::ReplaceFileWith(
        home.File("no such folder/file.txt"),
        [&](const wxString&) {
            called = true;
            return true;
        },
        &error));
    EXPECT_FALSE(called);
    EXPECT_FALSE(error.empty());

    pf::AtomicFile notOpened(target);
    EXPECT_FALSE(notOpened.Write("x"));
    EXPECT_FALSE(notOpened.Commit());
    EXPECT_EQ(testing_support::ReadFileBytes(target), kOld);
}

// A write that the disk cannot take, in any of the three forms: the old file stays byte for byte, no
// temporary file is left and the error carries the system's reason.
TEST_F(AtomicFileTest, OnlyTheProgramsOwnStaleTemporariesAreRemoved) {
    // What an interrupted run leaves: the temporary name of a replaced file and the journal beside it.
    pf::AtomicFile real(dir + "/Släkt.plb");
    ASSERT_TRUE(real.Open());
    const std::string made = wxFileName(real.TempPath()).GetFullName().utf8_string();
    real.Discard();
    const struct {
        std::string name;
        bool ours;  // of the program's naming
        bool old;   // last changed before this process started
    } cases[] = {
        {made, true, true},
        {made + "-journal", true, true},
        {".Släkt.plb.aB3xY9.tmp-wal", true, true},
        {".Släkt.plb.aB3xY9.tmp", true, false},  // a run of this process may be writing it
        {"Släkt.plb.aB3xY9.tmp", false, true},   // not hidden
        {".Släkt.plb.aB3x.tmp", false, true},    // not six places
        {".Släkt.plb.aB3-Y9.tmp", false, true},
        {"..aB3xY9.tmp", false, true},  // no target name
        {".Släkt.plb.aB3xY9.tmp.bak", false, true},
        {".Släkt.plb", false, true},
    };
    const time_t hourAgo = time(nullptr) - 3600;
    int expected = 0;
    for (const auto& c : cases) {
        const wxString path = dir + "/" + wxString::FromUTF8(c.name);
        WriteFile(path, "left behind");
        if (c.old) {
            const timeval times[2] = {{hourAgo, 0}, {hourAgo, 0}};
            ASSERT_EQ(utimes(path.utf8_str(), times), 0);
        }
        EXPECT_EQ(pf::IsTemporaryFileName(c.name), c.ours) << c.name;
        expected += c.ours && c.old;
    }
    // A link of the naming is neither followed nor removed.
    const std::string link = ".link.plb.zzzzzz.tmp";
    ASSERT_EQ(symlink(target.utf8_str(), (dir + "/" + link).utf8_str()), 0);

    EXPECT_EQ(pf::RemoveStaleTemporaries(dir), expected);
    for (const auto& c : cases)
        EXPECT_EQ(wxFileExists(dir + "/" + wxString::FromUTF8(c.name)), !(c.ours && c.old)) << c.name;
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == kOld);
    EXPECT_EQ(pf::RemoveStaleTemporaries(home.File("missing")), 0);
}

TEST_F(AtomicFileTest, AStaleTemporaryThatAnotherRunHoldsLockedStays) {
    // Another run waits in the middle of a transaction on its new database, as the engine locks it.
    const wxString path = dir + "/.Släkt.plb.Qw12Er.tmp";
    WriteFile(path, "a database being filled");
    const timeval times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(path.utf8_str(), times), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = open(path.utf8_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char done = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &done, 1);
        pause();
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    EXPECT_EQ(locked, 'y');
    EXPECT_EQ(pf::RemoveStaleTemporaries(dir), 0);
    EXPECT_TRUE(wxFileExists(path));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(pf::RemoveStaleTemporaries(dir), 1);
    EXPECT_FALSE(wxFileExists(path));
}

TEST(AtomicFileFullDisk, TheOldFileStaysAndTheReasonIsGiven) {
    testing_support::SmallFileSystem disk(256 << 10);
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
    const wxString target = disk.File("settings.xml");
    const std::string old(10000, 'o');
    ASSERT_TRUE(pf::WriteFileAtomically(target, old));
    disk.Fill(8 << 10);
    const std::string big(100000, 'n');

    wxString error;
    EXPECT_FALSE(pf::WriteFileAtomically(target, big, &error));
    EXPECT_NE(error.Find(wxString::FromUTF8("Disken är full")), wxNOT_FOUND) << error;
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == old);
    EXPECT_EQ(disk.Names(), "settings.xml");

    {
        pf::AtomicFile file(target);
        ASSERT_TRUE(file.Open());
        bool written = true;
        for (int i = 0; i < 100 && written; ++i)
            written = file.Write(big.data(), 1000);
        EXPECT_FALSE(written);
        EXPECT_FALSE(file.Write("x"));  // a failed file stays failed
        EXPECT_FALSE(file.Commit());
        EXPECT_NE(file.ErrorText().Find(wxString::FromUTF8("Disken är full")), wxNOT_FOUND)
            << file.ErrorText();
    }
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == old);
    EXPECT_EQ(disk.Names(), "settings.xml");

    error.clear();
    EXPECT_FALSE(pf::ReplaceFileWith(
        target,
        [&](const wxString& temp) {
            FILE* f = std::fopen(temp.utf8_str(), "wb");
            const bool ok = f && std::fwrite(big.data(), 1, big.size(), f) == big.size();
            return f && std::fclose(f) == 0 && ok;
        },
        &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == old);
    EXPECT_EQ(disk.Names(), "settings.xml");
}

}  // namespace
