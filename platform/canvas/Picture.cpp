#include "platform/canvas/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <memory>
#include <string>
#include <vector>

namespace pf {
namespace {

// Small enough that one chunk is little work for any decoder, so that a stop or a deadline is noticed soon.
constexpr size_t kChunkBytes = 16 * 1024;

// The system library's loader for the format the first bytes show; null for any other file. Only these six
// are asked for by name, whatever other loaders the system has installed.
const char* LoaderFor(const unsigned char* head, size_t size) {
    const auto starts = [&](const char* magic, size_t length) {
        return size >= length && std::memcmp(head, magic, length) == 0;
    };
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return "gif";
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (starts("\xFF\xD8", 2))
        return "jpeg";
    if (starts("BM", 2))
        return "bmp";
    if (starts("\0\0\1\0", 4))
        return "ico";
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return "tiff";
    return nullptr;
}

// A GIF's blocks walked before anything is decoded: every frame must be whole, neither empty nor reaching
// past the screen, and a graphic control block must have the one length it is defined with. The length of
// the file up to the end of its first frame comes back, 0 when the file is refused. Only that frame is shown,
// and a decoder composes every frame on a canvas as large as the screen, so a few bytes a frame would
// otherwise cost a screen's pixels each.
size_t GifFirstFrameEnd(const std::string& bytes) {
    const size_t size = bytes.size();
    const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto le16 = [&](size_t i) { return static_cast<uint32_t>(at(i) | at(i + 1) << 8); };
    if (size < 13)
        return 0;
    const uint32_t screenWidth = le16(6), screenHeight = le16(8);
    size_t pos = 13;
    if (at(10) & 0x80)
        pos += size_t{3} << ((at(10) & 7) + 1);
    // The data blocks after an extension or a frame, up to their terminator; false when the file ends first.
    const auto skipBlocks = [&] {
        while (pos < size) {
            const unsigned length = at(pos++);
            if (length == 0)
                return true;
            pos += length;
        }
        return false;
    };
    size_t firstEnd = 0;
    while (pos < size) {
        const unsigned kind = at(pos++);
        if (kind == 0x21) {
            if (pos >= size)
                return 0;
            const unsigned label = at(pos++);
            if (label == 0xF9 && (pos >= size || at(pos) != 4))
                return 0;
            if (!skipBlocks())
                return 0;
        } else if (kind == 0x2C) {
            if (pos + 9 > size)
                return 0;
            const uint32_t left = le16(pos), top = le16(pos + 2), width = le16(pos + 4),
                           height = le16(pos + 6);
            const unsigned flags = at(pos + 8);
            pos += 9;
            if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight)
                return 0;
            if (flags & 0x80)
                pos += size_t{3} << ((flags & 7) + 1);
            // The LZW code size, then the image data.
            if (++pos > size || !skipBlocks())
                return 0;
            if (firstEnd == 0)
                firstEnd = pos;
        } else {
            break;  // the trailer, or bytes every reader stops at
        }
    }
    return firstEnd;
}

// A JPEG's scans as its bytes go by. In scan data a byte FF is always followed by 00 or a restart, so the
// markers are found by their two bytes alone.
class JpegScans {
public:
    // The chunk in pieces that each end with the start of a scan, but the last. A progressive picture is
    // drawn whole again after each of its scans, so a decoder given many scans at once works that many
    // times the picture before it returns; given one piece at a time, it can be stopped between them.
    std::vector<std::string> Split(const std::string& chunk) {
        std::vector<std::string> pieces;
        size_t start = 0;
        for (size_t i = 0; i < chunk.size(); ++i) {
            const auto byte = static_cast<unsigned char>(chunk[i]);
            if (m_previous == 0xFF && byte == 0xDA) {
                ++m_scans;
                m_ended = false;
                pieces.push_back(chunk.substr(start, i + 1 - start));
                start = i + 1;
            } else if (m_previous == 0xFF && byte == 0xD9) {
                m_ended = true;
            }
            m_previous = byte;
        }
        if (start < chunk.size())
            pieces.push_back(chunk.substr(start));
        return pieces;
    }
    uint64_t Scans() const { return m_scans; }
    // Whether the last scan is followed by the end marker. The decoder fills what a file cut in its data
    // lacks with grey and says nothing of it.
    bool Ended() const { return m_ended; }

private:
    unsigned m_previous = 0;
    uint64_t m_scans = 0;
    bool m_ended = false;
};

// The pixels of all scans drawn, together: four times the largest picture, some seconds of work. A
// progressive photo has about ten scans, and a picture of a few dozen pixels may have as many as it likes.
constexpr uint64_t kMaxScanPixels = 4 * PictureLimits::kMaxPixels;

// The bytes of a file, read in chunks under the caller's limits.
class Source {
public:
    Source(const wxString& path, const PictureLimits& limits)
        : m_file(std::fopen(static_cast<const char*>(path.fn_str()), "rb")), m_limits(limits) {}
    ~Source() {
        if (m_file)
            std::fclose(m_file);
    }
    bool IsOpen() const { return m_file != nullptr; }

    // The next chunk into buffer, empty at the end; false when the file is larger than allowed or unreadable.
    bool Next(std::string& buffer) {
        buffer.resize(kChunkBytes);
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), m_file);
        buffer.resize(got);
        m_read += got;
        return m_read <= m_limits.maxBytes && !std::ferror(m_file);
    }
    // Asked between chunks.
    PictureRead Verdict() const {
        if (m_limits.stopped && m_limits.stopped())
            return PictureRead::Stopped;
        if (m_limits.deadline && std::chrono::steady_clock::now() > *m_limits.deadline)
            return PictureRead::Refused;
        return PictureRead::Read;
    }

private:
    FILE* m_file;
    const PictureLimits& m_limits;
    uint64_t m_read = 0;
};

// The loader with what its signals tell: whether the size it reported was refused, and which rows it wrote.
struct Decode {
    GdkPixbufLoader* loader = nullptr;
    bool closed = false;
    bool refused = false;
    uint64_t pixels = 0;
    std::vector<bool> rows;

    ~Decode() {
        if (!loader)
            return;
        // A loader must be closed before it goes; a stopped or failed decode's error is of no interest then.
        if (!closed)
            gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
    }

    // The loader's own header reading gives the size it is about to allocate; a size of 0 x 0 set here makes
    // every loader give up before allocating.
    static void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
        auto* decode = static_cast<Decode*>(data);
        const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
        if (width <= 0 || height <= 0 || w > PictureLimits::kMaxSide || h > PictureLimits::kMaxSide ||
            w * h > PictureLimits::kMaxPixels) {
            decode->refused = true;
            gdk_pixbuf_loader_set_size(loader, 0, 0);
            return;
        }
        decode->rows.assign(static_cast<size_t>(height), false);
        decode->pixels = w * h;
    }
    // Some loaders take a file that ends half way and leave the rest of the picture as the allocator gave it:
    // such a picture is whole only when every row was written. (A GIF's canvas is cleared first, and its
    // frame may cover only part of it.)
    static void OnAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer data) {
        std::vector<bool>& rows = static_cast<Decode*>(data)->rows;
        for (gint row = std::max(y, 0); row < y + height && row < static_cast<gint>(rows.size()); ++row)
            rows[static_cast<size_t>(row)] = true;
    }

    bool Write(const std::string& chunk) {
        if (chunk.empty())
            return true;
        GError* error = nullptr;
        const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(chunk.data()),
                                                     chunk.size(), &error);
        g_clear_error(&error);
        return written && !refused;
    }
    bool Finish() {
        GError* error = nullptr;
        closed = true;
        const bool whole = gdk_pixbuf_loader_close(loader, &error);
        g_clear_error(&error);
        return whole && !refused;
    }
};

// The pixels, as the program draws them: an alpha channel only when some pixel is not opaque.
wxImage ImageOf(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
        return wxImage();
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        const guchar* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, rgb += 3) {
            std::memcpy(rgb, row + static_cast<size_t>(x) * channels, 3);
            opaque = opaque && (!alpha || row[x * channels + 3] == 0xFF);
        }
    }
    if (!opaque) {
        image.InitAlpha();
        unsigned char* a = image.GetAlpha();
        for (int y = 0; y < height; ++y) {
            const guchar* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x)
                *a++ = row[x * channels + 3];
        }
    }
    return image;
}

}  // namespace

PictureRead Picture::Read(const wxString& path, const PictureLimits& limits) {
    m_image.Destroy();
    m_scaled = wxBitmap();
    if (path.empty())
        return PictureRead::Refused;
    Source source(path, limits);
    if (!source.IsOpen())
        return PictureRead::Refused;
    std::string chunk;
    if (!source.Next(chunk))
        return PictureRead::Refused;
    const char* type = LoaderFor(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
    if (!type)
        return PictureRead::Refused;

    // A GIF is read whole and checked first; it is no larger than the caller allows.
    std::string gif;
    if (std::strcmp(type, "gif") == 0) {
        for (gif = chunk; !chunk.empty();) {
            if (const PictureRead verdict = source.Verdict(); verdict != PictureRead::Read)
                return verdict;
            if (!source.Next(chunk))
                return PictureRead::Refused;
            gif += chunk;
        }
        const size_t end = GifFirstFrameEnd(gif);
        if (end == 0)
            return PictureRead::Refused;
        gif.resize(end);
        gif += '\x3B';
    }

    const bool jpeg = std::strcmp(type, "jpeg") == 0;
    JpegScans scans;
    Decode decode;
    decode.loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
    if (!decode.loader)
        return PictureRead::Refused;
    g_signal_connect(decode.loader, "size-prepared", G_CALLBACK(Decode::OnSizePrepared), &decode);
    g_signal_connect(decode.loader, "area-updated", G_CALLBACK(Decode::OnAreaUpdated), &decode);
    // One piece to the decoder, then a look for a stop and at the time.
    const auto feed = [&](const std::string& piece) {
        if (!decode.Write(piece) || scans.Scans() * decode.pixels > kMaxScanPixels)
            return PictureRead::Refused;
        return source.Verdict();
    };
    if (!gif.empty()) {
        for (size_t fed = 0; fed < gif.size(); fed += kChunkBytes)
            if (const PictureRead verdict = feed(gif.substr(fed, kChunkBytes)); verdict != PictureRead::Read)
                return verdict;
    } else {
        while (!chunk.empty()) {
            for (const std::string& piece : jpeg ? scans.Split(chunk) : std::vector<std::string>{chunk})
                if (const PictureRead verdict = feed(piece); verdict != PictureRead::Read)
                    return verdict;
            if (!source.Next(chunk))
                return PictureRead::Refused;
        }
    }
    if (!decode.Finish() || (jpeg && !scans.Ended()))
        return PictureRead::Refused;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(decode.loader);
    if (!pixbuf || decode.rows.empty() ||
        gdk_pixbuf_get_height(pixbuf) != static_cast<int>(decode.rows.size()))
        return PictureRead::Refused;
    if (gif.empty())
        for (bool row : decode.rows)
            if (!row)
                return PictureRead::Refused;
    wxImage image = ImageOf(pixbuf);
    if (!image.IsOk())
        return PictureRead::Refused;
    m_image = std::move(image);
    return PictureRead::Read;
}

wxSize Picture::GetPixelSize() const {
    return m_image.IsOk() ? m_image.GetSize() : wxSize(0, 0);
}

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
