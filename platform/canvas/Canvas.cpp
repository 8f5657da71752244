/*
 * Implements the colour conversions, the rectangle arithmetic in which top is the larger y, and
 * the restoring half of the canvas's state stack.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>

namespace pf {

wxColour ToColour(Colorref colour) {
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

Colorref FromColour(const wxColour& colour) {
    return Rgb(colour.Red(), colour.Green(), colour.Blue());
}

Rect Rect::YUp() const {
    return Rect{std::min(left, right), std::max(top, bottom), std::max(left, right), std::min(top, bottom)};
}

bool Rect::Touches(const Rect& other) const {
    return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
}

bool Rect::Overlaps(const Rect& other) const {
    // Strict comparisons: rectangles meeting at x = 10 touch but do not overlap.
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

Rect Rect::Union(const Rect& other) const {
    // Null means all four sides are 0, so an empty rectangle elsewhere still widens the result.
    if (other.IsNull())
        return YUp();
    if (IsNull())
        return other.YUp();
    const Rect a = YUp();
    const Rect b = other.YUp();
    return Rect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

Rect Rect::Bounding(const std::vector<wxPoint>& points) {
    if (points.empty())
        return Rect{};
    // Starts from the first point, since a zero rectangle would pull the origin into the bounds.
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const wxPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::max(r.top, p.y);
        r.bottom = std::min(r.bottom, p.y);
    }
    return r;
}

int PointFontHeight(int tenthsOfPoint) {
    // Ten points, given as 100, make 9600 / 720 = 13.
    return tenthsOfPoint * 96 / 720;
}

void Canvas::Restore() {
    // A Restore without a matching Save leaves the current state as it is.
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

}  // namespace pf
