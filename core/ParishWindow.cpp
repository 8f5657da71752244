/*
 * Looks up the plug-in registry afresh at each call, so a factory registered later takes effect at
 * once; an empty one yields false, null or no dialog.
 */
#include "core/ParishWindow.h"

#include "core/PlugIns.h"

bool ParishWindowsAvailable() {
    return static_cast<bool>(GetPlugIns().parishWindow);
}

ParishWindow* CreateParishWindow(wxView* view, int x, int y) {
    const auto& factory = GetPlugIns().parishWindow;
    return factory ? factory(view, x, y) : nullptr;
}

bool LocationMapAvailable() {
    return static_cast<bool>(GetPlugIns().locationMap);
}

void ShowLocationMap(wxView* view, int x, int y) {
    if (const auto& dialog = GetPlugIns().locationMap)
        dialog(view, x, y);
}
