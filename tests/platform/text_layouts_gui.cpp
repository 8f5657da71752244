// Text drawn and measured through the kept layouts is what wx's own cairo context draws and measures, on the
// first drawing and from the kept layout, under another zoom, turned, and with the screen's font resolution
// off 96 dots per inch; the layouts are kept per font and context state and stay within their budget.
#include <cairo.h>
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "platform/canvas/TextLayouts.h"
#include "platform/canvas/WxCanvas.h"
#include "tests/common/TestSupport.h"

namespace {

const wxSize kSize(360, 360);

struct TextCase {
    const char* name;
    pf::Font font;
    const char* text;
};

// Texts as the boxes draw them: several words, non-ASCII letters, a call name underlined, turned text.
const TextCase kCases[] = {
    {"plain", pf::Font{"Sans", 16}, "Anna Maria Lindqvist"},
    {"bold italic", pf::Font{"Serif", 20, 700, true}, "Björkman \xE2\x80\xA0 1780"},
    {"underlined with blanks", pf::Font{"Sans", 18, 400, false, true}, " Lasse "},
    {"turned upward", pf::Font{"Sans", 18, 400, false, false, 900}, "Nieminen"},
    {"turned and underlined", pf::Font{"Sans", 14, 400, false, true, 450}, "af Forselles"},
};

// wx's font for the canvas font at an integral scale, as the canvas asks for it.
wxFont FontAt(const pf::Font& font, int scale) {
    wxFontInfo info(wxSize(0, font.height * scale));
    info.Weight(font.weight).Italic(font.italic).Underlined(font.underline).FaceName(font.face);
    return wxFont(info);
}

// The text drawn at each of the points by wx's graphics context itself, in the canvas's colour.
wxImage DrawnByWx(const TextCase& c, int scale, const std::vector<wxPoint>& points) {
    wxBitmap bitmap(kSize.x, kSize.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        gc->SetFont(gc->CreateFont(FontAt(c.font, scale), pf::ToColour(pf::Rgb(20, 40, 160))));
        const wxString text = wxString::FromUTF8(c.text);
        for (const wxPoint& p : points) {
            if (c.font.escapement != 0)
                gc->DrawText(text, p.x * scale, -p.y * scale, wxDegToRad(c.font.escapement / 10.0));
            else
                gc->DrawText(text, p.x * scale, -p.y * scale);
        }
    }
    return bitmap.ConvertToImage();
}

wxImage DrawnByCanvas(const TextCase& c, int scale, const std::vector<wxPoint>& points) {
    wxBitmap bitmap(kSize.x, kSize.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        pf::WxCanvas canvas(dc, pf::CanvasMapping{254.0, 254.0, 100 * scale, wxPoint()});
        canvas.SetFont(c.font);
        canvas.SetTextColour(pf::Rgb(20, 40, 160));
        for (const wxPoint& p : points)
            canvas.DrawText(wxString::FromUTF8(c.text), p.x, p.y);
    }
    return bitmap.ConvertToImage();
}

// How many pixels differ, and whether any is not white (so that an empty drawing does not pass).
std::pair<int, bool> Compare(const wxImage& a, const wxImage& b) {
    int differing = 0;
    bool ink = false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                ++differing;
            if (a.GetRed(x, y) < 200)
                ink = true;
        }
    return {differing, ink};
}

void ExpectDrawnAsWxDraws(const char* where) {
    // The same text three times on one canvas: laid out by the first, the others from the kept layout (and
    // turned text at the same angle elsewhere). The second zoom lays every text out again.
    const std::vector<wxPoint> points{{20, -40}, {20, -150}, {100, -260}};
    for (const TextCase& c : kCases)
        for (const int scale : {1, 2}) {
            const std::vector<wxPoint> at = scale == 1 ? points : std::vector<wxPoint>{{10, -20}, {40, -90}};
            const auto [differing, ink] = Compare(DrawnByCanvas(c, scale, at), DrawnByWx(c, scale, at));
            EXPECT_EQ(differing, 0) << where << ", " << c.name << ", scale " << scale;
            EXPECT_TRUE(ink) << where << ", " << c.name << ", scale " << scale;
        }
}

TEST(TextLayouts, CanvasTextIsDrawnAsWxDrawsIt) {
    testing_support::EnsureWxStarted();
    ExpectDrawnAsWxDraws("resolution as started");
    // wx's cairo context scales its fonts by the screen's font resolution from 96 dots per inch.
    GdkScreen* screen = gdk_screen_get_default();
    ASSERT_NE(screen, nullptr);
    const double resolution = gdk_screen_get_resolution(screen);
    gdk_screen_set_resolution(screen, 120);
    ExpectDrawnAsWxDraws("120 dpi");
    gdk_screen_set_resolution(screen, resolution);
}

TEST(TextLayouts, CanvasTextIsMeasuredAsWxMeasuresIt) {
    testing_support::EnsureWxStarted();
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    for (const int scale : {1, 3})
        for (const TextCase& c : kCases) {
            pf::WxCanvas canvas(dc, pf::CanvasMapping{254.0, 254.0, 100 * scale, wxPoint()});
            canvas.SetFont(c.font);
            gc->SetFont(gc->CreateFont(FontAt(c.font, scale), *wxBLACK));
            // An empty text measures nothing.
            for (const wxString& text : {wxString::FromUTF8(c.text), wxString()}) {
                double w = 0, h = 0;
                gc->GetTextExtent(text, &w, &h);
                const wxSize expected(std::lround(w / scale), std::lround(h / scale));
                EXPECT_EQ(canvas.GetTextExtent(text), expected) << c.name << ", scale " << scale;
                // Measured again from the kept layout, after drawing it.
                canvas.DrawText(text, 0, 0);
                EXPECT_EQ(canvas.GetTextExtent(text), expected) << c.name << ", scale " << scale;
            }
        }
}

TEST(TextLayouts, LayoutsAreKeptPerFontAndContextStateWithinTheirBudget) {
    testing_support::EnsureWxStarted();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 50);
    cairo_t* cr = cairo_create(surface);
    const wxFont font = FontAt(pf::Font{"Sans", 12}, 1);
    const wxFont larger = FontAt(pf::Font{"Sans", 13}, 1);
    const wxFont underlined = FontAt(pf::Font{"Sans", 12, 400, false, true}, 1);
    {
        pf::TextLayouts layouts(1 << 20);
        PangoLayout* first = layouts.Find(cr, font, true, "Per Holm");
        EXPECT_EQ(layouts.Find(cr, font, false, "Per Holm"), first);
        // Moving the context does not change a layout; scaling or turning it does.
        cairo_translate(cr, 17, 5);
        EXPECT_EQ(layouts.Find(cr, font, true, "Per Holm"), first);
        cairo_scale(cr, 2, 2);
        EXPECT_NE(layouts.Find(cr, font, true, "Per Holm"), first);
        cairo_identity_matrix(cr);
        cairo_rotate(cr, 0.5);
        EXPECT_NE(layouts.Find(cr, font, true, "Per Holm"), first);
        cairo_identity_matrix(cr);
        EXPECT_EQ(layouts.Find(cr, font, true, "Per Holm"), first);
        EXPECT_NE(layouts.Find(cr, larger, true, "Per Holm"), first);
        // An underlined font measures as the plain one does, but draws with its own attributes.
        EXPECT_EQ(layouts.Find(cr, underlined, false, "Per Holm"), first);
        EXPECT_NE(layouts.Find(cr, underlined, true, "Per Holm"), first);
        EXPECT_EQ(layouts.Count(), 5u);
    }
    {
        // Room for a few dozen lines: the least recently used go, the recently used stay.
        pf::TextLayouts layouts(64 * 1024);
        PangoLayout* kept = layouts.Find(cr, font, true, "Eva Ek");
        for (int i = 0; i < 1000; ++i) {
            layouts.Find(cr, font, true,
                         wxString::Format("* %02d.%02d.%d Borga", 1 + i % 28, 1 + i % 12, 1700 + i));
            EXPECT_EQ(layouts.Find(cr, font, true, "Eva Ek"), kept);
            EXPECT_LE(layouts.Bytes(), 64u * 1024);
        }
        EXPECT_GT(layouts.Count(), 10u);
        EXPECT_LT(layouts.Count(), 100u);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
