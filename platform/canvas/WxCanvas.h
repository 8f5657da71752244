#pragma once
// The canvas over a wxDC. The DC is used in device pixels, untouched: the canvas turns logical units into
// device coordinates itself, y included (device y = (origin y - y) x scale). wx's own turned axis
// (SetAxisOrientation) is not used because a wxGCDC over a cairo surface, the PDF print path, draws text
// upside down under it while window and memory DCs do not; this way one rule serves every DC.
#include <memory>
#include <vector>
#include <wx/graphics.h>

#include "platform/canvas/Canvas.h"

class wxDC;
typedef struct _cairo cairo_t;

namespace pf {

// Device units per logical unit = dots per inch x zoom / 25400 (a logical unit is 0.1 mm at zoom 100).
struct CanvasMapping {
    double dpiX = 96.0;
    double dpiY = 96.0;
    int zoom = 100;
    wxPoint origin;  // the logical point drawn at the device's (0, 0)

    double ScaleX() const { return dpiX * zoom / 25400.0; }
    double ScaleY() const { return dpiY * zoom / 25400.0; }
    // One logical unit per device pixel, y still upward: logical y = -device y from the origin.
    static CanvasMapping Pixels() { return CanvasMapping{254.0, 254.0, 100, wxPoint()}; }
};

class WxCanvas : public Canvas {
public:
    // The DC must outlive the canvas.
    WxCanvas(wxDC& dc, const CanvasMapping& mapping, bool printing = false);
    // The canvas keeps the DC (a client DC made for measuring).
    WxCanvas(std::unique_ptr<wxDC> dc, const CanvasMapping& mapping, bool printing = false);
    ~WxCanvas() override;

    bool IsPrinting() const override { return m_bPrinting; }
    // On the main thread every canvas measures alike, whatever its zoom or device.
    MetricsKey GetMetricsKey() const override;
    const CanvasMapping& GetMapping() const { return m_mapping; }
    wxPoint ToDevice(wxPoint logical) const;

    void DrawLine(wxPoint from, wxPoint to) override;
    void DrawPolyline(const std::vector<wxPoint>& points) override;
    void DrawRectangle(const Rect& rect) override;
    void DrawRoundedRectangle(const Rect& rect, int cornerWidth, int cornerHeight) override;
    void DrawEllipse(const Rect& rect) override;
    void DrawText(const wxString& text, int x, int y) override;
    void DrawPicture(const Picture& picture, const Rect& rect) override;
    // Measured as if at a fixed resolution, not the DC's: a layout made from the extents holds at every zoom
    // and on the printer.
    wxSize GetTextExtent(const wxString& text) override;
    void SetClipRect(const Rect& rect) override;
    void ResetClip() override;

private:
    wxRect DeviceRect(const Rect& rect) const;
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    wxFont MakeFont() const;
    // The extent on the DC itself, at its scale: off the main thread, where the shared layouts are not.
    wxSize DeviceTextExtent(const wxString& text);
    void DrawLaidOut(const wxString& text, wxPoint at, double angle);

    std::unique_ptr<wxDC> m_owned;
    wxDC& m_dc;
    // The DC's graphics context, through which text is drawn and measured when there is one (every DC on
    // GTK 3) and its cairo context is not used for it: a wxGCDC measures each drawn text a second time for a
    // bounding box nobody reads, and makes its font anew whenever the font changes.
    wxGraphicsContext* m_gc;
    CanvasMapping m_mapping;
    bool m_bPrinting;
    // The clips in force, the innermost last, each already cut by the ones before (device units); on the
    // graphics context each is also a state pushed.
    std::vector<wxRect> m_clips;
    // What the DC holds, so an unchanged object is not made again for every call.
    bool m_bPenApplied = false, m_bBrushApplied = false, m_bFontApplied = false;
    Pen m_appliedPen;
    Brush m_appliedBrush;
    Font m_appliedFont;
    Colorref m_appliedTextColour = 0;
    // The context's fonts made so far, with their text colours, for a box that switches between its plain
    // and underlined font.
    struct ContextFont {
        Font font;
        Colorref colour;
        wxGraphicsFont made;
    };
    std::vector<ContextFont> m_contextFonts;
    // The context's cairo context when text is drawn and measured through the shared kept layouts
    // (TextLayouts) instead of the graphics context, which lays every text out anew: on the main thread over
    // cairo. Null otherwise.
    cairo_t* m_cairo = nullptr;
    // wx's cairo context scales its fonts by the screen's font resolution against 96 dots per inch.
    float m_fontScale = 1.0f;
    // The fonts laid out so far, made and scaled as the context would; m_nLaidOutFont is the one applied.
    struct LaidOutFont {
        Font font;
        wxFont made;
    };
    std::vector<LaidOutFont> m_laidOutFonts;
    size_t m_nLaidOutFont = 0;
};

}  // namespace pf
