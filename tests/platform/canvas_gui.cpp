// The wx canvas on real DCs: its scale and y turn land shapes on the expected pixels, thin pens still show,
// and text and pictures stand upright on a memory DC and on a wxGCDC over a cairo surface (the PDF print
// path), which draws text upside down under wx's own turned axis.
#include <gtest/gtest.h>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "platform/canvas/Picture.h"
#include "platform/canvas/WxCanvas.h"
#include "tests/common/CanvasSurfaces.h"
#include "tests/common/TestSupport.h"

namespace {

const int kSize = 300;

// Dark-pixel test of a drawing: true where a pixel is darker than mid grey.
using Darkness = std::function<bool(int x, int y)>;

Darkness DarknessOf(wxImage image) {
    auto shared = std::make_shared<wxImage>(std::move(image));
    return [shared](int x, int y) { return testing_support::Dark(*shared, x, y); };
}

// Draws on a white memory bitmap and returns its darkness.
Darkness OnMemoryDc(const std::function<void(pf::Canvas&)>& draw, const pf::CanvasMapping& mapping) {
    return DarknessOf(testing_support::OnMemoryDc(wxSize(kSize, kSize), draw, mapping));
}

// Draws through a wxGCDC over a cairo image surface and returns its darkness.
Darkness OnCairoSurface(const std::function<void(pf::Canvas&)>& draw, const pf::CanvasMapping& mapping) {
    return DarknessOf(testing_support::OnCairoSurface(wxSize(kSize, kSize), draw, mapping));
}

TEST(WxCanvas, ScaleAndTurnedAxisPlaceShapes) {
    testing_support::EnsureWxStarted();
    const pf::Rect inch{0, 0, 254, -254};  // one inch square below and right of the origin
    const struct {
        const char* name;
        pf::CanvasMapping mapping;
        wxPoint inside, outside;
    } cases[] = {
        {"96 dpi", pf::CanvasMapping{96, 96, 100, wxPoint(0, 0)}, {94, 94}, {99, 99}},
        {"zoom 200", pf::CanvasMapping{96, 96, 200, wxPoint(0, 0)}, {190, 190}, {195, 195}},
        {"origin above and left", pf::CanvasMapping{96, 96, 100, wxPoint(-254, 254)}, {190, 190}, {94, 94}},
        {"pixels", pf::CanvasMapping::Pixels(), {250, 250}, {258, 258}},
    };
    for (const auto& c : cases) {
        const auto draw = [&](pf::Canvas& canvas) {
            canvas.SetPen(pf::Pen{pf::PenStyle::None});
            canvas.SetBrush(pf::Brush{false, 0});
            canvas.DrawRectangle(inch);
        };
        for (const auto& dark : {OnMemoryDc(draw, c.mapping), OnCairoSurface(draw, c.mapping)}) {
            EXPECT_FALSE(dark(c.outside.x, c.outside.y)) << c.name;
            EXPECT_TRUE(dark(c.inside.x, c.inside.y)) << c.name;
        }
    }
}

TEST(WxCanvas, ThinPensStillDrawAPixel) {
    testing_support::EnsureWxStarted();
    // Width 1 is 0.04 pixels at 96 dpi.
    const auto dark = OnMemoryDc(
        [](pf::Canvas& canvas) {
            canvas.SetPen(pf::Pen{pf::PenStyle::Solid, 1, 0});
            canvas.DrawLine({0, -254}, {600, -254});
        },
        pf::CanvasMapping{});
    EXPECT_TRUE(dark(50, 96) || dark(50, 95) || dark(50, 97));
}

TEST(WxCanvas, TextStandsUprightOnMemoryAndCairoDcs) {
    testing_support::EnsureWxStarted();
    const auto draw = [](pf::Canvas& canvas) {
        canvas.SetFont(pf::Font{"Sans", 300, 700});
        canvas.SetTextColour(0);
        canvas.DrawText("Tg", 40, -40);
    };
    const wxRect all(0, 0, kSize, kSize);
    testing_support::ExpectUprightTg(testing_support::OnMemoryDc(all.GetSize(), draw), all, "memory DC");
    testing_support::ExpectUprightTg(testing_support::OnCairoSurface(all.GetSize(), draw), all,
                                     "wxGCDC over cairo");
}

TEST(WxCanvas, ClippedDrawingStaysInsideItsRectangleAndEndsWithIt) {
    testing_support::EnsureWxStarted();
    // A bar across the whole square drawn clipped to its middle third, then two more below it unclipped.
    const auto draw = [](pf::Canvas& canvas) {
        canvas.SetPen(pf::Pen{pf::PenStyle::None});
        canvas.SetBrush(pf::Brush{false, 0});
        canvas.SetClipRect(pf::Rect{254, -100, 508, -300});
        canvas.DrawRectangle(pf::Rect{0, -100, 792, -300});
        canvas.ResetClip();
        canvas.DrawRectangle(pf::Rect{0, -400, 792, -780});
        // Clips nest: inside the left two thirds, a clip of the right two thirds leaves the middle third;
        // its end brings back the outer clip, not none.
        canvas.SetClipRect(pf::Rect{0, -400, 508, -780});
        canvas.SetClipRect(pf::Rect{254, -400, 792, -600});
        canvas.SetBrush(pf::Brush{false, pf::Rgb(255, 255, 255)});
        canvas.DrawRectangle(pf::Rect{0, -400, 792, -600});
        canvas.ResetClip();
        canvas.DrawRectangle(pf::Rect{0, -650, 792, -780});
        canvas.ResetClip();
    };
    const struct {
        const char* name;
        Darkness dark;
    } surfaces[] = {{"memory DC", OnMemoryDc(draw, pf::CanvasMapping{})},
                    {"wxGCDC over cairo", OnCairoSurface(draw, pf::CanvasMapping{})}};
    for (const auto& s : surfaces) {
        EXPECT_TRUE(s.dark(150, 75)) << s.name;
        EXPECT_FALSE(s.dark(50, 75)) << s.name;
        EXPECT_FALSE(s.dark(250, 75)) << s.name;
        // Both clips: only the middle third is whitened.
        EXPECT_TRUE(s.dark(50, 190)) << s.name;
        EXPECT_FALSE(s.dark(150, 190)) << s.name;
        EXPECT_TRUE(s.dark(250, 190)) << s.name;
        // The outer clip again: the left two thirds.
        EXPECT_FALSE(s.dark(50, 270)) << s.name;
        EXPECT_FALSE(s.dark(150, 270)) << s.name;
        EXPECT_TRUE(s.dark(250, 270)) << s.name;
    }
}

TEST(WxCanvas, PicturesAreScaledIntoTheirRectangleUpright) {
    testing_support::EnsureWxStarted();
    // A picture dark in its upper half; written to a file and read back as a tree's pictures are.
    wxImage image(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const unsigned char v = y < 5 ? 0 : 255;
            image.SetRGB(x, y, v, v, v);
        }
    testing_support::TempHome home;
    const wxString path = home.File("half.png");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    pf::Picture picture;
    ASSERT_TRUE(picture.Load(path));
    EXPECT_EQ(picture.GetPixelSize(), wxSize(20, 10));

    // Two inches wide and one high: 192 x 96 pixels from (0, 0), the corners given in either order.
    const auto draw = [&](pf::Canvas& canvas) { canvas.DrawPicture(picture, pf::Rect{0, -254, 508, 0}); };
    for (const auto& dark :
         {OnMemoryDc(draw, pf::CanvasMapping{}), OnCairoSurface(draw, pf::CanvasMapping{})}) {
        EXPECT_TRUE(dark(10, 10));
        EXPECT_TRUE(dark(180, 40));
        EXPECT_FALSE(dark(10, 60));
        EXPECT_FALSE(dark(180, 90));
        EXPECT_FALSE(dark(200, 10));
        EXPECT_FALSE(dark(10, 100));
    }

    pf::Picture damaged;
    EXPECT_FALSE(damaged.Load(home.File("missing.png")));
    EXPECT_FALSE(damaged.IsOk());
    EXPECT_EQ(damaged.GetPixelSize(), wxSize(0, 0));
}

TEST(WxCanvas, TextKeepsItsColourWhenFontsAndColoursAlternate) {
    testing_support::EnsureWxStarted();
    wxBitmap bitmap(kSize, kSize, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        pf::WxCanvas canvas(dc, pf::CanvasMapping::Pixels());
        const pf::Font plain{"Sans", 40, 700};
        pf::Font underlined = plain;
        underlined.underline = true;
        // Row by row: red plain, blue plain, red underlined, red plain again.
        const struct {
            pf::Font font;
            pf::Colorref colour;
        } rows[] = {{plain, pf::Rgb(255, 0, 0)},
                    {plain, pf::Rgb(0, 0, 255)},
                    {underlined, pf::Rgb(255, 0, 0)},
                    {plain, pf::Rgb(255, 0, 0)}};
        for (int i = 0; i < 4; ++i) {
            canvas.SetFont(rows[i].font);
            canvas.SetTextColour(rows[i].colour);
            canvas.DrawText("MMMM", 10, -10 - 60 * i);
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto inkOf = [&](int row) {
        int red = 0, blue = 0;
        for (int y = 10 + 60 * row; y < 60 + 60 * row; ++y)
            for (int x = 0; x < kSize; ++x) {
                red += image.GetRed(x, y) > 180 && image.GetBlue(x, y) < 80 ? 1 : 0;
                blue += image.GetBlue(x, y) > 180 && image.GetRed(x, y) < 80 ? 1 : 0;
            }
        return std::pair{red, blue};
    };
    for (const int row : {0, 2, 3}) {
        EXPECT_GT(inkOf(row).first, 50) << row;
        EXPECT_EQ(inkOf(row).second, 0) << row;
    }
    EXPECT_EQ(inkOf(1).first, 0);
    EXPECT_GT(inkOf(1).second, 50);
}

TEST(WxCanvas, TextExtentIsInLogicalUnits) {
    testing_support::EnsureWxStarted();
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    pf::WxCanvas atOne(dc, pf::CanvasMapping{96, 96, 100, wxPoint()});
    pf::WxCanvas atTwo(dc, pf::CanvasMapping{96, 96, 200, wxPoint()});
    const pf::Font font{"Sans", 100};
    atOne.SetFont(font);
    atTwo.SetFont(font);
    const wxSize one = atOne.GetTextExtent("Modelltext");
    const wxSize two = atTwo.GetTextExtent("Modelltext");
    EXPECT_GT(one.x, 200);
    // Measured at twice the pixels, the same text keeps nearly the same logical size.
    EXPECT_NEAR(two.x, one.x, one.x / 10);
    EXPECT_NEAR(two.y, one.y, one.y / 10 + 3);
}

}  // namespace
