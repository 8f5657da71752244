#include "tests/common/DisplayWait.h"

#include <chrono>
#include <cstdlib>
#include <thread>
// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>

bool WaitForDisplay(double seconds) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (Display* display = XOpenDisplay(name)) {
            XCloseDisplay(display);
            return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
