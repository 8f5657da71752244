/*
 * Reads a process's state, open files and signal sets from /proc, afresh at each call and with
 * nothing kept between calls. When /proc shows nothing for the pid, the answers are false, false
 * and all bits set.
 */
#include "tests/common/ChildState.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

bool ProcessRuns(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name in brackets, which may hold anything.
    const size_t name = line.rfind(')');
    // In "7 (a) b) S 1" the last bracket is at 7 and the state letter at 9. Z marks a process that
    // has ended but is not yet collected.
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z';
}

bool ProcessHasOpen(int pid, const wxString& path) {
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // A descriptor closed since the folder was listed only sets the error, and the loop goes
        // on.
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string() == path.utf8_string())
            return true;
    }
    return false;
}

unsigned long long ProcessSignals(int pid, const char* set) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = std::string(set) + ":";
    // The colon keeps a name from matching a longer one. The digits are hexadecimal: a value of 2
    // is signal 2 alone.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(key.size()), nullptr, 16);
    return ~0ull;
}

}  // namespace testing_support
