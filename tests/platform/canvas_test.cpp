// The canvas's geometry without a display: y-up rectangles, the point-font rule, the saved drawing objects
// and the recording canvas's fixed metrics.
#include <gtest/gtest.h>

#include "platform/canvas/RecordingCanvas.h"

namespace {

// Rectangles are written left, top, right, bottom with y growing upwards, so in normal order top
// is the larger number. YUp() swaps a pair that is the wrong way round: {10, -20, -5, 30} becomes
// {-5, 30, 10, -20}.
TEST(Canvas, Rectangles) {
    const pf::Rect upsideDown{10, -20, -5, 30};
    EXPECT_EQ(upsideDown.YUp(), (pf::Rect{-5, 30, 10, -20}));
    EXPECT_EQ((pf::Rect{0, 10, 10, 0}.Inflated(1)), (pf::Rect{-1, 11, 11, -1}));

    // Touches() counts a shared corner and takes the null rectangle as the point (0, 0), which is
    // a corner of the first box but lies off the line at x = 500. Union() leaves the null
    // rectangle out instead, so the line does not grow towards the origin.
    const struct {
        pf::Rect a, b;
        pf::Rect joined;
        bool touches;
    } cases[] = {
        {{0, 10, 10, 0}, {5, 20, 20, 5}, {0, 20, 20, 0}, true},
        {{0, 10, 10, 0}, {10, 0, 20, -10}, {0, 10, 20, -10}, true},  // corners meet
        {{0, 10, 10, 0}, {11, 10, 20, 0}, {0, 10, 20, 0}, false},
        {{0, 10, 10, 0}, {}, {0, 10, 10, 0}, true},                 // the null rectangle adds nothing
        {{500, 1000, 500, 800}, {}, {500, 1000, 500, 800}, false},  // a line is kept though it has no width
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Union(c.b), c.joined);
        EXPECT_EQ(c.b.Union(c.a), c.joined);
        EXPECT_EQ(c.a.Touches(c.b), c.touches);
    }
    EXPECT_EQ(pf::Rect::Bounding({{500, 1000}, {500, 975}, {500, 825}, {500, 800}}),
              (pf::Rect{500, 1000, 500, 800}));
}

TEST(Canvas, PointFontsAreMeasuredAgainstA96DotScreenAndTruncated) {
    // Tenths of a point times 96 / 720, cut and not rounded: 254 gives 33.87 and so 33, 140 gives
    // 18.67 and so 18.
    const struct { int tenths, height; } cases[] = {{254, 33}, {100, 13}, {140, 18}, {1000, 133}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pf::PointFontHeight(c.tenths), c.height) << c.tenths;
}

TEST(Canvas, SaveAndRestoreNest) {
    pf::RecordingCanvas canvas;
    const pf::Pen red{pf::PenStyle::Solid, 3, pf::Rgb(255, 0, 0)};
    const pf::Pen dotted{pf::PenStyle::Dot, 0, 0};
    canvas.SetPen(red);
    canvas.SetTextColour(pf::Rgb(0, 0, 255));
    {
        // The outer saver takes the red pen, the untouched brush and the blue text colour; its end
        // must bring back these and not the values set while it lived.
        pf::CanvasStateSaver outer(canvas);
        canvas.SetPen(dotted);
        canvas.SetBrush(pf::Brush{true, 0});
        canvas.SetTextColour(0);
        {
            pf::CanvasStateSaver inner(canvas);
            canvas.SetFont(pf::Font{"Serif", 50});
        }
        // The inner saver gives back the default font but leaves the dotted pen, which was set
        // before it began.
        EXPECT_EQ(canvas.GetPen(), dotted);
        EXPECT_EQ(canvas.GetFont(), pf::Font{});
    }
    EXPECT_EQ(canvas.GetPen(), red);
    EXPECT_EQ(canvas.GetBrush(), pf::Brush{});
    EXPECT_EQ(canvas.GetTextColour(), pf::Rgb(0, 0, 255));
}

TEST(Canvas, RecordingCanvasKeepsEveryCallWithItsObjects) {
    pf::RecordingCanvas canvas;
    canvas.SetFont(pf::Font{"Sans", 33});
    // Ten characters at half the height, 33 / 2 cut to 16, make 160; an empty text has no width
    // but keeps the height.
    EXPECT_EQ(canvas.GetTextExtent("Modelltext"), wxSize(160, 33));
    EXPECT_EQ(canvas.GetTextExtent(""), wxSize(0, 33));
    canvas.SetPen(pf::Pen{pf::PenStyle::DashDotDot, 0, pf::Rgb(9, 0, 0)});
    canvas.DrawLine({0, 100}, {0, -100});
    canvas.DrawText("10", -44, 1000);
    canvas.DrawRoundedRectangle({0, 0, 100, -50}, 20, 20);
    ASSERT_EQ(canvas.Ops().size(), 3u);
    EXPECT_EQ(canvas.Ops()[0].pen.style, pf::PenStyle::DashDotDot);
    EXPECT_EQ(canvas.Ops()[1].points.front(), wxPoint(-44, 1000));
    EXPECT_EQ(canvas.Ops()[1].font.height, 33);
    EXPECT_EQ(canvas.OpsOf(pf::CanvasOp::RoundedRectangle).front().corner, wxSize(20, 20));
    EXPECT_FALSE(canvas.IsPrinting());
    EXPECT_TRUE(pf::RecordingCanvas(true).IsPrinting());
}

TEST(Canvas, Colorrefs) {
    // Red sits in the lowest byte: 128 << 8 is 0x8000 and 64 << 16 is 0x400000.
    EXPECT_EQ(pf::Rgb(0, 128, 64), 0x408000u);
    EXPECT_EQ(pf::FromColour(pf::ToColour(pf::Rgb(9, 0, 255))), pf::Rgb(9, 0, 255));
    EXPECT_EQ(pf::ToColour(pf::Rgb(255, 0, 0)), *wxRED);
}

}  // namespace
