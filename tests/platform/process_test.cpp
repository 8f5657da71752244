#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Process.h"
#include "tests/common/ChildState.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(Process, EachArgumentReachesTheChildWhole) {
    testing_support::TempHome home;
    const wxString out = home.File("out.txt");
    const wxString tricky[] = {
        "two words",
        "\"double\" and 'single' quotes",
        "a; touch " + home.File("injected"),
        "$(touch " + home.File("injected") + ") `id` $HOME *",
        wxString::FromUTF8("Åsa Östlund – €"),
        "",
    };
    for (const wxString& arg : tricky) {
        SCOPED_TRACE(arg.utf8_string());
        // printf repeats its format for every further argument, so one bracketed line means one argument.
        pf::ProcessResult r = pf::RunProcess({"printf", "[%s]\\n", arg}, -1, out);
        ASSERT_TRUE(r.started) << r.errorText;
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(testing_support::ReadFileBytes(out), "[" + arg.utf8_string() + "]\n");
    }
    struct stat st;
    EXPECT_NE(stat(home.File("injected").utf8_str(), &st), 0) << "no shell may run";
}

TEST(Process, MissingProgramGivesTheSystemText) {
    pf::ProcessResult r = pf::RunProcess({"pelloran-no-such-program"}, -1);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_EQ(r.errorText, pf::SystemErrorText(ENOENT));

    pf::ProcessResult abs = pf::RunProcess({"/nonexistent/folder/tool"}, 0);
    EXPECT_FALSE(abs.started);
    EXPECT_EQ(abs.errorText, pf::SystemErrorText(ENOENT));
}

TEST(Process, ExitCodeAndBothStreamsInTheOutputFile) {
    testing_support::TempHome home;
    const wxString out = home.File("log.txt");
    std::ofstream(out.utf8_string()) << "old content that must go";
    pf::ProcessResult r = pf::RunProcess({"sh", "-c", "echo out; echo err >&2; exit 3"}, -1, out);
    ASSERT_TRUE(r.started) << r.errorText;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(testing_support::ReadFileBytes(out), "out\nerr\n");
}

TEST(Process, OutputFileThatCannotBeMadeIsReported) {
    pf::ProcessResult r = pf::RunProcess({"true"}, -1, "/nonexistent/folder/log.txt");
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.errorText.Find(pf::SystemErrorText(ENOENT)), wxNOT_FOUND) << r.errorText;
}

TEST(Process, TimeoutAndNoWaitLeaveTheChildRunning) {
    // The children outlive the test: their output goes to /dev/null, or they would hold the test runner's
    // output pipe open until they end.
    pf::ProcessResult timed = pf::RunProcess({"sleep", "5"}, 100, "/dev/null");
    EXPECT_TRUE(timed.started);
    EXPECT_FALSE(timed.finished);
    pf::ProcessResult detached = pf::RunProcess({"sleep", "5"}, 0, "/dev/null");
    EXPECT_TRUE(detached.started);
    EXPECT_FALSE(detached.finished);

    pf::ProcessResult quick = pf::RunProcess({"true"}, 5000);
    EXPECT_TRUE(quick.finished);
    EXPECT_EQ(quick.exitCode, 0);
}

// A child gets no descriptor of the program's but its standard streams, also one that a library opened
// without close-on-exec: it would keep a file, a pipe or a helper's socket open for as long as it runs.
TEST(Process, AChildGetsNoDescriptorOfTheProgramsButItsStreams) {
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    const wxString test = wxString::Format("test -e /proc/self/fd/%d && exit 1; exit 0", stray);
    pf::ProcessResult r = pf::RunProcess({"sh", "-c", test}, -1);
    ::close(stray);
    ASSERT_TRUE(r.started) << r.errorText;
    EXPECT_EQ(r.exitCode, 0);
}

// A program started by nohup or from a script runs with HUP, INT or QUIT ignored, and the toolkit ignores
// PIPE and blocks signals in its threads: a child starts with none of that, as one started from a terminal.
TEST(Process, AChildStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
    const int ignored[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGUSR2};
    struct sigaction ignore {
    }, before[std::size(ignored)];
    ignore.sa_handler = SIG_IGN;
    for (size_t i = 0; i < std::size(ignored); ++i)
        ASSERT_EQ(sigaction(ignored[i], &ignore, &before[i]), 0);
    sigset_t blocked, mask;
    sigemptyset(&blocked);
    for (int signal : {SIGUSR1, SIGALRM, SIGCHLD})
        sigaddset(&blocked, signal);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &mask), 0);

    pf::ChildProcess child;
    const int started = child.Start({"sleep", "30"}, {}, true);
    // posix_spawn returns once the child has run its program: these are the program's own sets.
    const unsigned long long ignoredInChild = testing_support::ProcessSignals(child.Pid(), "SigIgn");
    const unsigned long long blockedInChild = testing_support::ProcessSignals(child.Pid(), "SigBlk");
    child.Kill();

    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (size_t i = 0; i < std::size(ignored); ++i)
        sigaction(ignored[i], &before[i], nullptr);
    ASSERT_EQ(started, 0) << pf::SystemErrorText(started);
    // The signals from 32 up to SIGRTMIN are the C library's own, which no program names: its spawn leaves
    // them ignored in the child, whatever it is asked.
    const unsigned long long libraryOwn = ((1ull << (SIGRTMIN - 1)) - 1) & ~((1ull << 31) - 1);
    EXPECT_EQ(ignoredInChild & ~libraryOwn, 0u) << std::hex << ignoredInChild;
    EXPECT_EQ(blockedInChild, 0u) << std::hex << blockedInChild;
}

TEST(Process, FindOnPath) {
    testing_support::TempHome home;
    const wxString tool = home.File("bin/my tool");
    mkdir(home.File("bin").utf8_str(), 0755);
    std::ofstream(tool.utf8_string()) << "#!/bin/sh\n";
    mkdir(home.File("bin/notatool").utf8_str(), 0755);  // a folder is not a program
    std::ofstream(home.File("bin/noexec").utf8_string()) << "x";
    chmod(tool.utf8_str(), 0755);

    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", ("/nonexistent:" + home.File("bin").utf8_string() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(pf::FindOnPath("my tool"), tool);
    EXPECT_EQ(pf::FindOnPath("notatool"), "");
    EXPECT_EQ(pf::FindOnPath("noexec"), "");
    EXPECT_EQ(pf::FindOnPath("pelloran-no-such-program"), "");
    EXPECT_TRUE(pf::FindOnPath("sh").EndsWith("/sh"));
    EXPECT_EQ(pf::FindOnPath(tool), tool);
    EXPECT_EQ(pf::FindOnPath(home.File("bin/noexec")), "");
    setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
