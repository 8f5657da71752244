#pragma once
// A picture file decoded into memory once and drawn from there as often as needed. JPEG, PNG, GIF, BMP, ICO
// and TIFF are read, each by the system's image library through its loader for that one format, chosen by the
// file's first bytes; any other file (Windows metafiles among them) counts as unreadable.
//
// A picture file may come from anywhere (a parish map from a server, a tree or a notice naming any file), so
// it is decoded in the picture decoder, a process of its own with a memory and a processor-time limit
// (PictureDecoder.h): what a decoder allocates or how long it loops for a hostile file costs that process,
// never this one. The program receives the pixels only of a picture that decoded whole within the bounds
// below, and meanwhile the caller may stop the decode or its time may run out.
//
// What one picture costs: its decode at most PictureLimits::kDecoderMemoryBytes (1 GiB) in the decoder, and
// the program at most 8000 x 8000 x 4 bytes (256 MB, colours and opacity) for as long as it keeps the
// picture; a photo fitted to a smaller square (PictureLimits::fitSide) costs that square's pixels.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include "platform/canvas/PictureProtocol.h"

namespace pf {

// What a caller allows a picture. The defaults suit a picture file on the person's own disk.
struct PictureLimits {
    // A side of at most 16384 pixels and at most 8000 x 8000 pixels in all, enough for any map and for a
    // photo of a 60-megapixel camera, and at most some 256 MB once decoded.
    static constexpr uint32_t kMaxSide = picture_protocol::kMaxSide;
    static constexpr uint64_t kMaxPixels = picture_protocol::kMaxPixels;
    // As large as the same pixels stored uncompressed.
    static constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;
    static constexpr uint64_t kDecoderMemoryBytes = picture_protocol::kDecoderMemoryBytes;

    // A larger file is refused unread.
    uint64_t maxBytes = kMaxFileBytes;
    // Asked while the decoder works, every few hundredths of a second: true ends the decode
    // (PictureRead::Stopped).
    std::function<bool()> stopped;
    // A decode still going then is ended and refused. Without one, a decode ends at the decoder's own
    // processor-time limit, or after two minutes of waiting.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // The image kept is scaled down to fit a square of this side when the picture is larger (a photo drawn
    // in a small frame); GetPixelSize still gives the picture's own size. 0: kept as large as it is.
    uint32_t fitSide = 0;
};

enum class PictureRead {
    Read,
    // Missing, of no format read here, damaged, cut off, too large or too slow to decode.
    Refused,
    // The caller's stopped() said so.
    Stopped,
    // The picture decoder is missing or cannot start: no picture can be read, and NoDecoderText says why.
    NoDecoder,
};

// What PictureRead::NoDecoder means, in the program's words: the decoder and where it was looked for.
wxString NoDecoderText();

class Picture {
public:
    // Read leaves the decoded picture; anything else leaves it empty. Nothing is shown or logged, the caller
    // decides what the person hears of it. Safe on any thread; the calling thread waits for the decoder.
    PictureRead Read(const wxString& path, const PictureLimits& limits);
    // With the defaults: false when the picture is refused.
    bool Load(const wxString& path) { return Read(path, PictureLimits()) == PictureRead::Read; }
    // The size of a picture that decodes whole, as its file holds it, without its pixels coming here.
    static PictureRead ReadSize(const wxString& path, const PictureLimits& limits, wxSize* size);
    bool IsOk() const { return m_image.IsOk(); }
    // The picture's own size, also when the image kept is fitted smaller.
    wxSize GetPixelSize() const;
    const wxImage& GetImage() const { return m_image; }
    // The memory the decoded image takes.
    uint64_t Bytes() const;
    // The image scaled to a device size. The last scaling is kept, so a picture painted again at the same
    // size is not scaled again; window DCs only (a bitmap needs the display).
    const wxBitmap& GetScaledBitmap(wxSize size) const;

private:
    wxImage m_image;
    wxSize m_fileSize;
    mutable wxBitmap m_scaled;
};

}  // namespace pf
