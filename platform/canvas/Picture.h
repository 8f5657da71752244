#pragma once
// A picture file decoded into memory once and drawn from there as often as needed. JPEG, PNG, GIF, BMP, ICO
// and TIFF are read, each by the system's image library through its loader for that one format, chosen by the
// file's first bytes; any other file (Windows metafiles among them) counts as unreadable.
//
// A picture file may come from anywhere (a parish map from a server, a tree or a notice naming any file), so
// the decoder is never trusted with more than it needs: the size it will allocate is the one its own header
// reading reports, and it is refused there when too large, so that no other reading of the header can
// disagree with it; the file is fed in chunks, and between chunks the caller may stop it or its time may run
// out; a GIF is checked frame by frame first and only its first frame, the one shown, is decoded.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

namespace pf {

// What a caller allows a picture. The defaults suit a picture file on the person's own disk.
struct PictureLimits {
    // A side of at most 16384 pixels and at most 8000 x 8000 pixels in all, enough for any map and for a
    // photo of a 60-megapixel camera, and at most some 256 MB once decoded.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t{8000} * 8000;
    // As large as the same pixels stored uncompressed.
    static constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;

    // A larger file is refused unread.
    uint64_t maxBytes = kMaxFileBytes;
    // Asked between chunks: true stops the decode (PictureRead::Stopped).
    std::function<bool()> stopped;
    // Looked at between chunks as well: a decode still going then is refused.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

enum class PictureRead {
    Read,
    // Missing, of no format read here, damaged, cut off, too large or too slow to decode.
    Refused,
    // The caller's stopped() said so.
    Stopped,
};

class Picture {
public:
    // Read leaves the decoded picture; anything else leaves it empty. Nothing is shown or logged, the caller
    // decides what the person hears of it. Safe on any thread.
    PictureRead Read(const wxString& path, const PictureLimits& limits);
    // With the defaults: false when the picture is refused.
    bool Load(const wxString& path) { return Read(path, PictureLimits()) == PictureRead::Read; }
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
