// Text is measured alike at every zoom and drawn as measured, scaled, also with the screen's font resolution
// off 96 dots per inch; the layouts are kept per font and context state and stay within their budget.
#include <algorithm>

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

// Room for the widest case at three times its size under a font resolution of 120 dots per inch.
const wxSize kSize(800, 200);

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

// wx's font for the canvas font at an integral scale, as a font of a pixel height is asked of wx.
wxFont FontAt(const pf::Font& font, int scale) {
    wxFontInfo info(wxSize(0, font.height * scale));
    info.Weight(font.weight).Italic(font.italic).Underlined(font.underline).FaceName(font.face);
    return wxFont(info);
}

wxImage DrawnByCanvas(const TextCase& c, int scale, wxPoint at) {
    wxBitmap bitmap(kSize.x, kSize.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        pf::WxCanvas canvas(dc, pf::CanvasMapping{254.0, 254.0, 100 * scale, wxPoint()});
        canvas.SetFont(c.font);
        canvas.SetTextColour(pf::Rgb(20, 40, 160));
        canvas.DrawText(wxString::FromUTF8(c.text), at.x, at.y);
    }
    return bitmap.ConvertToImage();
}

// The columns from the leftmost to the rightmost inked pixel; 0 when nothing was drawn.
int InkWidth(const wxImage& image) {
    int left = image.GetWidth(), right = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

wxSize MeasuredOnCanvas(const TextCase& c, int scale, const wxString& text) {
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    pf::WxCanvas canvas(dc, pf::CanvasMapping{254.0, 254.0, 100 * scale, wxPoint()});
    canvas.SetFont(c.font);
    const wxSize measured = canvas.GetTextExtent(text);
    // Measured again from the kept layout, after drawing it.
    canvas.DrawText(text, 0, 0);
    EXPECT_EQ(canvas.GetTextExtent(text), measured) << c.name << ", scale " << scale;
    return measured;
}

// Boxes are laid out from the extents once and drawn at any zoom: a text drawn larger must grow in step, or
// a name that fitted its box at one zoom reaches over the frame at another.
void ExpectDrawnAsMeasuredAtEveryZoom(const char* where) {
    for (const TextCase& c : kCases) {
        if (c.font.escapement != 0)
            continue;
        const wxSize measured = MeasuredOnCanvas(c, 1, wxString::FromUTF8(c.text));
        const int atOne = InkWidth(DrawnByCanvas(c, 1, {20, -40}));
        ASSERT_GT(atOne, 0) << where << ", " << c.name;
        EXPECT_LE(atOne, measured.x + 1) << where << ", " << c.name;
        for (const int scale : {2, 3}) {
            const double scaled = InkWidth(DrawnByCanvas(c, scale, {10, -20})) / static_cast<double>(scale);
            EXPECT_NEAR(scaled, atOne, 2.0) << where << ", " << c.name << ", scale " << scale;
        }
    }
}

TEST(TextLayouts, CanvasTextIsDrawnAsMeasuredAtEveryZoom) {
    testing_support::EnsureWxStarted();
    ExpectDrawnAsMeasuredAtEveryZoom("resolution as started");
    // The window's cairo context scales its fonts by the screen's font resolution from 96 dots per inch.
    GdkScreen* screen = gdk_screen_get_default();
    ASSERT_NE(screen, nullptr);
    const double resolution = gdk_screen_get_resolution(screen);
    gdk_screen_set_resolution(screen, 120);
    ExpectDrawnAsMeasuredAtEveryZoom("120 dpi");
    gdk_screen_set_resolution(screen, resolution);
}

TEST(TextLayouts, CanvasTextMeasuresAlikeAtEveryZoom) {
    testing_support::EnsureWxStarted();
    for (const TextCase& c : kCases) {
        const wxString text = wxString::FromUTF8(c.text);
        const wxSize atOne = MeasuredOnCanvas(c, 1, text);
        EXPECT_GT(atOne.x, 0) << c.name;
        EXPECT_GT(atOne.y, 0) << c.name;
        for (const int scale : {2, 3, 5})
            EXPECT_EQ(MeasuredOnCanvas(c, scale, text), atOne) << c.name << ", scale " << scale;
        // An empty text measures nothing.
        EXPECT_EQ(MeasuredOnCanvas(c, 1, wxString()), wxSize(0, 0)) << c.name;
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
