// The picture decoder: a small program the Pellorania program starts (platform/canvas/PictureDecoder) to
// decode picture files from outside, one after the other, and answer with their pixels. Its address space
// and its processor time for each picture are limited before it reads the first request, so a hostile file
// that makes a decoder allocate or loop past those limits ends this process, which the program takes as a
// refusal, and never the program's memory or its windows. It is built without the sanitizers of the test
// build, whose shadow memory would not fit under any such limit.
//
// It talks over the socket on its standard input (platform/canvas/PictureProtocol.h) and ends as soon as the
// program closes its end, also in the middle of a picture (platform/HelperProgram.h).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "decoder/PictureDecoding.h"
#include "platform/HelperProgram.h"
#include "platform/canvas/PictureProtocol.h"

namespace {

namespace protocol = pf::picture_protocol;

constexpr int kSocket = pf::helper::kProgramSocket;

bool ReceiveAll(void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(kSocket, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool SendAll(const void* data, size_t size) {
    return protocol::SendWhole(kSocket, data, size);
}

// The address space in use now, with the libraries and the loaders in it.
uint64_t AddressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

void LimitMemory() {
    const rlim_t bytes = static_cast<rlim_t>(AddressSpaceBytes() + protocol::kDecoderMemoryBytes);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
    // A decoder ended by its limits leaves no core file behind.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// The processor time this picture may take, on top of what the process has taken so far; past it the
// system ends the process (SIGXCPU).
void LimitTimeOfNextPicture() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    rlimit limit{};
    ::getrlimit(RLIMIT_CPU, &limit);
    const rlim_t used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
    limit.rlim_cur = used + protocol::kDecoderSecondsPerPicture;
    if (limit.rlim_max != RLIM_INFINITY)
        limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
    ::setrlimit(RLIMIT_CPU, &limit);
}

// The pixels as the program keeps them: colours, then opacity when some pixel is not opaque.
bool SendPixels(GdkPixbuf* pixbuf, const protocol::Answer& answer) {
    const size_t width = static_cast<size_t>(gdk_pixbuf_get_width(pixbuf));
    const int height = gdk_pixbuf_get_height(pixbuf);
    const size_t channels = static_cast<size_t>(gdk_pixbuf_get_n_channels(pixbuf));
    const size_t stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Rows gathered into pieces of about a megabyte, each sent whole.
    const size_t rowsAPiece = std::max<size_t>(1, (size_t{1} << 20) / (width * 3));
    std::vector<unsigned char> piece;
    for (const bool opacity : {false, true}) {
        if (opacity && !answer.alpha)
            break;
        const size_t perPixel = opacity ? 1 : 3;
        for (int first = 0; first < height; first += static_cast<int>(rowsAPiece)) {
            const int last = std::min(height, first + static_cast<int>(rowsAPiece));
            piece.resize(static_cast<size_t>(last - first) * width * perPixel);
            unsigned char* out = piece.data();
            for (int y = first; y < last; ++y) {
                const guchar* in = pixels + static_cast<size_t>(y) * stride;
                for (size_t x = 0; x < width; ++x, in += channels) {
                    if (opacity) {
                        *out++ = in[3];
                    } else {
                        std::memcpy(out, in, 3);
                        out += 3;
                    }
                }
            }
            if (!SendAll(piece.data(), piece.size()))
                return false;
        }
    }
    return true;
}

bool HasTransparency(GdkPixbuf* pixbuf) {
    if (!gdk_pixbuf_get_has_alpha(pixbuf) || gdk_pixbuf_get_n_channels(pixbuf) != 4)
        return false;
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4 + 3] != 0xFF)
                return true;
    return false;
}

// One request answered; false when the program is gone.
bool Serve(const protocol::Request& request, const std::string& path) {
    LimitTimeOfNextPicture();
    protocol::Answer answer;
    GdkPixbuf* pixbuf = decoder::DecodeFile(path.c_str(), request.maxFileBytes);
    if (!pixbuf)
        return SendAll(&answer, sizeof answer);
    answer.fileWidth = static_cast<uint32_t>(gdk_pixbuf_get_width(pixbuf));
    answer.fileHeight = static_cast<uint32_t>(gdk_pixbuf_get_height(pixbuf));
    const uint32_t side = request.fitSide;
    if (side > 0 && (answer.fileWidth > side || answer.fileHeight > side)) {
        // The longer side becomes the square's, the other in proportion and at least a pixel.
        const double scale = static_cast<double>(side) / std::max(answer.fileWidth, answer.fileHeight);
        const int width = std::max(1, static_cast<int>(answer.fileWidth * scale + 0.5));
        const int height = std::max(1, static_cast<int>(answer.fileHeight * scale + 0.5));
        GdkPixbuf* fitted = gdk_pixbuf_scale_simple(pixbuf, width, height, GDK_INTERP_BILINEAR);
        g_object_unref(pixbuf);
        pixbuf = fitted;
        if (!pixbuf)
            return SendAll(&answer, sizeof answer);
    }
    answer.status = protocol::kRead;
    answer.width = static_cast<uint32_t>(gdk_pixbuf_get_width(pixbuf));
    answer.height = static_cast<uint32_t>(gdk_pixbuf_get_height(pixbuf));
    answer.alpha = !request.sizeOnly && HasTransparency(pixbuf);
    bool sent = SendAll(&answer, sizeof answer);
    if (sent && !request.sizeOnly)
        sent = SendPixels(pixbuf, answer);
    g_object_unref(pixbuf);
    return sent;
}

}  // namespace

int main() {
    // Only the socket and the standard streams are kept; nothing else of the program's reaches a decoder.
    ::close_range(3, ~0U, 0);
    pf::helper::EndWithProgram();
    decoder::LoadLoaders();
    LimitMemory();
    if (!SendAll(&protocol::kReadyMagic, sizeof protocol::kReadyMagic))
        return 0;
    for (;;) {
        protocol::Request request;
        if (!ReceiveAll(&request, sizeof request))
            return 0;
        if (request.magic != protocol::kRequestMagic || request.pathBytes == 0 ||
            request.pathBytes > protocol::kMaxPathBytes)
            return 2;
        std::string path(request.pathBytes, '\0');
        if (!ReceiveAll(path.data(), path.size()) || path.find('\0') != std::string::npos)
            return 2;
        if (!Serve(request, path))
            return 0;
    }
}
