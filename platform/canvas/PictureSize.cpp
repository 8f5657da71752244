/*
 * Finds a picture's format and dimensions from its headers, without decoding pixels.
 * ReadPictureSize recognises the format by the first bytes and passes the stream, already past
 * them, to that format's reader; each reader walks its file's structure through the shared Bytes
 * helper and reports every image it meets to AddImage. Icons and TIFF files hold offsets counted
 * from the start of the file, so the stream must begin at the picture's first byte. A reader that
 * fails makes the whole result an empty PictureSize.
 */
#include "platform/canvas/PictureSize.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pf {
namespace {

using Format = PictureSize::Format;

// Reads numbers and raw bytes from a stream it only refers to, so the stream must outlive it. Each
// call returns false when the stream gives fewer bytes than asked for, which lets the readers
// chain calls with || and stop at the first short one.
class Bytes {
public:
    explicit Bytes(std::istream& in) : m_in(in) {}

    bool Read(void* out, size_t count) {
        m_in.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
        return static_cast<size_t>(m_in.gcount()) == count;
    }
    bool Skip(uint64_t count) {
        m_in.ignore(static_cast<std::streamsize>(count));
        return static_cast<uint64_t>(m_in.gcount()) == count;
    }
    bool Seek(uint64_t offset) {
        // A read that met the end of the file leaves the stream failed, and seekg would then do
        // nothing.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(m_in);
    }
    bool Byte(uint8_t& value) { return Read(&value, 1); }
    bool Le16(uint32_t& value) { return Number(value, 2, false); }
    bool Le32(uint32_t& value) { return Number(value, 4, false); }
    bool Be16(uint32_t& value) { return Number(value, 2, true); }
    bool Be32(uint32_t& value) { return Number(value, 4, true); }
    // Assembles the value from its most significant byte down, whatever the machine's own order.
    // The bytes 01 02 give 0x0102 when bigEndian and 0x0201 otherwise. The size may be at most 4,
    // the length of the buffer; value is left untouched when the read fails.
    bool Number(uint32_t& value, int size, bool bigEndian) {
        uint8_t b[4] = {};
        if (!Read(b, static_cast<size_t>(size)))
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<uint32_t>(b[bigEndian ? i : size - 1 - i]) << (8 * (size - 1 - i));
        return true;
    }

private:
    std::istream& m_in;
};

// Width and height grow separately, while pixels add up: frames of 100 x 50 and 40 x 80 give 100 x
// 80 and 8200 pixels. The product is taken in 64 bits because two 32-bit sides can overflow 32.
void AddImage(PictureSize& size, uint32_t width, uint32_t height) {
    size.width = std::max(size.width, width);
    size.height = std::max(size.height, height);
    size.pixels += uint64_t{width} * height;
}

// Every frame counts: the reader decodes them all. A file cut off after a frame keeps the frames before.
bool ReadGif(Bytes& in, PictureSize& size) {
    uint32_t screenWidth, screenHeight;
    uint8_t packed, ignored[2];
    if (!in.Le16(screenWidth) || !in.Le16(screenHeight) || !in.Byte(packed) || !in.Read(ignored, 2))
        return false;
    // The screen size is the least the result can be; a frame reaching for more raises it in
    // AddImage. It adds no pixels, since only frames are decoded.
    size.width = screenWidth;
    size.height = screenHeight;
    // The low three bits give the colour table's length: 7 means 3 << 8 = 768 bytes, 256 colours
    // of three bytes each.
    if ((packed & 0x80) && !in.Skip(3u << ((packed & 7) + 1)))
        return false;
    // Image data and extensions are both chains of blocks, each led by its length and closed by a
    // length of 0. False means that the file ended before that 0.
    const auto skipBlocks = [&in] {
        for (uint8_t length; in.Byte(length);) {
            if (length == 0)
                return true;
            if (!in.Skip(length))
                return false;
        }
        return false;
    };
    bool frames = false;
    for (uint8_t kind; in.Byte(kind);) {
        if (kind == 0x2C) {
            uint32_t left, top, width, height;
            uint8_t flags, codeSize;
            if (!in.Le16(left) || !in.Le16(top) || !in.Le16(width) || !in.Le16(height) || !in.Byte(flags))
                break;
            // Counted before its data is skipped, so a frame whose data is cut off still counts.
            AddImage(size, width, height);
            frames = true;
            if (((flags & 0x80) && !in.Skip(3u << ((flags & 7) + 1))) || !in.Byte(codeSize) || !skipBlocks())
                break;
        } else if (kind == 0x21) {
            uint8_t label;
            if (!in.Byte(label) || !skipBlocks())
                break;
        } else {
            break;  // the trailer, or bytes the reader stops at as well
        }
    }
    return frames;
}

bool ReadPngHeader(Bytes& in, PictureSize& size) {
    uint32_t length, type, width, height;
    if (!in.Be32(length) || !in.Be32(type) || type != 0x49484452 /* IHDR */ || !in.Be32(width) ||
        !in.Be32(height))
        return false;
    AddImage(size, width, height);
    return true;
}

// Walks the segments from just after the opening FF D8 until a frame header gives the size.
// Segments before it, such as an embedded thumbnail's, are skipped whole, so a size inside them is
// not mistaken for the picture's.
bool ReadJpeg(Bytes& in, PictureSize& size) {
    for (;;) {
        uint8_t marker;
        if (!in.Byte(marker) || marker != 0xFF)
            return false;
        while (marker == 0xFF)  // fill bytes
            if (!in.Byte(marker))
                return false;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // no length follows
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // the image or its data before any frame header
        uint32_t length;
        if (!in.Be16(length) || length < 2)
            return false;
        // C4, C8 and CC lie in the range of the frame markers but mark tables or a reserved
        // segment, which carry no size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            uint8_t precision;
            uint32_t height, width;
            // The frame header stores the height before the width.
            if (!in.Byte(precision) || !in.Be16(height) || !in.Be16(width))
                return false;
            AddImage(size, width, height);
            return true;
        }
        // The length counts its own two bytes: a segment of length 16 has 14 left to skip.
        if (!in.Skip(length - 2))
            return false;
    }
}

// The information header after the file header, or inside an icon: its size, then the width and the height,
// 16-bit in the oldest layout. A negative height stands for rows stored top down.
bool ReadBitmapInfo(Bytes& in, PictureSize& size, bool icon) {
    uint32_t headerSize, width, height;
    if (!in.Le32(headerSize))
        return false;
    if (headerSize == 12) {
        if (!in.Le16(width) || !in.Le16(height))
            return false;
    } else {
        if (headerSize < 16 || !in.Le32(width) || !in.Le32(height))
            return false;
        if (static_cast<int32_t>(width) < 0)
            return false;
        // Widened to 64 bits before negating, since the lowest 32-bit value has no positive
        // counterpart in 32 bits. A stored -200 becomes 200.
        if (static_cast<int32_t>(height) < 0)
            height = static_cast<uint32_t>(-static_cast<int64_t>(static_cast<int32_t>(height)));
    }
    // An icon's bitmap is as high as its picture and its mask together.
    AddImage(size, width, icon ? height / 2 : height);
    return true;
}

// Takes each size from the image itself, not from its directory entry, and fails as a whole if one
// entry cannot be read.
bool ReadIco(Bytes& in, PictureSize& size) {
    uint32_t count;
    if (!in.Le16(count) || count == 0)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[16];
        // Reading an image moves the stream away, so each entry is sought afresh: six header
        // bytes, then 16 per entry, which puts the third at 38.
        if (!in.Seek(6 + uint64_t{i} * 16) || !in.Read(entry, sizeof entry))
            return false;
        const uint32_t offset =
            entry[12] | entry[13] << 8 | entry[14] << 16 | static_cast<uint32_t>(entry[15]) << 24;
        uint8_t signature[8];
        if (!in.Seek(offset) || !in.Read(signature, sizeof signature))
            return false;
        const bool png = std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0;
        // After a PNG signature the stream already stands at the first chunk. Otherwise those
        // eight bytes belong to the bitmap header, so it goes back to read them again.
        if (!(png ? ReadPngHeader(in, size) : in.Seek(offset) && ReadBitmapInfo(in, size, true)))
            return false;
    }
    return true;
}

// Reads the first directory only; later pages do not add to the size. The byte order comes from
// the file's first two letters and holds for every number in it.
bool ReadTiff(Bytes& in, PictureSize& size, bool bigEndian) {
    uint32_t magic, first, count;
    if (!in.Number(magic, 2, bigEndian) || magic != 42 || !in.Number(first, 4, bigEndian) ||
        !in.Seek(first) || !in.Number(count, 2, bigEndian))
        return false;
    uint32_t width = 0, height = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag, type, values, value;
        if (!in.Number(tag, 2, bigEndian) || !in.Number(type, 2, bigEndian) ||
            !in.Number(values, 4, bigEndian))
            return false;
        // A SHORT sits in the first two bytes of the value field, a LONG fills it.
        if (type == 3) {
            // The unused half must be read too, or the next 12-byte entry would start two bytes
            // early.
            uint32_t rest;
            if (!in.Number(value, 2, bigEndian) || !in.Number(rest, 2, bigEndian))
                return false;
        } else if (!in.Number(value, 4, bigEndian)) {
            return false;
        }
        if ((tag == 256 || tag == 257) && (type == 3 || type == 4) && values == 1)
            (tag == 256 ? width : height) = value;
    }
    // Still 0 when the directory lacks the tag, or gives it in another type or with several
    // values.
    if (width == 0 || height == 0)
        return false;
    AddImage(size, width, height);
    return true;
}

}  // namespace

PictureSize ReadPictureSize(std::istream& in) {
    Bytes bytes(in);
    PictureSize size;
    uint8_t head[8] = {};
    // Two bytes suffice to choose a branch, and each branch reads more only once they match, so
    // the next reader starts exactly after the signature.
    if (!bytes.Read(head, 2))
        return size;
    bool read = false;
    Format format = Format::Unknown;
    if (head[0] == 'G' && head[1] == 'I' && bytes.Read(head + 2, 4) &&
        (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
        format = Format::Gif;
        read = ReadGif(bytes, size);
    } else if (head[0] == 0x89 && bytes.Read(head + 2, 6) && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) {
        format = Format::Png;
        read = ReadPngHeader(bytes, size);
    } else if (head[0] == 0xFF && head[1] == 0xD8) {
        format = Format::Jpeg;
        read = ReadJpeg(bytes, size);
    } else if (head[0] == 'B' && head[1] == 'M') {
        format = Format::Bmp;
        // The file header is 14 bytes, of which the two letters are already read.
        read = bytes.Skip(12) && ReadBitmapInfo(bytes, size, false);
    } else if (head[0] == 0 && head[1] == 0 && bytes.Read(head + 2, 2) && head[2] == 1 && head[3] == 0) {
        format = Format::Ico;
        read = ReadIco(bytes, size);
    } else if ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M')) {
        format = Format::Tiff;
        read = ReadTiff(bytes, size, head[0] == 'M');
    }
    // A reader may have filled in part of the size before failing, as ReadGif does with the screen
    // size, so a new object is returned.
    if (!read)
        return PictureSize();
    size.format = format;
    return size;
}

}  // namespace pf
