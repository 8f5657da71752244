// Picture files as they come, from a server, a tree or a notice: the bytes are decoded as the program decodes
// every picture. A crash, a sanitizer report, a decode that does not end (the run's time limit), or a picture
// accepted with a side or pixels past the bound, is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/canvas/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = "fuzz-picture";
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    pf::Picture picture;
    if (!picture.Load(path))
        return 0;
    const wxSize pixels = picture.GetPixelSize();
    const auto width = static_cast<uint64_t>(pixels.x), height = static_cast<uint64_t>(pixels.y);
    if (width == 0 || height == 0 || width > pf::PictureLimits::kMaxSide ||
        height > pf::PictureLimits::kMaxSide || width * height > pf::PictureLimits::kMaxPixels)
        std::abort();
    return 0;
}
