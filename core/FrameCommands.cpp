/*
 * Keeps one table of commands with one entry per id, in the order the ids first came; registering
 * an id again replaces its entry in place.
 */
#include "core/FrameCommands.h"

#include <algorithm>

namespace frame_commands {

namespace {
std::vector<Command>& Table() {
    // Made at the first call, so a registration during static initialisation finds it constructed.
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

void Register(unsigned id, std::function<void()> run, std::function<bool()> enabled) {
    std::vector<Command>& commands = Table();
    auto it = std::find_if(commands.begin(), commands.end(), [id](const Command& c) { return c.id == id; });
    Command command{id, std::move(run), std::move(enabled)};
    if (it != commands.end())
        *it = std::move(command);
    else
        commands.push_back(std::move(command));
}

const std::vector<Command>& Registered() {
    return Table();
}

}  // namespace frame_commands
