#include "decoder/PictureDecoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/canvas/PictureProtocol.h"

namespace decoder {
namespace {

namespace protocol = pf::picture_protocol;

// Large pieces: a loader does some work per piece it is given, and nothing waits for it between pieces here.
constexpr size_t kPieceBytes = size_t{1} << 20;

const char* const kLoaders[] = {"gif", "png", "jpeg", "bmp", "ico", "tiff"};

// The loader for the format the first bytes show; null for any other file.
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

// Where a JPEG ends, found as its bytes go by by walking the picture's own segments, as a decoder reads them:
// each marker segment by its length, a scan's coded data up to the next marker that is no restart, and the
// end marker. What follows the end (a phone's video, another program's trailer) is no part of the picture,
// and its bytes, whatever markers they seem to hold, are never given to the loader. A file that ends before
// its end marker is cut off: the decoder would fill what it lacks with grey and say nothing of it.
class JpegEnd {
public:
    // How many of these bytes belong to the picture: all of them, or those up to and with its end marker.
    size_t Look(const unsigned char* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (Step(bytes[i]))
                return i + 1;
        }
        return size;
    }
    bool Ended() const { return m_state == State::Ended; }

private:
    enum class State { Between, Marker, LengthHigh, LengthLow, Segment, Coded, CodedMarker, Ended };

    // True at the end marker.
    bool Step(unsigned char byte) {
        switch (m_state) {
            case State::Between:
                // Bytes between segments are skipped up to the next FF, as a decoder skips them.
                if (byte == 0xFF)
                    m_state = State::Marker;
                break;
            case State::Marker:
            case State::CodedMarker:
                return Marker(byte);
            case State::LengthHigh:
                m_left = size_t{byte} << 8;
                m_state = State::LengthLow;
                break;
            case State::LengthLow:
                // The length counts its own two bytes.
                m_left = (m_left | byte) < 2 ? 0 : (m_left | byte) - 2;
                m_state = State::Segment;
                if (m_left == 0)
                    m_state = m_scan ? State::Coded : State::Between;
                break;
            case State::Segment:
                if (--m_left == 0)
                    m_state = m_scan ? State::Coded : State::Between;
                break;
            case State::Coded:
                if (byte == 0xFF)
                    m_state = State::CodedMarker;
                break;
            case State::Ended:
                return true;
        }
        return false;
    }

    // The byte after an FF.
    bool Marker(unsigned char byte) {
        const bool coded = m_state == State::CodedMarker;
        if (byte == 0xFF)
            return false;  // a fill byte before the marker
        // In coded data FF 00 stands for the byte FF and a restart marker belongs to the scan; between
        // segments FF 00 is no marker.
        if (byte == 0x00 || (coded && byte >= 0xD0 && byte <= 0xD7)) {
            m_state = coded ? State::Coded : State::Between;
            return false;
        }
        if (byte == 0xD9) {
            m_state = State::Ended;
            return true;
        }
        // The markers without a segment: the start, the restarts and TEM.
        if (byte == 0xD8 || (byte >= 0xD0 && byte <= 0xD7) || byte == 0x01) {
            m_state = State::Between;
            return false;
        }
        m_scan = byte == 0xDA;
        m_state = State::LengthHigh;
        return false;
    }

    State m_state = State::Between;
    size_t m_left = 0;    // of the segment's bytes
    bool m_scan = false;  // the segment is a scan's header, whose coded data follow it
};

// The file, read piece by piece within its bound.
class Source {
public:
    Source(const char* path, uint64_t maxBytes) : m_maxBytes(maxBytes) {
        // Never blocked by a pipe or a device named as a picture: only a regular file is read.
        m_fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                          static_cast<uint64_t>(st.st_size) > m_maxBytes)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Source() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    // The next piece, empty at the end; false when the file grew past the bound or cannot be read.
    bool Next(std::string& piece) {
        piece.resize(kPieceBytes);
        ssize_t got;
        while ((got = ::read(m_fd, piece.data(), piece.size())) < 0 && errno == EINTR) {
        }
        if (got < 0)
            return false;
        piece.resize(static_cast<size_t>(got));
        m_read += static_cast<uint64_t>(got);
        return m_read <= m_maxBytes;
    }

private:
    int m_fd = -1;
    uint64_t m_maxBytes;
    uint64_t m_read = 0;
};

// The loader with what its signals tell: whether the size it reported was refused, and which rows it wrote.
struct Decode {
    GdkPixbufLoader* loader = nullptr;
    bool closed = false;
    bool refused = false;
    std::vector<bool> rows;

    ~Decode() {
        if (!loader)
            return;
        // A loader must be closed before it goes; a failed decode's error is of no interest then.
        if (!closed)
            gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
    }

    // The loader's own header reading gives the size it is about to allocate; a size of 0 x 0 set here makes
    // every loader give up before allocating.
    static void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
        auto* decode = static_cast<Decode*>(data);
        const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
        if (width <= 0 || height <= 0 || w > protocol::kMaxSide || h > protocol::kMaxSide ||
            w * h > protocol::kMaxPixels) {
            decode->refused = true;
            gdk_pixbuf_loader_set_size(loader, 0, 0);
            return;
        }
        decode->rows.assign(static_cast<size_t>(height), false);
    }
    // Some loaders take a file that ends half way and leave the rest of the picture as the allocator gave it:
    // such a picture is whole only when every row was written. (A GIF's canvas is cleared first, and its
    // frame may cover only part of it.)
    static void OnAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer data) {
        std::vector<bool>& rows = static_cast<Decode*>(data)->rows;
        for (gint row = std::max(y, 0); row < y + height && row < static_cast<gint>(rows.size()); ++row)
            rows[static_cast<size_t>(row)] = true;
    }

    bool Write(const std::string& piece) {
        if (piece.empty())
            return true;
        GError* error = nullptr;
        const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()),
                                                     piece.size(), &error);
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

}  // namespace

void LoadLoaders() {
    for (const char* type : kLoaders) {
        if (GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr)) {
            gdk_pixbuf_loader_close(loader, nullptr);
            g_object_unref(loader);
        }
    }
}

GdkPixbuf* DecodeFile(const char* path, uint64_t maxFileBytes) {
    Source source(path, maxFileBytes);
    if (!source.IsOpen())
        return nullptr;
    std::string piece;
    if (!source.Next(piece))
        return nullptr;
    const char* type = LoaderFor(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
    if (!type)
        return nullptr;
    const bool gif = std::strcmp(type, "gif") == 0, jpeg = std::strcmp(type, "jpeg") == 0;

    // A GIF is read whole and checked first, then only its first frame is given to the loader.
    std::string whole;
    if (gif) {
        for (whole = piece; !piece.empty(); whole += piece)
            if (!source.Next(piece))
                return nullptr;
        const size_t end = GifFirstFrameEnd(whole);
        if (end == 0)
            return nullptr;
        whole.resize(end);
        whole += '\x3B';
    }

    Decode decode;
    decode.loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
    if (!decode.loader)
        return nullptr;
    g_signal_connect(decode.loader, "size-prepared", G_CALLBACK(Decode::OnSizePrepared), &decode);
    g_signal_connect(decode.loader, "area-updated", G_CALLBACK(Decode::OnAreaUpdated), &decode);
    JpegEnd jpegEnd;
    if (gif) {
        if (!decode.Write(whole))
            return nullptr;
    } else {
        while (!piece.empty()) {
            if (jpeg)
                piece.resize(
                    jpegEnd.Look(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()));
            if (!decode.Write(piece))
                return nullptr;
            if (jpeg && jpegEnd.Ended())
                break;
            if (!source.Next(piece))
                return nullptr;
        }
    }
    if (!decode.Finish() || (jpeg && !jpegEnd.Ended()))
        return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(decode.loader);
    if (!pixbuf || decode.rows.empty() ||
        gdk_pixbuf_get_height(pixbuf) != static_cast<int>(decode.rows.size()))
        return nullptr;
    if (!gif && std::find(decode.rows.begin(), decode.rows.end(), false) != decode.rows.end())
        return nullptr;
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_n_channels(pixbuf) < 3)
        return nullptr;
    return static_cast<GdkPixbuf*>(g_object_ref(pixbuf));
}

}  // namespace decoder
