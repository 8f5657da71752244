#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pf {
namespace {

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);  // as a shell reports a child ended by a signal
    return -1;
}

// A child nobody waits for would stay a zombie until the program ends; a detached thread collects it.
void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool WaitFor(pid_t pid, int waitMs, int* status) {
    if (waitMs < 0) {
        pid_t r;
        while ((r = ::waitpid(pid, status, 0)) < 0 && errno == EINTR) {
        }
        return r == pid;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        pid_t r = ::waitpid(pid, status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        auto now = Clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

wxString SystemErrorText(int errnoValue) {
    char buf[256];
    // The GNU strerror_r, which returns its text (possibly a static one) rather than filling buf.
    const char* text = ::strerror_r(errnoValue, buf, sizeof buf);
    wxString s = wxString::FromUTF8(text);
    if (s.empty() && text && *text)
        s = wxString(text, wxConvLibc);
    return s;
}

ProcessResult RunProcess(const std::vector<wxString>& argv, int waitMs, const wxString& outputFile) {
    ProcessResult result;
    if (argv.empty() || argv[0].empty()) {
        result.errorText = SystemErrorText(ENOENT);
        return result;
    }
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const wxString& a : argv)
        args.push_back(a.utf8_string());
    std::vector<char*> cargv;
    for (std::string& a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // The output file is opened here rather than by the spawn, so that a folder that cannot be written is
    // reported as that and not as a program that failed to start.
    int outFd = -1;
    if (!outputFile.empty()) {
        outFd = ::open(outputFile.utf8_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (outFd < 0) {
            result.errorText = outputFile + ": " + SystemErrorText(errno);
            return result;
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
    }
    // The window toolkit ignores SIGPIPE and may block signals in its threads; both would be inherited by
    // the program started and make it behave unlike when started from a terminal.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, pipeDefault;
    sigemptyset(&none);
    sigemptyset(&pipeDefault);
    sigaddset(&pipeDefault, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipeDefault);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (outFd >= 0)
        ::close(outFd);
    if (rc != 0) {
        result.errorText = SystemErrorText(rc);
        return result;
    }
    result.started = true;
    if (waitMs == 0) {
        ReapInBackground(pid);
        return result;
    }
    int status = 0;
    if (WaitFor(pid, waitMs, &status)) {
        result.finished = true;
        result.exitCode = ExitCodeOf(status);
    } else {
        ReapInBackground(pid);
    }
    return result;
}

ProcessResult OpenWithDefaultApp(const wxString& pathOrUrl) {
    return RunProcess({"xdg-open", pathOrUrl}, 0);
}

wxString FindOnPath(const wxString& program) {
    if (program.empty())
        return {};
    std::string name = program.utf8_string();
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? program : wxString();
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry means the current folder, as the spawn itself reads it.
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsExecutableFile(candidate))
            return wxString::FromUTF8(candidate);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

}  // namespace pf
