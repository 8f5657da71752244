#pragma once
// The pixel size a picture file claims in its header, read before anything is decoded. A decoder allocates
// what the header says: a 35-byte GIF can claim 30000 x 30000 pixels and take gigabytes or stop the toolkit,
// so a picture is measured first and one too large for the program's use is never handed to a decoder.
// The formats are those Picture reads: GIF (every frame, which the reader decodes all of), PNG, JPEG, BMP,
// ICO (every icon in it) and TIFF (its first image, the one that is read).
#include <cstdint>
#include <istream>

namespace pf {

struct PictureSize {
    enum class Format { Unknown, Gif, Png, Jpeg, Bmp, Ico, Tiff };
    Format format = Format::Unknown;
    // The largest width and height of any image in the file.
    uint32_t width = 0, height = 0;
    // The pixels of every image the reader decodes, together.
    uint64_t pixels = 0;

    // The bound: a side of at most 16384 pixels and at most 8000 x 8000 pixels in all, enough for any map
    // and for a photo of a 60-megapixel camera, and at most some 256 MB once decoded.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t{8000} * 8000;
    bool WithinBound() const {
        return format != Format::Unknown && width > 0 && height > 0 && width <= kMaxSide &&
               height <= kMaxSide && pixels <= kMaxPixels;
    }
};

// The size of the picture in the stream, from its start. Format Unknown when the bytes are of no format
// read here, or when the header is cut off or damaged before the size.
PictureSize ReadPictureSize(std::istream& in);

}  // namespace pf
