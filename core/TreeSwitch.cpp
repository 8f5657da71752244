/*
 * Holds one registered TreeWindows object and a separate flag; registering again destroys the
 * previous object, so a pointer from GetTreeWindows must not be kept across that.
 */
#include "core/TreeSwitch.h"

namespace {
std::unique_ptr<TreeWindows>& Registered() {
    static std::unique_ptr<TreeWindows> windows;
    return windows;
}
bool s_bTreeViews = false;
}  // namespace

void RegisterTreeWindows(std::unique_ptr<TreeWindows> windows) {
    Registered() = std::move(windows);
}

TreeWindows* GetTreeWindows() {
    return Registered().get();
}

void RegisterTreeViews(bool registered) {
    s_bTreeViews = registered;
}

bool TreeViewsRegistered() {
    return s_bTreeViews;
}
