#pragma once
// A canvas that draws nothing and records every call with the drawing objects in effect, in logical units
// as given. Its text metrics are fixed, so measured layouts come out as exact numbers: every character is
// half the font height wide (truncated) and a line is the font height high.
#include <vector>

#include "platform/canvas/Canvas.h"

namespace pf {

struct CanvasOp {
    enum Kind { Line, Polyline, Rectangle, RoundedRectangle, Ellipse, Text, Picture, Clip, ResetClip };

    Kind kind = Line;
    std::vector<wxPoint> points;  // line and polyline; the text's top-left point
    Rect rect;                    // shapes, the picture's and the clip rectangle, as given
    wxSize corner;                // rounded rectangle
    wxSize pictureSize;           // the picture's own size in pixels
    wxString text;
    Pen pen;
    Brush brush;
    Font font;
    Colorref textColour = 0;
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(bool printing = false) : m_bPrinting(printing) {}

    bool IsPrinting() const override { return m_bPrinting; }
    MetricsKey GetMetricsKey() const override { return MetricsKey{0, 0, m_bPrinting}; }
    void SetPrinting(bool printing) { m_bPrinting = printing; }

    const std::vector<CanvasOp>& Ops() const { return m_ops; }
    std::vector<CanvasOp> OpsOf(CanvasOp::Kind kind) const;
    void Clear() { m_ops.clear(); }

    void DrawLine(wxPoint from, wxPoint to) override;
    void DrawPolyline(const std::vector<wxPoint>& points) override;
    void DrawRectangle(const Rect& rect) override;
    void DrawRoundedRectangle(const Rect& rect, int cornerWidth, int cornerHeight) override;
    void DrawEllipse(const Rect& rect) override;
    void DrawText(const wxString& text, int x, int y) override;
    void DrawPicture(const Picture& picture, const Rect& rect) override;
    wxSize GetTextExtent(const wxString& text) override;
    void SetClipRect(const Rect& rect) override;
    void ResetClip() override;

private:
    CanvasOp& Record(CanvasOp::Kind kind);

    bool m_bPrinting;
    std::vector<CanvasOp> m_ops;
};

}  // namespace pf
