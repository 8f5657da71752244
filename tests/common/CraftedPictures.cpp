#include "tests/common/CraftedPictures.h"

#include <cstdint>
#include <zlib.h>

namespace testing_support {
namespace {

std::string Le16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Be32(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// The header, a screen and a colour table of two colours.
std::string GifScreen(unsigned width, unsigned height) {
    return "GIF89a" + Le16(width) + Le16(height) + std::string("\x80\0\0", 3) +
           std::string("\0\0\0\xFF\xFF\xFF", 6);
}

std::string GifFrame(unsigned left, unsigned top, unsigned width, unsigned height) {
    return "\x2C" + Le16(left) + Le16(top) + Le16(width) + Le16(height) + std::string(1, '\0');
}

// Two-bit codes for a clear, one pixel and the end: a frame's data that a decoder takes whatever the size.
const std::string kTinyData("\x02\x02\x4C\x01\x00", 5);

std::string PngChunk(const char* type, const std::string& data) {
    std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

}  // namespace

std::string GifCutInItsData() {
    return GifScreen(100, 100) + GifFrame(0, 0, 100, 100) + "\x08\xFF" + std::string(255, '\0');
}

std::string GifEmptyFrame() {
    return GifScreen(40, 30) + GifFrame(0, 0, 390, 0) + kTinyData + "\x3B";
}

std::string GifFrameOffScreen() {
    return GifScreen(100, 100) + GifFrame(0, 0, 120, 10) + kTinyData + "\x3B";
}

std::string GifHiddenFrame() {
    // Read as six bytes, the control block ends after its flags, delay and colour; the frame that follows
    // starts inside it and its width's high byte is the next block length of 78 for a reader that follows
    // the lengths.
    std::string hidden = std::string("\x21\xF9\x0B", 3) + std::string(5, '\0') + GifFrame(0, 0, 20000, 20000);
    // 3 + 5 + 10: the block of 11 ends after the width's low byte.
    std::string rest = hidden.substr(3 + 11 + 1);  // after the length byte 0x4E: height, flags
    std::string block = rest + kTinyData;
    block.resize(78, '\x3B');
    return GifScreen(100, 100) + hidden.substr(0, 3 + 11 + 1) + block + std::string(1, '\0') +
           GifFrame(0, 0, 100, 100) + kTinyData + "\x3B";
}

std::string GifManyFrames(int frames, int side) {
    std::string bytes = GifScreen(static_cast<unsigned>(side), static_cast<unsigned>(side));
    for (int i = 0; i < frames; ++i)
        bytes += GifFrame(0, 0, 1, 1) + kTinyData;
    return bytes + "\x3B";
}

std::string JpegHugeAfterStuffing() {
    const auto be16 = [](unsigned value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    };
    std::string quantisation = "\xFF\xDB" + be16(67) + std::string(1, '\0') + std::string(64, '\x01');
    std::string frame =
        "\xFF\xC0" + be16(11) + "\x08" + be16(20000) + be16(20000) + "\x01\x01\x11" + std::string(1, '\0');
    // One DC and one AC code of length 1, each for the symbol 0.
    std::string dc =
        "\xFF\xC4" + be16(20) + std::string(1, '\0') + "\x01" + std::string(15, '\0') + std::string(1, '\0');
    std::string ac = "\xFF\xC4" + be16(20) + "\x10" + "\x01" + std::string(15, '\0') + std::string(1, '\0');
    std::string scan = "\xFF\xDA" + be16(8) + "\x01\x01" + std::string(1, '\0') + std::string(1, '\0') +
                       "\x3F" + std::string(1, '\0');
    return std::string("\xFF\xD8\xFF", 3) + std::string(1, '\0') + quantisation + frame + dc + ac + scan +
           std::string(64, '\0') + "\xFF\xD9";
}

std::string JpegManyScans(int side, int scans) {
    const auto be16 = [](unsigned value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    };
    std::string quantisation = "\xFF\xDB" + be16(67) + std::string(1, '\0') + std::string(64, '\x01');
    const auto size = static_cast<unsigned>(side);
    std::string frame =
        "\xFF\xC2" + be16(11) + "\x08" + be16(size) + be16(size) + "\x01\x01\x11" + std::string(1, '\0');
    // An AC table of one code, 0, for the run of 16384 empty blocks and 14 bits more.
    std::string table = "\xFF\xC4" + be16(20) + "\x10" + "\x01" + std::string(15, '\0') + "\xE0";
    std::string scan =
        "\xFF\xDA" + be16(8) + "\x01\x01" + std::string(1, '\0') + "\x01\x3F" + std::string(1, '\0');
    // Runs of 32767 blocks (the code and fourteen ones) until the picture's blocks are covered, padded with
    // ones; a byte FF is followed by 00.
    const uint64_t blocks = uint64_t{(size + 7) / 8} * ((size + 7) / 8);
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int bit) {
        bits = bits << 1 | static_cast<uint32_t>(bit);
        if (++count == 8) {
            data += static_cast<char>(bits);
            if (bits == 0xFF)
                data += '\0';
            bits = 0;
            count = 0;
        }
    };
    for (uint64_t covered = 0; covered < blocks; covered += 32767) {
        put(0);
        for (int i = 0; i < 14; ++i)
            put(1);
    }
    while (count != 0)
        put(1);
    std::string bytes = std::string("\xFF\xD8", 2) + quantisation + frame + table;
    for (int i = 0; i < scans; ++i)
        bytes += scan + data;
    return bytes + "\xFF\xD9";
}

std::string TiffSizeTwice() {
    const auto entry = [](unsigned tag, unsigned type, uint32_t value) {
        std::string bytes = Le16(tag) + Le16(type) + Le16(1) + Le16(0);
        return bytes + (type == 3 ? Le16(value) + Le16(0) : Le16(value & 0xFFFF) + Le16(value >> 16));
    };
    const unsigned count = 11;
    const uint32_t pixels = 8 + 2 + 12 * count + 4;
    std::string directory = entry(256, 4, 20000) + entry(257, 4, 20000) + entry(258, 3, 8) +
                            entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, pixels) + entry(277, 3, 1) +
                            entry(278, 4, 1) + entry(279, 4, 1) + entry(256, 4, 1) + entry(257, 4, 1);
    return std::string("II*\0", 4) + Le16(8) + Le16(0) + Le16(count) + directory + std::string(4, '\0') +
           "\x80";
}

std::string PngWithSurplusData(size_t surplus) {
    // 100 rows of a filter byte and 100 grey pixels, then zeros past the picture, each flush point making a
    // piece that stands alone so that one piece repeated makes the surplus.
    z_stream z{};
    deflateInit(&z, 9);
    const auto deflated = [&z](const std::string& in, int flush) {
        std::string out(deflateBound(&z, in.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        return out.substr(0, out.size() - z.avail_out);
    };
    std::string rows;
    for (int y = 0; y < 100; ++y)
        rows += std::string(1, '\0') + std::string(300, '\x80');
    std::string data = deflated(rows, Z_FULL_FLUSH);
    const std::string piece = deflated(std::string(size_t{1} << 20, '\0'), Z_FULL_FLUSH);
    while (data.size() < surplus)
        data += piece;
    data += deflated(std::string(), Z_FINISH);
    deflateEnd(&z);
    const std::string header = Be32(100) + Be32(100) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
           PngChunk("IEND", std::string());
}

}  // namespace testing_support
