/*
 * Registers the callbacks that open the parish window and the location map at a point; the latter
 * gets null for another kind of view.
 */
#include "maps/ParishMaps.h"

#include "core/ParishWindow.h"
#include "maps/ZMiniProjekt.h"
#include "maps/ZMiniSuomi.h"
#include "tree/PelloraniaView.h"

void RegisterParishMaps() {
    RegisterParishWindows(
        [](wxView* view, int x, int y) -> ParishWindow* { return ZMiniProjekt::Open(view, x, y); });
    RegisterLocationMap([](wxView* view, int x, int y) {
        ShowLocationMapDialog(dynamic_cast<CPelloraniaView*>(view), x, y);
    });
}
