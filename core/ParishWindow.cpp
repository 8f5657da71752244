#include "core/ParishWindow.h"

namespace {
ParishWindowFactory& Factory() {
    static ParishWindowFactory factory;
    return factory;
}
}  // namespace

void RegisterParishWindows(ParishWindowFactory factory) {
    Factory() = std::move(factory);
}

bool ParishWindowsAvailable() {
    return static_cast<bool>(Factory());
}

ParishWindow* CreateParishWindow(wxView* view, int x, int y) {
    return Factory() ? Factory()(view, x, y) : nullptr;
}
