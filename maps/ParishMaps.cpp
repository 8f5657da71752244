#include "maps/ParishMaps.h"

#include "core/ParishWindow.h"
#include "maps/ZMiniProjekt.h"
#include "maps/ZMiniSuomi.h"
#include "tree/PelloraniaView.h"

ParishWindow* OpenParishWindow(wxView* view, int x, int y) {
    return ZMiniProjekt::Open(view, x, y);
}

void OpenLocationMap(wxView* view, int x, int y) {
    ShowLocationMapDialog(dynamic_cast<CPelloraniaView*>(view), x, y);
}
