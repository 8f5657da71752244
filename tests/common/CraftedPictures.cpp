/*
 * Produces GIF, JPEG, PNG and TIFF pictures as byte strings for tests. Most are joined by hand
 * from small helpers that write numbers in the byte order of their format; the PNGs leave
 * compression and checksums to zlib, and JpegPhoto leaves everything to libjpeg. Several pictures
 * claim far more pixels than their data covers, or repeat one small piece many times. Literals
 * that hold zero bytes are given with their length, because a plain literal would end at the first
 * zero.
 */
#include "tests/common/CraftedPictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>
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

// The closing zero byte holds the flags: the frame has no colour table of its own and is not
// interlaced.
std::string GifFrame(unsigned left, unsigned top, unsigned width, unsigned height) {
    return "\x2C" + Le16(left) + Le16(top) + Le16(width) + Le16(height) + std::string(1, '\0');
}

// Two-bit codes for a clear, one pixel and the end: a frame's data that a decoder takes whatever the size.
const std::string kTinyData("\x02\x02\x4C\x01\x00", 5);

std::string Le32(uint32_t value) {
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

std::string Be16(unsigned value) {
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// A directory entry of a little-endian TIFF: one value in its field, or the offset of many.
std::string TiffEntry(unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    std::string bytes = Le16(tag) + Le16(type) + Le32(count);
    // A single 16-bit value (type 3) fills the first half of the four-byte field, with zeros after
    // it. Otherwise the field is one 32-bit number, a value or an offset.
    return bytes + (type == 3 && count == 1 ? Le16(value) + Le16(0) : Le32(value));
}

// The checksum covers the type and the data but not the length, and the length counts the data
// alone, so an empty chunk has length 0.
std::string PngChunk(const char* type, const std::string& data) {
    std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

}  // namespace

// The frame announces 100 by 100 pixels, but after one block of 255 zero bytes the file stops,
// without the empty block that closes the data and without the trailer.
std::string GifCutInItsData() {
    return GifScreen(100, 100) + GifFrame(0, 0, 100, 100) + "\x08\xFF" + std::string(255, '\0');
}

// The frame is 390 wide, far wider than the screen of 40, yet 0 high, so it holds no pixel
// although data follows it.
std::string GifEmptyFrame() {
    return GifScreen(40, 30) + GifFrame(0, 0, 390, 0) + kTinyData + "\x3B";
}

// The frame starts in the screen's corner but is 120 wide on a screen of 100, so its last 20
// columns lie outside.
std::string GifFrameOffScreen() {
    return GifScreen(100, 100) + GifFrame(0, 0, 120, 10) + kTinyData + "\x3B";
}

// The same bytes can be read as two pictures: one frame of 100 by 100 for a reader that follows
// the block lengths, or one of 20000 by 20000 for a reader that takes the control block to have a
// fixed size.
std::string GifHiddenFrame() {
    // Read as six bytes, the control block ends after its flags, delay and colour; the frame that follows
    // starts inside it and its width's high byte is the next block length of 78 for a reader that follows
    // the lengths.
    std::string hidden = std::string("\x21\xF9\x0B", 3) + std::string(5, '\0') + GifFrame(0, 0, 20000, 20000);
    // 3 + 5 + 10: the block of 11 ends after the width's low byte.
    std::string rest = hidden.substr(3 + 11 + 1);  // after the length byte 0x4E: height, flags
    std::string block = rest + kTinyData;
    // The 78 bytes are 3 from the hidden frame, 5 of its data and 70 trailer bytes. A reader
    // inside the hidden frame meets the end of the picture here; one that follows the lengths
    // skips them all and finds the zero that closes the control block.
    block.resize(78, '\x3B');
    return GifScreen(100, 100) + hidden.substr(0, 3 + 11 + 1) + block + std::string(1, '\0') +
           GifFrame(0, 0, 100, 100) + kTinyData + "\x3B";
}

// A frame costs 15 bytes and paints one pixel, so 1000 frames make 15020 bytes whatever the side
// is. The side has to fit 16 bits, as Le16 drops the rest.
std::string GifManyFrames(int frames, int side) {
    std::string bytes = GifScreen(static_cast<unsigned>(side), static_cast<unsigned>(side));
    for (int i = 0; i < frames; ++i)
        bytes += GifFrame(0, 0, 1, 1) + kTinyData;
    return bytes + "\x3B";
}

// A pair FF 00, which within scan data stands for a plain FF, follows the start marker here, ahead
// of the first table. The frame claims 20000 by 20000 pixels, or 6250000 blocks. A block takes two
// bits, one for each table's code, so the 64 zero bytes of data cover only 256 of them.
std::string JpegHugeAfterStuffing() {
    const auto be16 = [](unsigned value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    };
    // A segment's length counts its own two bytes but not the marker: 67 is 2 for itself, 1 for
    // the table's number and 64 for the entries. The other lengths must follow the same sum if a
    // segment changes.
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

// Each scan is a progressive one that says of every block that nothing is added to it, so a few
// bytes make a decoder walk the whole picture, once for each scan.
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
    // A side of 8000 has 1000 by 1000 blocks. 31 runs of 15 bits cover them, which is 465 bits, or
    // 59 bytes before any 00 is put in after an FF.
    for (uint64_t covered = 0; covered < blocks; covered += 32767) {
        put(0);
        for (int i = 0; i < 14; ++i)
            put(1);
    }
    // The count returns to 0 after the eighth bit, so this stops at a byte's edge and adds nothing
    // if the bits already end on one.
    while (count != 0)
        put(1);
    std::string bytes = std::string("\xFF\xD8", 2) + quantisation + frame + table;
    for (int i = 0; i < scans; ++i)
        bytes += scan + data;
    return bytes + "\xFF\xD9";
}

// Width and height stand in the directory twice, first as 20000 and at the end as 1. The size a
// reader sees depends on which entry it keeps; the single byte of pixels suits the small one.
std::string TiffSizeTwice() {
    const auto entry = [](unsigned tag, unsigned type, uint32_t value) {
        std::string bytes = Le16(tag) + Le16(type) + Le16(1) + Le16(0);
        return bytes + (type == 3 ? Le16(value) + Le16(0) : Le16(value & 0xFFFF) + Le16(value >> 16));
    };
    const unsigned count = 11;
    // The directory starts at 8 and takes a 2-byte count, eleven entries of 12 bytes and a 4-byte
    // zero for "no next directory", so the pixels are at 146. The count has to match the entries
    // below, or this offset is wrong.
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
    // There is no loop here, so the output must have room for everything in one call: the bound
    // for the input and 64 bytes more for the flush. The cast is needed because next_in is not
    // const; deflate only reads from it.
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
    // A full flush ends on a byte's edge and forgets the earlier data, so the piece refers to
    // nothing before it. That is why it can be deflated once and appended many times.
    const std::string piece = deflated(std::string(size_t{1} << 20, '\0'), Z_FULL_FLUSH);
    // The surplus is measured in compressed bytes, with the rows counted in, and may be passed by
    // up to one piece.
    while (data.size() < surplus)
        data += piece;
    data += deflated(std::string(), Z_FINISH);
    deflateEnd(&z);
    // Eight bits for each of three colours, which is why a row above has 300 bytes for its 100
    // pixels.
    const std::string header = Be32(100) + Be32(100) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
           PngChunk("IEND", std::string());
}

// A pixel has 65535 samples of 8 bits, so a side of 100 claims 6553500 bytes a row, while the only
// strip holds four bytes.
std::string TiffOfManySamples(uint32_t side) {
    const uint32_t samples = 65535, entries = 11;
    // The lists follow the directory without gaps: the sample sizes at 146, the kinds of the 65532
    // extra samples at 131216 and the strip at 262280. The bytes must be appended below in this
    // same order.
    const uint32_t bits = 8 + 2 + 12 * entries + 4, extra = bits + 2 * samples,
                   strip = extra + 2 * (samples - 3);
    std::string directory =
        TiffEntry(256, 4, 1, side) + TiffEntry(257, 4, 1, side) + TiffEntry(258, 3, samples, bits) +
        TiffEntry(259, 3, 1, 5) + TiffEntry(262, 3, 1, 2) + TiffEntry(273, 4, 1, strip) +
        TiffEntry(277, 3, 1, samples) + TiffEntry(278, 4, 1, side) + TiffEntry(279, 4, 1, 4) +
        TiffEntry(284, 3, 1, 1) + TiffEntry(338, 3, samples - 3, extra);
    std::string bytes = std::string("II*\0", 4) + Le32(8) + Le16(entries) + directory + Le32(0);
    for (uint32_t i = 0; i < samples; ++i)
        bytes += Le16(8);
    bytes += std::string(2 * (samples - 3), '\0');
    return bytes + std::string("\x80\x00\x40\x40", 4);
}

std::string GifOfZeroData(size_t zeros) {
    std::string bytes = GifScreen(8000, 8000) + GifFrame(0, 0, 8000, 8000) + "\x08";
    // Room for the zeros, one length byte for each full block and one for a shorter last block,
    // then the closing empty block and the trailer. 600 zeros go into blocks of 255, 255 and 90.
    bytes.reserve(bytes.size() + zeros + zeros / 255 + 3);
    for (size_t left = zeros; left > 0;) {
        const size_t block = left < 255 ? left : 255;
        bytes += static_cast<char>(block);
        bytes.append(block, '\0');
        left -= block;
    }
    return bytes + std::string(1, '\0') + "\x3B";
}

// A scan is 11 bytes and carries data for a single block, however large the side is. The file
// therefore grows with the number of scans and not with the picture.
std::string JpegOfRepeatedScans(int side, size_t scans) {
    std::string quantisation = "\xFF\xDB" + Be16(67) + std::string(1, '\0') + std::string(64, '\x01');
    const auto size = static_cast<unsigned>(side);
    std::string frame =
        "\xFF\xC2" + Be16(11) + "\x08" + Be16(size) + Be16(size) + "\x01\x01\x11" + std::string(1, '\0');
    // A DC table of one code, 0, for a difference of 0 bits.
    std::string table =
        "\xFF\xC4" + Be16(20) + std::string(1, '\0') + "\x01" + std::string(15, '\0') + std::string(1, '\0');
    // The first DC scan of the one component, then one byte: the code 0 and padding.
    const std::string scan = "\xFF\xDA" + Be16(8) + "\x01\x01" + std::string(4, '\0') + "\x7F";
    std::string bytes = std::string("\xFF\xD8", 2) + quantisation + frame + table;
    bytes.reserve(bytes.size() + scans * scan.size() + 2);
    for (size_t i = 0; i < scans; ++i)
        bytes += scan;
    return bytes + "\xFF\xD9";
}

std::string JpegPhoto(int width, int height, bool progressive) {
    jpeg_compress_struct compress;
    jpeg_error_mgr errors;
    // The error handler must be in place before the compressor is created, since creating it may
    // already report an error. The standard handler ends the program, so no call below is checked.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &memory, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    // The defaults are chosen from the input colour space, so that is set before; quality and
    // progression change those defaults and so come after.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 80, TRUE);
    if (progressive)
        jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    // Slow slopes of colour, as a sky or a wall has them.
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (compress.next_scanline < compress.image_height) {
        const unsigned y = compress.next_scanline;
        for (int x = 0; x < width; ++x) {
            // Red rises from left to right and green from top to bottom, both from 0 to just under
            // 255: at a width of 100 the last red is 252.
            row[3 * static_cast<size_t>(x)] = static_cast<JSAMPLE>(x * 255 / width);
            row[3 * static_cast<size_t>(x) + 1] =
                static_cast<JSAMPLE>(y * 255 / static_cast<unsigned>(height));
            row[3 * static_cast<size_t>(x) + 2] = 160;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    // Pointer and size are final only once compression has finished. The library allocates the
    // buffer and leaves it to the caller, so the bytes are copied before it is freed.
    std::string bytes(reinterpret_cast<const char*>(memory), size);
    std::free(memory);
    return bytes;
}

// Feeding one row at a time means that only that row and the compressed bytes are held in memory,
// never the whole picture.
std::string PngOfOneGrey(int width, int height) {
    // Every row a filter byte 0 and the same grey, deflated row by row.
    z_stream z{};
    deflateInit(&z, 1);
    const std::string row = std::string(1, '\0') + std::string(static_cast<size_t>(width) * 3, '\x80');
    std::string data;
    std::string out(deflateBound(&z, row.size()) + 64, '\0');
    for (int y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = static_cast<uInt>(row.size());
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room. The last row also finishes the stream, which may take several turns.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
            data.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const std::string header = Be32(static_cast<uint32_t>(width)) + Be32(static_cast<uint32_t>(height)) +
                               std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
           PngChunk("IEND", std::string());
}

std::string TiffOfOneGrey(int width, int height) {
    // A PackBits row: runs of 128 equal bytes (a count byte of -127), then the rest in one shorter run.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::string row;
    // A width of 100 gives 300 bytes, in runs of 128, 128 and 44 with the counts -127, -127 and
    // -43: six bytes a row. A last run of 1 gives the count 0, which PackBits reads as one literal
    // byte, so it comes out right too.
    for (size_t left = rowBytes; left > 0;) {
        const size_t run = left < 128 ? left : 128;
        row += static_cast<char>(static_cast<signed char>(1 - static_cast<int>(run)));
        row += '\x80';
        left -= run;
    }
    const uint32_t entries = 10, h = static_cast<uint32_t>(height);
    // After the directory come three sample sizes at 134, the strip offsets at 140, the strip
    // lengths and the pixels. For a height of 100 the lengths are at 540 and the pixels at 940.
    const uint32_t bits = 8 + 2 + 12 * entries + 4, offsets = bits + 6, counts = offsets + 4 * h,
                   pixels = counts + 4 * h;
    std::string directory = TiffEntry(256, 4, 1, static_cast<uint32_t>(width)) + TiffEntry(257, 4, 1, h) +
                            TiffEntry(258, 3, 3, bits) + TiffEntry(259, 3, 1, 32773) +
                            TiffEntry(262, 3, 1, 2) + TiffEntry(273, 4, h, offsets) +
                            TiffEntry(277, 3, 1, 3) + TiffEntry(278, 4, 1, 1) + TiffEntry(279, 4, h, counts) +
                            TiffEntry(284, 3, 1, 1);
    std::string bytes = std::string("II*\0", 4) + Le32(8) + Le16(entries) + directory + Le32(0);
    bytes += Le16(8) + Le16(8) + Le16(8);
    // Each row is a strip of its own, and all are equally long, so an offset is a plain multiple:
    // with six-byte rows and pixels at 940, strip 2 starts at 952.
    for (uint32_t y = 0; y < h; ++y)
        bytes += Le32(pixels + y * static_cast<uint32_t>(row.size()));
    for (uint32_t y = 0; y < h; ++y)
        bytes += Le32(static_cast<uint32_t>(row.size()));
    for (uint32_t y = 0; y < h; ++y)
        bytes += row;
    return bytes;
}

}  // namespace testing_support
