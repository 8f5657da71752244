// Windows kept inside a display's work area: a window larger than the area, or centred on a window near its
// edge, ends wholly inside it.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "platform/ui/WindowPlacement.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(WindowPlacement, ARectangleIsMovedAndShrunkIntoTheArea) {
    struct Case {
        const char* name;
        wxRect window, area, expected;
    };
    const wxRect screen(0, 0, 1280, 1024), second(1280, 0, 1024, 768);
    // Each expected value is the least move that fits, with size cut only where the area is
    // smaller. Past the right and bottom edges: x becomes 1280 - 900 = 380 and y becomes 1024 -
    // 700 = 324. With the panel, the height of 1000 is cut to 994 and the top moves down to 30.
    const Case cases[] = {
        {"inside stays", {100, 100, 900, 700}, screen, {100, 100, 900, 700}},
        {"past the right and bottom edges", {800, 600, 900, 700}, screen, {380, 324, 900, 700}},
        {"above and left of the area", {-300, -50, 900, 700}, screen, {0, 0, 900, 700}},
        {"larger than the area", {-10, 20, 2000, 1500}, screen, {0, 0, 1280, 1024}},
        {"on a second display to the right", {1000, 500, 900, 700}, second, {1280, 68, 900, 700}},
        {"a work area without its panel", {0, 0, 900, 1000}, wxRect(0, 30, 1280, 994), {0, 30, 900, 994}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::KeptInside(c.window, c.area), c.expected);
    }
}

TEST(WindowPlacement, AWindowCentredOnOneAtTheScreensEdgeStaysOnTheScreen) {
    testing_support::EnsureWxStarted();
    const wxRect area = wxDisplay(0U).GetClientArea();
    // Half the owner is asked to hang out on each side: its centre falls at the area's bottom
    // right corner, so a 900 wide window centred on it would run about 450 past the edge.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Owner",
                              wxPoint(area.GetRight() - 150, area.GetBottom() - 100), wxSize(300, 200));
    owner->Show();
    // The second size exceeds the area both ways, so moving alone cannot make it fit.
    for (const wxSize size : {wxSize(900, 700), area.GetSize() + wxSize(400, 300)}) {
        auto* window = new wxFrame(owner, wxID_ANY, "Window", wxDefaultPosition, size);
        ui::PlaceInsideDisplay(*window, owner);
        const wxRect placed = window->GetRect();
        EXPECT_TRUE(area.Contains(placed))
            << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        window->Destroy();
    }
    owner->Destroy();
}

}  // namespace
