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
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_socket(std::exchange(other.m_socket, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Kill();
        m_pid = std::exchange(other.m_pid, -1);
        m_socket = std::exchange(other.m_socket, -1);
    }
    return *this;
}

int ChildProcess::Start(const std::vector<std::string>& argv, const Streams& streams, bool searchPath) {
    Kill();
    if (argv.empty() || argv[0].empty())
        return ENOENT;
    std::vector<char*> cargv;
    for (const std::string& a : argv)
        cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto place = [&actions](int from, int stream) {
        if (from == kNull)
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                             stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
        else if (from >= 0)
            posix_spawn_file_actions_adddup2(&actions, from, stream);
    };
    place(streams.input, STDIN_FILENO);
    place(streams.output, STDOUT_FILENO);
    place(streams.error, STDERR_FILENO);
    // A descriptor that a library opened without close-on-exec would keep a file, a pipe or the other end
    // of a helper's socket open for as long as the child runs.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A child inherits the signals ignored and blocked: the window toolkit ignores SIGPIPE and may block
    // signals in its threads, and nohup or a script ignores SIGHUP, SIGINT and SIGQUIT in the program. A
    // child would behave unlike one started from a terminal, and a helper must be ended by the signal its
    // processor-time limit sends: every signal goes back to its default.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int started = searchPath ? ::posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), environ)
                                   : ::posix_spawn(&pid, cargv[0], &actions, &attr, cargv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return started;
    m_pid = pid;
    return 0;
}

int ChildProcess::StartConnected(const std::vector<std::string>& argv, int errorStream) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return errno;
    Streams streams;
    streams.input = ends[1];
    streams.output = kNull;
    streams.error = errorStream;
    const int started = Start(argv, streams);
    ::close(ends[1]);
    if (started != 0) {
        ::close(ends[0]);
        return started;
    }
    m_socket = ends[0];
    return 0;
}

bool ChildProcess::Wait(int waitMs, int* exitCode) {
    int status = 0;
    if (m_pid <= 0 || !WaitFor(m_pid, waitMs, &status))
        return false;
    m_pid = -1;
    if (exitCode)
        *exitCode = ExitCodeOf(status);
    return true;
}

void ChildProcess::Kill() {
    CloseSocket();
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

void ChildProcess::Detach() {
    CloseSocket();
    if (m_pid > 0)
        ReapInBackground(m_pid);
    m_pid = -1;
}

void ChildProcess::CloseSocket() {
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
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

    // The output file is opened here rather than by the spawn, so that a folder that cannot be written is
    // reported as that and not as a program that failed to start.
    ChildProcess::Streams streams;
    int outFd = -1;
    if (!outputFile.empty()) {
        outFd = ::open(outputFile.utf8_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (outFd < 0) {
            result.errorText = outputFile + ": " + SystemErrorText(errno);
            return result;
        }
        streams.output = streams.error = outFd;
    }
    ChildProcess child;
    const int started = child.Start(args, streams, true);
    if (outFd >= 0)
        ::close(outFd);
    if (started != 0) {
        result.errorText = SystemErrorText(started);
        return result;
    }
    result.started = true;
    if (waitMs != 0 && child.Wait(waitMs, &result.exitCode))
        result.finished = true;
    else
        child.Detach();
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
