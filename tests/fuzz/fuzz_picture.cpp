// Picture files as they come, from a server, a tree or a notice: the bytes are decoded as the program decodes
// every picture, in the picture decoder beside it. A crash or a sanitizer report here, a decode that does not
// end (the run's time limit), or a picture handed over with a side or pixels past the bound or with pixels
// that are not its own size, is a fault; whatever ends the decoder itself is a refusal by design.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/canvas/Picture.h"

// Pictures come up to some megabytes, and the seeds are some hundred kilobytes: libFuzzer would otherwise
// keep to the length of the largest seed.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    static char maxLength[] = "-max_len=4194304";
    args.insert(args.begin() + 1, maxLength);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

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
        height > pf::PictureLimits::kMaxSide || width * height > pf::PictureLimits::kMaxPixels ||
        picture.GetImage().GetSize() != pixels)
        std::abort();
    return 0;
}
