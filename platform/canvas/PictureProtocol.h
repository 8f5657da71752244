#pragma once
// What the program and its picture decoder (the small program decoder/, started by PictureDecoder) say to
// each other over their socket, in the machine's own byte order: both ends are built together and run on the
// same machine. The program asks for one file at a time and the decoder answers with the pixels or a refusal.
// Plain C++ with no toolkit, since the decoder is built without the program's libraries.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

namespace pf::picture_protocol {

// The decoder's name: installed in <prefix>/libexec/pellorania, laid out in <build>/libexec/pellorania.
inline constexpr char kDecoderName[] = "pelloran-picture";

// Picture sizes the decoder lets through: the loader's own header reading gives the size, and a larger one
// is refused there, before anything is allocated.
inline constexpr uint32_t kMaxSide = 16384;
inline constexpr uint64_t kMaxPixels = uint64_t{8000} * 8000;

// The decoder's limits, set by itself before it reads any request. The memory is what its address space may
// grow by after it started with its libraries: enough for the largest picture let through (a progressive
// JPEG of 8000 x 8000 keeps every coefficient besides its pixels; a TIFF of that size is buffered whole
// besides its pixels), and far below what a hostile header used to make a decoder ask for.
inline constexpr uint64_t kDecoderMemoryBytes = uint64_t{1} << 30;
// Processor time for one picture: several times what the largest valid picture takes.
inline constexpr unsigned kDecoderSecondsPerPicture = 30;

inline constexpr uint32_t kRequestMagic = 0x50424C44;  // "PBLD"
// The decoder's first word, once it has loaded its loaders and set its limits: a decoder that cannot start
// (a library missing, no program at all in its place) ends before it, and is told from one that a picture
// ended.
inline constexpr uint32_t kReadyMagic = 0x50424C52;  // "PBLR"
inline constexpr uint32_t kMaxPathBytes = 16 * 1024;

struct Request {
    uint32_t magic = kRequestMagic;
    uint32_t pathBytes = 0;  // the path's UTF-8 bytes follow the request
    uint64_t maxFileBytes = 0;
    // The pixels sent are scaled down to fit a square of this side when the picture is larger; 0: as large
    // as the picture.
    uint32_t fitSide = 0;
    uint32_t sizeOnly = 0;  // 1: decoded whole, but only the answer is sent, no pixels
};

enum Status : uint32_t {
    kRead = 1,
    kRefused = 2,
};

struct Answer {
    uint32_t status = kRefused;
    uint32_t width = 0, height = 0;          // of the pixels that follow
    uint32_t fileWidth = 0, fileHeight = 0;  // of the picture as the file holds it
    uint32_t alpha = 0;                      // 1: an alpha plane follows the colours
};
// After a read answer with pixels: width x height x 3 bytes of red, green and blue, row by row from the top,
// then, with alpha, width x height bytes of opacity.

// Sends every byte, waiting while the other end reads; false when it has gone. A vanished reader gives an
// error, never the signal that would end the sender.
inline bool SendWhole(int socket, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

}  // namespace pf::picture_protocol
