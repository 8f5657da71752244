#pragma once
// A top-level window kept inside the work area of one display, so that no part of it (its title bar, its
// buttons) is out of reach.
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

namespace ui {

// The rectangle moved, and shrunk where it is larger, to lie inside the area.
wxRect KeptInside(wxRect window, const wxRect& area);

// The window centred on the window it belongs to (near) and kept inside the work area of the display that
// shows near (or the window itself when near is null).
void PlaceInsideDisplay(wxTopLevelWindow& window, wxWindow* near);

}  // namespace ui
