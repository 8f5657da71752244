#pragma once
// A picture file decoded into memory once and drawn from there as often as needed. JPEG, PNG, GIF, BMP, ICO
// and TIFF are read; any other file (Windows metafiles among them) counts as unreadable, and so does one
// whose header claims more pixels than PictureSize allows.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

namespace pf {

class Picture {
public:
    // False, leaving the picture empty, when the file is missing or no reader takes it; nothing is shown or
    // logged, the caller decides what the person hears of it. Safe on any thread.
    bool Load(const wxString& path);
    bool IsOk() const { return m_image.IsOk(); }
    wxSize GetPixelSize() const;
    const wxImage& GetImage() const { return m_image; }
    // The image scaled to a device size. The last scaling is kept, so a picture painted again at the same
    // size is not scaled again; window DCs only (a bitmap needs the display).
    const wxBitmap& GetScaledBitmap(wxSize size) const;

private:
    wxImage m_image;
    mutable wxBitmap m_scaled;
};

}  // namespace pf
