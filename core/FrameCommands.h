#pragma once
// Commands of the main window whose handlers live in the parts of the program above core (imports, exports,
// backups): each part registers its handlers before the main window is made, and the window binds every
// registered command. So the window knows the commands without knowing the parts.
#include <functional>
#include <vector>

namespace frame_commands {

struct Command {
    unsigned id = 0;
    std::function<void()> run;
    std::function<bool()> enabled;  // empty: always enabled
};

// Registers (or replaces) the handler of a command.
void Register(unsigned id, std::function<void()> run, std::function<bool()> enabled = {});
const std::vector<Command>& Registered();

}  // namespace frame_commands
