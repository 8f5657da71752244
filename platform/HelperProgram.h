#pragma once
// The helper programs' side of their link with the program (the picture decoder, the Jet reader), which
// starts them through ChildProcess::StartConnected. Plain C++ and the system alone: a helper is built without
// the program's libraries.
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace pf::helper {

// The socket to the program: the helper's standard input.
inline constexpr int kProgramSocket = STDIN_FILENO;
// The exit status of a helper that ended because the program's end of the socket closed.
inline constexpr int kProgramGone = 3;

// Ends the helper, whatever it is doing, once the program's end of the socket closes: when the program ends
// the helper, and when the program itself ends, however it ends (the system closes a killed program's
// descriptors too). Without it a helper busy with a hostile file would run on until its own limits ended it.
// Call it before any limit of the address space: the watching thread's stack counts in it.
inline void EndWithProgram() {
    std::thread([] {
        // Only the hang-up wakes this thread; what the program sends is read by the helper itself.
        pollfd watch{kProgramSocket, POLLRDHUP, 0};
        for (;;) {
            if (::poll(&watch, 1, -1) > 0)
                ::_exit(kProgramGone);
        }
    }).detach();
}

}  // namespace pf::helper
