#pragma once
// Outside programs and the program's own helpers, every one started here in the one way: posix_spawn with an
// argument vector. No shell and no command line built by formatting; no fork alone either, whose child would
// copy the program's memory with every lock that another thread held at that moment and could wait on one of
// them for ever. A child gets the signals a program expects (none blocked, and every one at its default,
// whatever the toolkit or the program's own starter ignored) and no descriptor of the program's but its three
// standard streams.
#include <string>
#include <sys/types.h>
#include <vector>
#include <wx/string.h>

namespace pf {

// One child process. The object owns it: a child still running when the object goes is ended (SIGKILL) and
// collected, unless it was left to run on.
class ChildProcess {
public:
    // What a standard stream of the child is: one of the program's descriptors, or one of these.
    static constexpr int kInherit = -1;
    static constexpr int kNull = -2;  // /dev/null
    struct Streams {
        int input = kInherit;
        int output = kInherit;
        int error = kInherit;
    };

    ChildProcess() = default;
    ~ChildProcess() { Kill(); }
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked up on PATH when searchPath and it has no '/') with the other arguments as they
    // are; 0, or the errno of why it could not start.
    int Start(const std::vector<std::string>& argv, const Streams& streams, bool searchPath = false);
    // Starts a helper program that talks with the program over a socket on its standard input (its output
    // goes nowhere, its errors to errorStream); Socket() is the program's end. When the program ends, however
    // it ends, the system closes that end, which the helper takes for its sign to end too.
    int StartConnected(const std::vector<std::string>& argv, int errorStream = kNull);

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    int Socket() const { return m_socket; }
    // Waits at most waitMs (< 0: without limit) for the child to end; true with its exit status (128 + the
    // signal number when a signal ended it, as a shell says it) once it has ended and been collected.
    bool Wait(int waitMs, int* exitCode = nullptr);
    // Ends the child at once, whatever it is doing, and collects it; closes the program's end of its socket.
    void Kill();
    // Leaves the child to run on by itself; it is collected when it ends, so it leaves no zombie.
    void Detach();
    // Closes the program's end of a helper's socket, which the helper takes for its sign to end, as it takes
    // the program's own end; the child is still to be waited for.
    void CloseSocket();

private:
    pid_t m_pid = -1;
    int m_socket = -1;
};

struct ProcessResult {
    bool started = false;
    bool finished = false;  // false when the wait timed out (the child keeps running)
    int exitCode = -1;      // the exit status; 128 + the signal number when a signal ended it
    wxString errorText;     // the system's text when it could not be started
};

// Starts argv[0] (searched on PATH when it has no '/') with the other arguments as they are.
// waitMs < 0 waits without limit, 0 does not wait. outputFile, when given, receives stdout and stderr.
ProcessResult RunProcess(const std::vector<wxString>& argv, int waitMs = 0, const wxString& outputFile = {});
// Opens a file or URL with the desktop's default application (xdg-open with the path as one argument).
ProcessResult OpenWithDefaultApp(const wxString& pathOrUrl);
// Finds a program on PATH; empty when none.
wxString FindOnPath(const wxString& program);
// The system's text for an errno value.
wxString SystemErrorText(int errnoValue);

}  // namespace pf
