/*
 * Keeps one decoded picture and hands out its size, its memory use and a bitmap scaled for
 * painting. Reading turns the caller's limits into a decode request, waits for the decoder and
 * translates its outcome; the pixels are kept only when that outcome is Read. The scaled bitmap is
 * a cache filled by const calls without a lock, so one Picture must not be painted from two
 * threads at once.
 */
#include "platform/canvas/Picture.h"

#include "platform/canvas/PictureDecoder.h"

namespace pf {
namespace {

DecodeRequest RequestOf(const wxString& path, const PictureLimits& limits) {
    DecodeRequest request;
    request.path = path.utf8_string();
    request.maxFileBytes = limits.maxBytes;
    request.fitSide = limits.fitSide;
    request.stopped = limits.stopped;
    request.deadline = limits.deadline;
    return request;
}

PictureRead ReadOf(DecodeResult::Outcome outcome) {
    switch (outcome) {
        case DecodeResult::Outcome::Read:
            return PictureRead::Read;
        case DecodeResult::Outcome::Stopped:
            return PictureRead::Stopped;
        case DecodeResult::Outcome::NoDecoder:
            return PictureRead::NoDecoder;
        case DecodeResult::Outcome::Refused:
            break;
    }
    return PictureRead::Refused;
}

}  // namespace

PictureRead Picture::Read(const wxString& path, const PictureLimits& limits) {
    m_image.Destroy();
    m_fileSize = wxSize(0, 0);
    // The cache is compared by size alone, so the old picture's bitmap would otherwise be returned
    // for a new picture drawn equally large.
    m_scaled = wxBitmap();
    DecodeResult result = DecodeInDecoder(RequestOf(path, limits));
    const PictureRead read = ReadOf(result.outcome);
    if (read == PictureRead::Read) {
        m_image = std::move(result.image);
        m_fileSize = result.fileSize;
    }
    return read;
}

// Writes size whatever the outcome, 0 x 0 unless the picture was read, so the pointer must not be
// null.
PictureRead Picture::ReadSize(const wxString& path, const PictureLimits& limits, wxSize* size) {
    DecodeRequest request = RequestOf(path, limits);
    request.sizeOnly = true;
    const DecodeResult result = DecodeInDecoder(request);
    *size = result.outcome == DecodeResult::Outcome::Read ? result.fileSize : wxSize(0, 0);
    return ReadOf(result.outcome);
}

wxSize Picture::GetPixelSize() const {
    return m_image.IsOk() ? m_fileSize : wxSize(0, 0);
}

uint64_t Picture::Bytes() const {
    if (!m_image.IsOk())
        return 0;
    const uint64_t pixels = uint64_t(m_image.GetWidth()) * uint64_t(m_image.GetHeight());
    // wxImage holds opacity in a plane of its own: 1000 x 500 pixels take 1,500,000 bytes, or
    // 2,000,000 with alpha.
    return pixels * (m_image.HasAlpha() ? 4 : 3);
}

// The reference is to the one cached bitmap, so a later call with another size changes what it
// shows.
const wxBitmap& Picture::GetScaledBitmap(wxSize size) const {
    if (!m_image.IsOk() || size.x <= 0 || size.y <= 0) {
        m_scaled = wxBitmap();
        return m_scaled;
    }
    if (!m_scaled.IsOk() || m_scaled.GetSize() != size) {
        const wxImage scaled =
            size == m_image.GetSize() ? m_image : m_image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
        m_scaled = wxBitmap(scaled);
    }
    return m_scaled;
}

}  // namespace pf
