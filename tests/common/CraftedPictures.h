#pragma once
// Picture files as a hostile server or a stranger's picture folder may hold them, written byte by byte: each
// is a layout that once crashed, froze or filled the memory of a decoder, or slipped past a size check that
// read the header by rules of its own.
#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

// 286 bytes: a 100 x 100 frame whose one data block of 255 bytes ends with the file (no block terminator,
// no trailer).
std::string GifCutInItsData();
// 35 bytes: a 40 x 30 screen with one frame 390 wide and 0 high.
std::string GifEmptyFrame();
// A 100 x 100 screen whose frame is 120 x 10, past the screen's right edge.
std::string GifFrameOffScreen();
// A graphic control block 11 bytes long instead of 4: a reader taking its length as fixed finds a
// 20000 x 20000 frame hidden in it, a reader following the lengths a 100 x 100 one.
std::string GifHiddenFrame();
// Frames of 1 x 1 on a screen of side x side: each a dozen bytes, each composed on a whole screen.
std::string GifManyFrames(int frames, int side);
// A JPEG of 20000 x 20000 whose start is followed by FF 00, which is no marker.
std::string JpegHugeAfterStuffing();
// A progressive JPEG of side x side pixels with that many scans, each of a few dozen bytes (runs of empty
// blocks): a decoder that draws the picture after each scan works that many pictures.
std::string JpegManyScans(int side, int scans);
// A TIFF whose directory gives the width and the length twice, 20000 first and 1 after.
std::string TiffSizeTwice();
// A PNG of 100 x 100 whose image data goes on past the picture with `surplus` more bytes of compressed
// zeros, each of which inflates to about a thousand.
std::string PngWithSurplusData(size_t surplus);

// A TIFF of side x side pixels with 65535 samples of 8 bits a pixel (three colours and 65532 extra
// samples), LZW, one strip of four bytes: a decoder allocates side x side x 65535 bytes for it, 5.9 GB at
// 300 x 300 from a file of 262 KB.
std::string TiffOfManySamples(uint32_t side);
// A GIF whose screen and one frame are 8000 x 8000, with a colour table of two colours and LZW data of
// `zeros` zero bytes in blocks of 255: far too little for its pixels, which a decoder learns only once it
// has worked through every byte.
std::string GifOfZeroData(size_t zeros);
// A progressive JPEG of side x side pixels, one component, whose `scans` scans each give the first bit of
// every block's DC again, eleven bytes a scan: a decoder draws the whole picture after each.
std::string JpegOfRepeatedScans(int side, size_t scans);
// A photo as a camera or an editor writes it: a JPEG of three components (colour halved both ways), baseline
// or progressive with the ten scans a progressive encoder makes.
std::string JpegPhoto(int width, int height, bool progressive);
// Pictures of one grey, as large as they come: a PNG and a TIFF (each row one PackBits run) of RGB pixels.
std::string PngOfOneGrey(int width, int height);
std::string TiffOfOneGrey(int width, int height);

}  // namespace testing_support
