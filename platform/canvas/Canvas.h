#pragma once
// A drawing surface in logical units with y growing upward, the coordinate system of the program's graphics:
// a point higher on the page has a larger y, and a rectangle's top is its larger y. Two implementations:
// WxCanvas draws on any wxDC (window, memory bitmap, printer, PDF) and RecordingCanvas records the calls
// with fixed text metrics, so geometry can be checked without a display.
//
// Colours are COLORREF values (0x00BBGGRR), the form the program's files and settings store them in.
#include <cstdint>
#include <vector>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace pf {

class Picture;

using Colorref = uint32_t;

constexpr Colorref Rgb(int r, int g, int b) {
    return static_cast<Colorref>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
wxColour ToColour(Colorref colour);
Colorref FromColour(const wxColour& colour);

// A rectangle as left, top, right, bottom. In the y-up form left <= right and top >= bottom; a rectangle
// made from two arbitrary corners is brought into that form by YUp().
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    Rect YUp() const;
    Rect Offset(int dx, int dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
    // Of a y-up rectangle: every side moved outward by d.
    Rect Inflated(int d) const { return Rect{left - d, top + d, right + d, bottom - d}; }
    // Of two y-up rectangles: whether they share a point (touching edges count).
    bool Touches(const Rect& other) const;
    // Of two y-up rectangles: whether they share more than an edge.
    bool Overlaps(const Rect& other) const;
    // The smallest y-up rectangle holding both; a null rectangle adds nothing.
    Rect Union(const Rect& other) const;
    // The smallest y-up rectangle holding the points.
    static Rect Bounding(const std::vector<wxPoint>& points);

    bool operator==(const Rect& o) const = default;
};

enum class PenStyle { Solid, Dot, DashDotDot, None };

// Width in logical units; whatever the scale, a drawn line is at least one device pixel wide.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    Colorref colour = 0;

    bool operator==(const Pen& o) const = default;
};

struct Brush {
    bool hollow = false;
    Colorref colour = Rgb(255, 255, 255);

    bool operator==(const Brush& o) const = default;
};

// Height in logical units: the character height. Escapement in tenths of a degree, counterclockwise: 900
// turns the text to read from bottom to top around its top-left point.
struct Font {
    wxString face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int escapement = 0;

    bool operator==(const Font& o) const = default;
};

// The height in units of a 96-dot-per-inch screen of a font given in tenths of a point, truncated. The
// program measures every point font against this fixed screen, so layouts do not depend on the machine.
int PointFontHeight(int tenthsOfPoint);

// What a text's extent on a canvas depends on besides the font and the text: canvases with equal keys
// measure alike, so a measurement taken on one holds on the other.
struct MetricsKey {
    double scaleX = 0;
    double scaleY = 0;
    bool printing = false;

    bool operator==(const MetricsKey& o) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual bool IsPrinting() const = 0;
    virtual MetricsKey GetMetricsKey() const = 0;

    void SetPen(const Pen& pen) { m_state.pen = pen; }
    void SetBrush(const Brush& brush) { m_state.brush = brush; }
    void SetFont(const Font& font) { m_state.font = font; }
    void SetTextColour(Colorref colour) { m_state.textColour = colour; }
    const Pen& GetPen() const { return m_state.pen; }
    const Brush& GetBrush() const { return m_state.brush; }
    const Font& GetFont() const { return m_state.font; }
    Colorref GetTextColour() const { return m_state.textColour; }

    // Pen, brush, font and text colour are kept on a stack: Restore brings back what the matching Save saw.
    void Save() { m_saved.push_back(m_state); }
    void Restore();

    // Outlines use the pen and fills the brush. Rectangles may be given with their corners in any order.
    virtual void DrawLine(wxPoint from, wxPoint to) = 0;
    virtual void DrawPolyline(const std::vector<wxPoint>& points) = 0;
    virtual void DrawRectangle(const Rect& rect) = 0;
    // The corners are quarters of an ellipse cornerWidth wide and cornerHeight high.
    virtual void DrawRoundedRectangle(const Rect& rect, int cornerWidth, int cornerHeight) = 0;
    virtual void DrawEllipse(const Rect& rect) = 0;
    // One line of text in the font and text colour with its top-left corner at (x, y); the background
    // shows through.
    virtual void DrawText(const wxString& text, int x, int y) = 0;
    // The picture scaled into the rectangle and standing upright in it, whichever way y runs.
    virtual void DrawPicture(const Picture& picture, const Rect& rect) = 0;
    // Width and height of one line of text in the font, in logical units.
    virtual wxSize GetTextExtent(const wxString& text) = 0;
    // Drawing outside the rectangle, and outside any clip already in force, is cut off until ResetClip,
    // which brings back the clip that was in force before.
    virtual void SetClipRect(const Rect& rect) = 0;
    virtual void ResetClip() = 0;

protected:
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        Colorref textColour = 0;
    };
    State m_state;

private:
    std::vector<State> m_saved;
};

// Saves the canvas's drawing objects for the scope.
class CanvasStateSaver {
public:
    explicit CanvasStateSaver(Canvas& canvas) : m_canvas(canvas) { canvas.Save(); }
    ~CanvasStateSaver() { m_canvas.Restore(); }
    CanvasStateSaver(const CanvasStateSaver&) = delete;
    CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

private:
    Canvas& m_canvas;
};

}  // namespace pf
