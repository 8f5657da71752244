#include "core/TreeSwitch.h"

namespace {
std::unique_ptr<TreeWindows>& Registered() {
    static std::unique_ptr<TreeWindows> windows;
    return windows;
}
}  // namespace

void RegisterTreeWindows(std::unique_ptr<TreeWindows> windows) {
    Registered() = std::move(windows);
}

TreeWindows* GetTreeWindows() {
    return Registered().get();
}
