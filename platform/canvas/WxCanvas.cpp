#include "platform/canvas/WxCanvas.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <gdk/gdk.h>
#include <pango/pangocairo.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/thread.h>

#include "platform/canvas/Picture.h"
#include "platform/canvas/TextLayouts.h"

namespace pf {
namespace {

// Dash, gap, dot, gap, dot, gap, in pen widths: the dash-dot-dot line of the Windows pen styles.
wxDash kDashDotDot[] = {9, 3, 3, 3, 3, 3};

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// The kept layouts are the main thread's, and made as the cairo graphics context makes its own.
cairo_t* LayoutContext(wxGraphicsContext* gc) {
    if (!gc || !wxIsMainThread() || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

// The factor wx 3.2's cairo context takes when it is made and scales every font by before laying text out.
float ContextFontScale() {
    GdkScreen* screen = gdk_screen_get_default();
    return screen ? static_cast<float>(gdk_screen_get_resolution(screen) / 96.0) : 1.0f;
}

// Glyph advances rounded to whole pixels (hinted metrics) make a text's width grow and shrink out of step
// with the zoom: a name measured to fit its box would reach over the frame at one zoom and leave a gap at
// another. Unhinted, a text drawn at any scale is the measured one scaled.
void UseUnhintedMetrics(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

wxFont FontOfHeight(const Font& font, double pixels);

// Where texts are measured: a surface of one logical unit a pixel, unhinted, so that a line's extent in
// logical units is the same at every zoom and on every device, the printer's included. The outlines are
// taken unhinted too: a hinted outline is shaped for the pixel grid of one size.
class ReferenceMeasure {
public:
    // Never destroyed: its fonts would outlive the toolkit at the program's end.
    static ReferenceMeasure& Get() {
        static ReferenceMeasure* shared = new ReferenceMeasure;
        return *shared;
    }

    wxSize Extent(const Font& font, const wxString& text) {
        if (text.empty())
            return wxSize(0, 0);
        PangoLayout* layout = TextLayouts::Shared().Find(m_cairo, FontOf(font), false, text);
        if (!layout)
            return wxSize(0, 0);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return wxSize((logical.width + PANGO_SCALE - 1) / PANGO_SCALE,
                      (logical.height + PANGO_SCALE - 1) / PANGO_SCALE);
    }

    // Points for each pixel of a line's height in the face, weight and slant of the font: what a font of a
    // height (the canvas's measure of a font) is made from.
    double PointsPerPixel(const Font& font) {
        for (const auto& [known, ratio] : m_ratios)
            if (known.face == font.face && known.weight == font.weight && known.italic == font.italic)
                return ratio;
        wxFontInfo info(100.0);
        info.Weight(font.weight).Italic(font.italic);
        if (!font.face.empty())
            info.FaceName(font.face);
        const wxFont probe(info);
        PangoLayout* layout = pango_cairo_create_layout(m_cairo);
        pango_layout_set_font_description(layout, probe.GetNativeFontInfo()->description);
        pango_layout_set_text(layout, "Ag", 2);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        const double height = static_cast<double>(logical.height) / PANGO_SCALE;
        const double ratio = height > 0 ? 100.0 / height : 0.75;
        if (m_ratios.size() >= 32)
            m_ratios.clear();
        m_ratios.emplace_back(font, ratio);
        return ratio;
    }

private:
    ReferenceMeasure()
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), m_cairo(cairo_create(m_surface)) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(m_cairo, options);
        cairo_font_options_destroy(options);
    }

    // The font as a canvas at one pixel a unit would make it, scaled as the window's context scales its own.
    // The screen's font resolution can change while the program runs, and the windows draw by the new one.
    const wxFont& FontOf(const Font& font) {
        const float scale = ContextFontScale();
        if (scale != m_fontScale) {
            m_fonts.clear();
            m_fontScale = scale;
        }
        for (const auto& [known, made] : m_fonts)
            if (known == font)
                return made;
        if (m_fonts.size() >= 32)
            m_fonts.clear();
        const wxFont made = FontOfHeight(font, font.height);
        m_fonts.emplace_back(font, scale != 1.0f ? made.Scaled(scale) : made);
        return m_fonts.back().second;
    }

    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
    std::vector<std::pair<Font, wxFont>> m_fonts;
    std::vector<std::pair<Font, double>> m_ratios;
    float m_fontScale = 1.0f;
};

// wx makes a font of a pixel height by trying whole point sizes until one fits, so a text would grow in
// steps, not with the zoom: at one zoom a tenth narrower than measured, at the next as wide. The point size
// is therefore taken in proportion to the height, from the height a point gives in the face. Off the main
// thread, where the measuring surface is not, wx's own way.
wxFont FontOfHeight(const Font& font, double pixels) {
    const bool proportional = wxIsMainThread();
    wxFontInfo info = proportional
                          ? wxFontInfo(std::max(0.1, pixels * ReferenceMeasure::Get().PointsPerPixel(font)))
                          : wxFontInfo(wxSize(0, std::max(1, Round(pixels))));
    info.Weight(font.weight).Italic(font.italic).Underlined(font.underline);
    if (!font.face.empty())
        info.FaceName(font.face);
    return wxFont(info);
}

}  // namespace

WxCanvas::WxCanvas(wxDC& dc, const CanvasMapping& mapping, bool printing)
    : m_dc(dc), m_gc(dc.GetGraphicsContext()), m_mapping(mapping), m_bPrinting(printing) {
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    m_cairo = LayoutContext(m_gc);
    if (m_cairo) {
        m_fontScale = ContextFontScale();
        UseUnhintedMetrics(m_cairo);
    }
}

MetricsKey WxCanvas::GetMetricsKey() const {
    if (wxIsMainThread())
        return MetricsKey{-1, -1, false};
    return MetricsKey{m_mapping.ScaleX(), m_mapping.ScaleY(), m_bPrinting};
}

WxCanvas::WxCanvas(std::unique_ptr<wxDC> dc, const CanvasMapping& mapping, bool printing)
    : WxCanvas(*dc, mapping, printing) {
    m_owned = std::move(dc);
}

WxCanvas::~WxCanvas() {
    while (!m_clips.empty())
        ResetClip();
}

wxPoint WxCanvas::ToDevice(wxPoint logical) const {
    return wxPoint(Round((logical.x - m_mapping.origin.x) * m_mapping.ScaleX()),
                   Round((m_mapping.origin.y - logical.y) * m_mapping.ScaleY()));
}

wxRect WxCanvas::DeviceRect(const Rect& rect) const {
    const Rect r = rect.YUp();
    const wxPoint topLeft = ToDevice(wxPoint(r.left, r.top));
    const wxPoint bottomRight = ToDevice(wxPoint(r.right, r.bottom));
    return wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
}

void WxCanvas::ApplyPen() {
    if (m_bPenApplied && m_appliedPen == m_state.pen)
        return;
    const Pen& pen = m_state.pen;
    if (pen.style == PenStyle::None) {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
    } else {
        const int width = std::max(1, Round(pen.width * m_mapping.ScaleX()));
        wxPen wx(ToColour(pen.colour), width, wxPENSTYLE_SOLID);
        if (pen.style == PenStyle::Dot) {
            wx.SetStyle(wxPENSTYLE_DOT);
        } else if (pen.style == PenStyle::DashDotDot) {
            wx.SetStyle(wxPENSTYLE_USER_DASH);
            wx.SetDashes(static_cast<int>(std::size(kDashDotDot)), kDashDotDot);
        }
        m_dc.SetPen(wx);
    }
    m_appliedPen = pen;
    m_bPenApplied = true;
}

void WxCanvas::ApplyBrush() {
    if (m_bBrushApplied && m_appliedBrush == m_state.brush)
        return;
    if (m_state.brush.hollow)
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    else
        m_dc.SetBrush(wxBrush(ToColour(m_state.brush.colour)));
    m_appliedBrush = m_state.brush;
    m_bBrushApplied = true;
}

wxFont WxCanvas::MakeFont() const {
    return FontOfHeight(m_state.font, m_state.font.height * m_mapping.ScaleY());
}

void WxCanvas::ApplyFont() {
    const bool same =
        m_bFontApplied && m_appliedFont == m_state.font && m_appliedTextColour == m_state.textColour;
    if (same)
        return;
    if (m_cairo) {
        // The colour is the cairo context's source, set for each text drawn.
        auto found = std::find_if(m_laidOutFonts.begin(), m_laidOutFonts.end(),
                                  [this](const LaidOutFont& f) { return f.font == m_state.font; });
        if (found == m_laidOutFonts.end()) {
            if (m_laidOutFonts.size() >= 16)
                m_laidOutFonts.clear();
            const wxFont made = MakeFont();
            m_laidOutFonts.push_back(
                LaidOutFont{m_state.font, m_fontScale != 1.0f ? made.Scaled(m_fontScale) : made});
            found = m_laidOutFonts.end() - 1;
        }
        m_nLaidOutFont = static_cast<size_t>(found - m_laidOutFonts.begin());
    } else if (m_gc) {
        auto found = std::find_if(m_contextFonts.begin(), m_contextFonts.end(), [this](const ContextFont& f) {
            return f.font == m_state.font && f.colour == m_state.textColour;
        });
        if (found == m_contextFonts.end()) {
            if (m_contextFonts.size() >= 16)
                m_contextFonts.clear();
            m_contextFonts.push_back(ContextFont{m_state.font, m_state.textColour,
                                                 m_gc->CreateFont(MakeFont(), ToColour(m_state.textColour))});
            found = m_contextFonts.end() - 1;
        }
        m_gc->SetFont(found->made);
    } else {
        m_dc.SetTextForeground(ToColour(m_state.textColour));
        if (!m_bFontApplied || !(m_appliedFont == m_state.font))
            m_dc.SetFont(MakeFont());
    }
    m_appliedFont = m_state.font;
    m_appliedTextColour = m_state.textColour;
    m_bFontApplied = true;
}

void WxCanvas::DrawLine(wxPoint from, wxPoint to) {
    ApplyPen();
    m_dc.DrawLine(ToDevice(from), ToDevice(to));
}

void WxCanvas::DrawPolyline(const std::vector<wxPoint>& points) {
    if (points.size() < 2)
        return;
    ApplyPen();
    std::vector<wxPoint> device;
    device.reserve(points.size());
    for (const wxPoint& p : points)
        device.push_back(ToDevice(p));
    m_dc.DrawLines(static_cast<int>(device.size()), device.data());
}

void WxCanvas::DrawRectangle(const Rect& rect) {
    ApplyPen();
    ApplyBrush();
    m_dc.DrawRectangle(DeviceRect(rect));
}

void WxCanvas::DrawRoundedRectangle(const Rect& rect, int cornerWidth, int cornerHeight) {
    ApplyPen();
    ApplyBrush();
    const double radius = std::min(cornerWidth * m_mapping.ScaleX(), cornerHeight * m_mapping.ScaleY()) / 2.0;
    m_dc.DrawRoundedRectangle(DeviceRect(rect), radius);
}

void WxCanvas::DrawEllipse(const Rect& rect) {
    ApplyPen();
    ApplyBrush();
    m_dc.DrawEllipse(DeviceRect(rect));
}

void WxCanvas::DrawText(const wxString& text, int x, int y) {
    ApplyFont();
    const wxPoint at = ToDevice(wxPoint(x, y));
    const double angle = m_state.font.escapement / 10.0;
    if (m_cairo) {
        DrawLaidOut(text, at, angle);
    } else if (m_gc) {
        if (angle != 0)
            m_gc->DrawText(text, at.x, at.y, wxDegToRad(angle));
        else
            m_gc->DrawText(text, at.x, at.y);
    } else if (angle != 0) {
        m_dc.DrawRotatedText(text, at, angle);
    } else {
        m_dc.DrawText(text, at);
    }
}

void WxCanvas::DrawLaidOut(const wxString& text, wxPoint at, double angle) {
    // As the cairo graphics context draws text: turned text by turning the context around the point and back
    // again, nothing for an empty text, and the layout's top-left corner at the current point in the font's
    // colour as the source.
    const double turn = wxDegToRad(angle);
    if (angle != 0) {
        cairo_translate(m_cairo, at.x, at.y);
        cairo_rotate(m_cairo, -turn);
    }
    PangoLayout* layout =
        text.empty() ? nullptr
                     : TextLayouts::Shared().Find(m_cairo, m_laidOutFonts[m_nLaidOutFont].made, true, text);
    if (layout) {
        const wxColour colour = ToColour(m_appliedTextColour);
        cairo_set_source_rgba(m_cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                              colour.Alpha() / 255.0);
        if (angle != 0)
            cairo_move_to(m_cairo, 0, 0);
        else
            cairo_move_to(m_cairo, at.x, at.y);
        pango_cairo_show_layout(m_cairo, layout);
    }
    if (angle != 0) {
        cairo_rotate(m_cairo, turn);
        cairo_translate(m_cairo, -at.x, -at.y);
    }
}

void WxCanvas::DrawPicture(const Picture& picture, const Rect& rect) {
    // The device rectangle is taken from the y-up form, so its top-left is the picture's top-left on every
    // DC and the bitmap, drawn downward from there, is never mirrored.
    const wxRect device = DeviceRect(rect);
    if (device.width <= 0 || device.height <= 0 || !picture.IsOk())
        return;
    m_dc.DrawBitmap(picture.GetScaledBitmap(device.GetSize()), device.GetTopLeft(), true);
}

wxSize WxCanvas::GetTextExtent(const wxString& text) {
    if (wxIsMainThread())
        return ReferenceMeasure::Get().Extent(m_state.font, text);
    return DeviceTextExtent(text);
}

wxSize WxCanvas::DeviceTextExtent(const wxString& text) {
    ApplyFont();
    double w = 0, h = 0;
    if (m_cairo) {
        // An empty text measures nothing, as the context measures it.
        PangoLayout* layout = text.empty() ? nullptr
                                           : TextLayouts::Shared().Find(
                                                 m_cairo, m_laidOutFonts[m_nLaidOutFont].made, false, text);
        if (layout) {
            int iw = 0, ih = 0;
            pango_layout_get_pixel_size(layout, &iw, &ih);
            w = iw;
            h = ih;
        }
    } else if (m_gc) {
        m_gc->GetTextExtent(text, &w, &h);
    } else {
        wxCoord iw = 0, ih = 0;
        m_dc.GetTextExtent(text, &iw, &ih);
        w = iw;
        h = ih;
    }
    return wxSize(Round(w / m_mapping.ScaleX()), Round(h / m_mapping.ScaleY()));
}

void WxCanvas::SetClipRect(const Rect& rect) {
    wxRect device = DeviceRect(rect);
    if (!m_clips.empty())
        device = device.Intersect(m_clips.back());
    m_clips.push_back(device);
    if (!m_gc) {
        m_dc.DestroyClippingRegion();
        m_dc.SetClippingRegion(device);
        return;
    }
    // A wxGCDC made over a context of its own (the PDF print path) knows no size, and its
    // DestroyClippingRegion clips to that size: nothing would show again. The context's own clip, saved with
    // its state, cuts any clip in force and whatever clip the DC came with.
    m_gc->PushState();
    m_gc->Clip(device.x, device.y, device.width, device.height);
}

void WxCanvas::ResetClip() {
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    if (m_gc) {
        m_gc->PopState();
        return;
    }
    m_dc.DestroyClippingRegion();
    if (!m_clips.empty())
        m_dc.SetClippingRegion(m_clips.back());
}

}  // namespace pf
