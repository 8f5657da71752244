#pragma once
// Shared by the window tests that draw through the canvas: the same drawing on a white memory bitmap and
// through a wxGCDC over a cairo surface (the PDF print path, which draws text upside down under wx's own
// turned axis), read back as pixels; the dark pixels of an area; and whether the ink of "Tg" stands upright.
#include <algorithm>
#include <cairo/cairo.h>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "platform/canvas/WxCanvas.h"

namespace testing_support {

inline wxImage OnMemoryDc(wxSize size, const std::function<void(pf::Canvas&)>& draw,
                          const pf::CanvasMapping& mapping) {
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        pf::WxCanvas canvas(dc, mapping);
        draw(canvas);
    }
    return bitmap.ConvertToImage();
}

inline wxImage OnCairoSurface(wxSize size, const std::function<void(pf::Canvas&)>& draw,
                              const pf::CanvasMapping& mapping) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        pf::WxCanvas canvas(dc, mapping);
        draw(canvas);
    }
    cairo_surface_flush(surface);
    wxImage image(size.x, size.y);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            uint32_t p = 0;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return image;
}

// With the default mapping: 96 dots per inch, zoom 100, the origin at the top-left corner.
inline wxImage OnMemoryDc(wxSize size, const std::function<void(pf::Canvas&)>& draw) {
    return OnMemoryDc(size, draw, pf::CanvasMapping{});
}
inline wxImage OnCairoSurface(wxSize size, const std::function<void(pf::Canvas&)>& draw) {
    return OnCairoSurface(size, draw, pf::CanvasMapping{});
}

// Darker than mid grey.
inline bool Dark(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128;
}

// The smallest device rectangle holding every dark pixel of the area; empty when there is none.
inline wxRect InkIn(const wxImage& image, const wxRect& area) {
    int left = area.GetRight() + 1, right = area.GetLeft() - 1, top = area.GetBottom() + 1,
        bottom = area.GetTop() - 1;
    for (int y = std::max(0, area.GetTop()); y <= std::min(image.GetHeight() - 1, area.GetBottom()); ++y)
        for (int x = std::max(0, area.GetLeft()); x <= std::min(image.GetWidth() - 1, area.GetRight()); ++x)
            if (Dark(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return left > right ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// Inside the device rectangle, the ink of "Tg" and nothing else: the T's bar is the widest row of the T's
// columns and lies above the middle of the T's rows; the g hangs below the T's foot.
inline void ExpectUprightTg(const wxImage& image, const wxRect& area, const char* where) {
    const auto dark = [&](int x, int y) { return Dark(image, x, y); };
    const wxRect ink = InkIn(image, area);
    const int left = ink.GetLeft(), right = ink.GetRight();
    ASSERT_LT(left, right) << where << ": no text drawn";
    // The T is the left part of the text, up to the first empty column after some ink.
    int tRight = left;
    for (int x = left; x <= right; ++x) {
        bool any = false;
        for (int y = area.GetTop(); y <= area.GetBottom() && !any; ++y)
            any = dark(x, y);
        if (!any)
            break;
        tRight = x;
    }
    int widestRow = -1, widest = 0, tTop = area.GetBottom(), tBottom = -1;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        int count = 0;
        for (int x = left; x <= tRight; ++x)
            count += dark(x, y) ? 1 : 0;
        if (count > 0) {
            tTop = std::min(tTop, y);
            tBottom = std::max(tBottom, y);
        }
        if (count > widest) {
            widest = count;
            widestRow = y;
        }
    }
    EXPECT_LT(widestRow, (tTop + tBottom) / 2) << where << ": the T's bar is not above its stem";
    int gBottom = -1;
    for (int x = tRight + 1; x <= right; ++x)
        for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
            if (dark(x, y))
                gBottom = std::max(gBottom, y);
    EXPECT_GT(gBottom, tBottom) << where << ": the g does not hang below the T";
}

}  // namespace testing_support
