#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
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

const timeval kTwoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};

// The sweep a write into a folder begins with takes only what a run of the program left when it was killed:
// a file of the program's own mark that nobody holds, and the database engine's files beside it. A person's
// own hidden files stay whatever their names look like, however old, read-only or held by another program.
TEST_F(AtomicFileTest, OnlyAbandonedFilesOfTheProgramsOwnMarkAreRemoved) {
    // The name a temporary file really gets, its writer gone.
    std::string made;
    {
        pf::AtomicFile real(dir + "/Släkt.plb");
        ASSERT_TRUE(real.Open());
        made = wxFileName(real.TempPath()).GetFullName().utf8_string();
    }
    enum How { Plain, JustNow, ReadOnly, Flocked, Link };
    const struct {
        std::string name;
        How how;
        bool stays;
    } cases[] = {
        {".thesis.draft1.tmp", Plain, true},
        {".notes.backup.tmp", Plain, true},
        {".notes.backup.tmp-journal", Plain, true},
        {".report.pdf.Qw12Er.tmp", ReadOnly, true},
        {".report.pdf.Zx34Cv.tmp", Flocked, true},
        {"mydata.plb.tmp", Plain, true},
        {".mydata.plb.abcde.tmp", Plain, true},
        {".mydata.plb.abcdefg.tmp", Plain, true},
        {".mydata.plb.abcdef.TMP", Plain, true},
        {"Släkt.plb-journal", Plain, true},  // a database's own, which may be hot
        {made, Plain, false},
        {made + "-journal", Plain, false},
        {".Släkt.ged.pellorania-Qw34Er.tmp", JustNow, false},    // however lately its writer was killed
        {".Släkt.plb.pellorania-Ro12Ro.tmp", ReadOnly, false},   // given the mode of a read-only target
        {".Släkt.plb.pellorania-Zz99Yy.tmp-wal", Plain, false},  // the log of one already gone
        {"Släkt.plb.pellorania-aB3xY9.tmp", Plain, true},        // not hidden
        {".Släkt.plb.pellorania-aB3xY.tmp", Plain, true},        // five places
        {".Släkt.plb.pellorania-aB3-Y9.tmp", Plain, true},
        {"..pellorania-aB3xY9.tmp", Plain, true},  // no target name
        {".Släkt.plb.pellorania-aB3xY9.tmp.bak", Plain, true},
        {".link.plb.pellorania-zzzzzz.tmp", Link, true},  // neither followed nor removed
    };
    std::vector<int> held;
    int expected = 0;
    for (const auto& c : cases) {
        const wxString path = dir + "/" + wxString::FromUTF8(c.name);
        if (c.how == Link) {
            ASSERT_EQ(symlink(target.utf8_str(), path.utf8_str()), 0);
            continue;
        }
        WriteFile(path, "left behind");
        if (c.how != JustNow) {
            ASSERT_EQ(utimes(path.utf8_str(), kTwoHoursAgo), 0);
        }
        if (c.how == ReadOnly) {
            ASSERT_EQ(chmod(path.utf8_str(), 0444), 0);
        }
        if (c.how == Flocked) {
            const int fd = open(path.utf8_str(), O_RDONLY);
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
            held.push_back(fd);
        }
        expected += !c.stays;
    }

    EXPECT_EQ(testing_support::SweepFromAnotherRun(dir), expected);
    EXPECT_EQ(pf::RemoveStaleTemporaries(dir), 0);  // nothing is left for this run either
    for (const auto& c : cases)
        EXPECT_EQ(access((dir + "/" + wxString::FromUTF8(c.name)).utf8_str(), F_OK) == 0, c.stays) << c.name;
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == kOld);
    EXPECT_EQ(pf::RemoveStaleTemporaries(home.File("missing")), 0);
    for (const int fd : held)
        close(fd);
}

// A writer that takes its time, in two steps: the first leaves its temporary file on the disk (a database
// with its journal in an open transaction), the second completes and commits it.
class SlowWriter {
public:
    SlowWriter(const wxString& target, bool database) : m_file(target), m_database(database) {}

    bool Begin() {
        if (!m_file.Open())
            return false;
        if (!m_database)
            return m_file.Write("the first half, ");
        if (!m_file.HandOver())
            return false;
        m_connection.Open(m_file.TempPath());
        m_connection.Begin();
        m_connection.Execute("CREATE TABLE Units (UnitId INTEGER)");
        m_connection.Execute("INSERT INTO Units VALUES (1)");
        return true;
    }
    bool Finish() {
        if (!m_database)
            return m_file.Write("the second half") && m_file.Commit();
        m_connection.Execute("INSERT INTO Units VALUES (2)");
        m_connection.Commit();
        m_connection.Close();
        return m_file.Commit();
    }
    const wxString& TempPath() const { return m_file.TempPath(); }
    // What the target holds once the writer is done.
    static std::string Written(const wxString& target, bool database) {
        if (!database)
            return testing_support::ReadFileBytes(target);
        db::Connection c;
        c.Open(target, db::Connection::Mode::ReadOnly);
        return c.QueryValue("SELECT group_concat(UnitId) FROM Units").AsString().utf8_string();
    }

private:
    pf::AtomicFile m_file;
    db::Connection m_connection;
    const bool m_database;
};

// Every file in the folder whose name begins with the temporary file's: the file and its journal.
std::vector<std::string> FilesOf(const wxString& folder, const wxString& tempPath) {
    std::vector<std::string> files;
    for (const std::string& name : Names(folder))
        if (name.rfind(wxFileName(tempPath).GetFullName().utf8_string(), 0) == 0)
            files.push_back(name);
    return files;
}

// A second run writes into the folder while a first one is still writing its file there (it has been at it
// for hours: age says nothing): the file in progress, and its journal, stay, and the first run ends with its
// whole file. A run killed half-way leaves files that the next sweep takes.
TEST_F(AtomicFileTest, AFileStillBeingWrittenStaysAndAKilledWritersGoes) {
    const struct {
        const char* what;
        const char* target;
        bool database;
        bool killed;
    } cases[] = {
        {"an export", "Släkt.ged", false, false},
        {"an export killed", "Dödad.ged", false, true},
        {"a database being filled", "Släkt.plb", true, false},
        {"a database killed in a transaction", "Dödad.plb", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString file = dir + "/" + wxString::FromUTF8(c.target);
        int toParent[2], toChild[2];
        ASSERT_EQ(pipe(toParent), 0);
        ASSERT_EQ(pipe(toChild), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            int code = 1;
            try {
                SlowWriter slow(file, c.database);
                const std::string path = slow.Begin() ? slow.TempPath().utf8_string() : std::string();
                (void)!write(toParent[1], (path + "\n").data(), path.size() + 1);
                char go = 0;
                if (read(toChild[0], &go, 1) == 1 && slow.Finish())
                    code = 0;
            } catch (...) {
                code = 2;
            }
            _exit(code);
        }
        close(toParent[1]);
        close(toChild[0]);
        std::string temp;
        for (char ch = 0; read(toParent[0], &ch, 1) == 1 && ch != '\n';)
            temp += ch;
        close(toParent[0]);
        ASSERT_FALSE(temp.empty());
        const std::vector<std::string> inProgress = FilesOf(dir, wxString::FromUTF8(temp));
        ASSERT_EQ(inProgress.size(), c.database ? 2u : 1u);
        for (const std::string& name : inProgress) {
            ASSERT_EQ(utimes((dir + "/" + wxString::FromUTF8(name)).utf8_str(), kTwoHoursAgo), 0);
        }

        EXPECT_EQ(pf::RemoveStaleTemporaries(dir), 0);
        EXPECT_EQ(FilesOf(dir, wxString::FromUTF8(temp)), inProgress);

        int status = 0;
        if (c.killed) {
            kill(writer, SIGKILL);
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            EXPECT_EQ(pf::RemoveStaleTemporaries(dir), static_cast<int>(inProgress.size()));
            EXPECT_FALSE(wxFileExists(file));
        } else {
            ASSERT_EQ(write(toChild[1], "g", 1), 1);
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(SlowWriter::Written(file, c.database),
                      c.database ? "1,2" : "the first half, the second half");
        }
        close(toChild[1]);
        EXPECT_TRUE(FilesOf(dir, wxString::FromUTF8(temp)).empty());
    }
    EXPECT_TRUE(testing_support::ReadFileBytes(target) == kOld);
}

// The same within one run: a worker still writing its file while another writes into the folder.
TEST_F(AtomicFileTest, AFileThisRunIsWritingStays) {
    for (const bool database : {false, true}) {
        SCOPED_TRACE(database ? "database" : "export");
        const wxString file = dir + "/" + (database ? "Släkt.plb" : "Släkt.ged");
        SlowWriter slow(file, database);
        ASSERT_TRUE(slow.Begin());
        const std::vector<std::string> inProgress = FilesOf(dir, slow.TempPath());
        for (const std::string& name : inProgress) {
            ASSERT_EQ(utimes((dir + "/" + wxString::FromUTF8(name)).utf8_str(), kTwoHoursAgo), 0);
        }
        int removed = -1;
        std::thread other([&] { removed = pf::RemoveStaleTemporaries(dir); });
        other.join();
        EXPECT_EQ(removed, 0);
        EXPECT_EQ(FilesOf(dir, slow.TempPath()), inProgress);
        EXPECT_TRUE(slow.Finish());
        EXPECT_EQ(SlowWriter::Written(file, database), database ? "1,2" : "the first half, the second half");
    }
}

// A write that the disk cannot take, in any of the three forms: the old file stays byte for byte, no
// temporary file is left and the error carries the system's reason.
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
