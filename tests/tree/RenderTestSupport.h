#pragma once
// Shared by the window tests that draw trees: the same drawing on a memory bitmap and on a cairo surface (the
// PDF print path), read back as pixels, saved as a PNG to look at, and the dark pixels of an area.
#include <cairo/cairo.h>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "platform/canvas/WxCanvas.h"

namespace tree_test {

// A drawing made on some surface, as an image of its pixels.
inline wxImage OnMemoryDc(wxSize size, const std::function<void(pf::Canvas&)>& draw) {
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        pf::WxCanvas canvas(dc, pf::CanvasMapping{});
        draw(canvas);
    }
    return bitmap.ConvertToImage();
}

inline wxImage OnCairoSurface(wxSize size, const std::function<void(pf::Canvas&)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        pf::WxCanvas canvas(dc, pf::CanvasMapping{});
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

}  // namespace tree_test
