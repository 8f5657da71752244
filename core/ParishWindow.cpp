#include "core/ParishWindow.h"

namespace {
ParishWindowFactory& Factory() {
    static ParishWindowFactory factory;
    return factory;
}
LocationMapDialog& LocationMap() {
    static LocationMapDialog dialog;
    return dialog;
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

void RegisterLocationMap(LocationMapDialog dialog) {
    LocationMap() = std::move(dialog);
}

bool LocationMapAvailable() {
    return static_cast<bool>(LocationMap());
}

void ShowLocationMap(wxView* view, int x, int y) {
    if (LocationMap())
        LocationMap()(view, x, y);
}
