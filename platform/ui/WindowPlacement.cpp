/*
 * Fits a window to a display's work area: size first, then centring, then position.
 */
#include "platform/ui/WindowPlacement.h"

#include <algorithm>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace ui {

wxRect KeptInside(wxRect window, const wxRect& area) {
    wxSize size = window.GetSize();
    // Shrunk first, since std::clamp needs its upper bound no lower than its lower: width 800 at x
    // 1500 in an area 1920 wide from 0 gives x 1120.
    size.DecTo(area.GetSize());
    window.SetSize(size);
    window.x = std::clamp(window.x, area.x, area.GetRight() + 1 - window.width);
    window.y = std::clamp(window.y, area.y, area.GetBottom() + 1 - window.height);
    return window;
}

void PlaceInsideDisplay(wxTopLevelWindow& window, wxWindow* near) {
    const int index = wxDisplay::GetFromWindow(near ? near : &window);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0U : static_cast<unsigned>(index)).GetClientArea();
    window.SetSize(KeptInside(window.GetRect(), area).GetSize());
    if (near)
        window.CentreOnParent();
    window.Move(KeptInside(window.GetRect(), area).GetPosition());
}

}  // namespace ui
