// What a picture file decodes to, whoever made it: files of every format the program reads, as a writer makes
// them and as a hostile server or a stranger's picture folder makes them. Each is either refused or a picture
// of exactly its size; none crashes, hangs or takes the memory.
#include <gtest/gtest.h>
#include <fstream>
#include <wx/image.h>
#include <wx/mstream.h>

#include "platform/canvas/Picture.h"
#include "tests/common/CraftedPictures.h"
#include "tests/common/ParishStandIn.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFileBytes;

std::string Saved(int width, int height, wxBitmapType type, wxImageHandler* handler) {
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(handler);
    else
        delete handler;
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 90, 140, 200);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string Le(uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A bitmap file header and an information header, with as many pixel bytes as given.
std::string Bmp(int32_t width, int32_t height, size_t pixelBytes) {
    const std::string info = Le(40, 4) + Le(static_cast<uint32_t>(width), 4) +
                             Le(static_cast<uint32_t>(height), 4) + Le(1, 2) + Le(24, 2) +
                             std::string(24, '\0');
    return "BM" + Le(static_cast<uint32_t>(14 + info.size() + pixelBytes), 4) + Le(0, 4) +
           Le(static_cast<uint32_t>(14 + info.size()), 4) + info + std::string(pixelBytes, '\x40');
}

// The most memory this process has asked for at once (VmPeak): an allocation counts whether or not its pages
// were ever touched, as a decoder's buffer for pixels it never gets does.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stol(line.substr(7));
    return 0;
}

std::string Half(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}

// Bytes stored after a picture's end, as a phone stores its video there: noise, in which markers of every
// kind turn up, ending in the bytes given.
std::string Trailer(size_t size, const std::string& last) {
    std::string bytes;
    uint32_t seed = 2463534242u;
    while (bytes.size() < size) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        bytes += static_cast<char>(seed & 0xFF);
    }
    return bytes + last;
}

TEST(Picture, EveryFileIsRefusedOrDecodedToExactlyItsSize) {
    testing_support::TempHome home;
    const std::string gif = testing_support::GifBytes(60, 45);
    const std::string png = Saved(31, 17, wxBITMAP_TYPE_PNG, new wxPNGHandler);
    const std::string tiff = Saved(40, 30, wxBITMAP_TYPE_TIFF, new wxTIFFHandler);
    const std::string bmp = Saved(7, 5, wxBITMAP_TYPE_BMP, new wxBMPHandler);
    const std::string ico = Saved(32, 32, wxBITMAP_TYPE_ICO, new wxICOHandler);
    const wxSize refused(0, 0);
    const struct {
        const char* what;
        std::string bytes;
        wxSize size;  // 0 x 0: refused
    } cases[] = {
        {"a GIF", gif, {60, 45}},
        {"a JPEG", testing_support::JpegBytes(220, 325), {220, 325}},
        {"a PNG", png, {31, 17}},
        {"a TIFF", tiff, {40, 30}},
        {"a BMP", bmp, {7, 5}},
        {"an ICO", ico, {32, 32}},
        {"a bitmap stored top down", Bmp(20, -10, 20 * 3 * 10), {20, 10}},
        {"a frame smaller than its screen", testing_support::GifManyFrames(1, 300), {300, 300}},
        // Only the first frame is shown, and only it is decoded.
        {"three frames", testing_support::GifManyFrames(3, 100), {100, 100}},
        {"frames of a few bytes on a large screen", testing_support::GifManyFrames(3000, 4000), {4000, 4000}},
        // The decoder stops at the picture's end, whatever data follows.
        {"a PNG with surplus data", testing_support::PngWithSurplusData(size_t{2} << 20), {100, 100}},
        // A JPEG ends at its own end marker, whatever markers its trailer seems to hold: the last one a
        // scan's start or an end, or a whole picture of its own.
        {"a JPEG whose trailer ends in a scan's start",
         testing_support::JpegBytes(220, 325) +
             Trailer(size_t{1} << 20, std::string("\xFF\xDA\x00\x08\x01", 5)),
         {220, 325}},
        {"a JPEG whose trailer ends in an end marker",
         testing_support::JpegBytes(220, 325) + Trailer(size_t{1} << 20, "\xFF\xD9"),
         {220, 325}},
        {"a JPEG followed by another",
         testing_support::JpegBytes(220, 325) + testing_support::JpegBytes(9, 7),
         {220, 325}},
        {"a progressive photo whose trailer ends in a scan's start",
         testing_support::JpegPhoto(640, 480, true) + Trailer(size_t{3} << 20, "\xFF\xDA"),
         {640, 480}},
        {"a progressive photo followed by a trailer of FF bytes",
         testing_support::JpegPhoto(640, 480, true) + std::string(4096, '\xFF'),
         {640, 480}},

        // The sizes a header claims, as the decoder reads them.
        {"30000 x 30000", testing_support::GifClaiming(30000, 30000), refused},
        {"20000 x 20000", testing_support::GifClaiming(20000, 20000), refused},
        {"9000 x 9000", testing_support::GifClaiming(9000, 9000), refused},
        {"a side past the bound", testing_support::GifClaiming(20000, 10), refused},
        {"a bitmap of 2000000000 x 1", Bmp(2000000000, 1, 100), refused},
        {"a bitmap of 20000 x 20000", Bmp(20000, 20000, 100), refused},
        {"a TIFF giving its size twice", testing_support::TiffSizeTwice(), refused},
        {"a JPEG of 20000 x 20000 behind FF 00", testing_support::JpegHugeAfterStuffing(), refused},
        {"a GIF frame hidden in a control block", testing_support::GifHiddenFrame(), refused},
        // Each scan is drawn whole: the decoder's processor time bounds their work, and a valid picture of
        // many scans loads.
        {"a progressive JPEG of a few scans", testing_support::JpegManyScans(2000, 4), {2000, 2000}},
        {"a progressive JPEG of 200 scans", testing_support::JpegManyScans(2000, 200), {2000, 2000}},
        {"a JPEG of 8 x 8 with 400000 scans", testing_support::JpegOfRepeatedScans(8, 400000), {8, 8}},
        {"a progressive photo of 26 megapixels", testing_support::JpegPhoto(6240, 4160, true), {6240, 4160}},

        // A decoder that takes far more than a picture of its size needs after its size was let through
        // spends its own memory and time, never the program's: a strip buffer of 5.9 GB, and a frame whose
        // data is too short for it (the decoder fills the rest, as it always did) worked through byte by
        // byte.
        {"a TIFF of 65535 samples a pixel", testing_support::TiffOfManySamples(300), refused},
        // (4 MiB take the decoder a few seconds, far inside its processor time limit on any machine.)
        {"a GIF of 8000 x 8000 whose data is 4 MiB of zeros",
         testing_support::GifOfZeroData(size_t{4} << 20),
         {8000, 8000}},

        // Frames no screen can show.
        {"a GIF frame cut in its data", testing_support::GifCutInItsData(), refused},
        {"a GIF frame whose data ends before its last pixel", testing_support::GifClaiming(300, 200),
         refused},
        {"a GIF frame 0 high", testing_support::GifEmptyFrame(), refused},
        {"a GIF frame past its screen", testing_support::GifFrameOffScreen(), refused},
        {"a GIF whose data loops a decoder", ReadFileBytes(FixturePath("pictures/lzw-loop.gif")), refused},

        // Cut in half: nothing of it is drawn from memory no decoder wrote.
        {"half a GIF", Half(gif), refused},
        {"half a PNG", Half(png), refused},
        {"half a TIFF", Half(tiff), refused},
        {"half a BMP", Half(bmp), refused},
        {"half an ICO", Half(ico), refused},
        {"half a JPEG", Half(testing_support::JpegBytes(220, 325)), refused},
        {"a JPEG without its end marker",
         [] {
             std::string bytes = testing_support::JpegPhoto(640, 480, true);
             return bytes.substr(0, bytes.size() - 2);
         }(),
         refused},
        {"a bitmap with no pixels", Bmp(20, 10, 0), refused},

        {"text", "Ingen karta finns", refused},
        {"nothing", "", refused},
        {"a GIF cut in its header", testing_support::GifClaiming(60, 45).substr(0, 9), refused},
        {"a JPEG without a frame", "\xFF\xD8\xFF\xD9", refused},
        {"a bitmap of negative width", Bmp(-5, 5, 100), refused},
    };
    const long peakBefore = PeakKilobytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString path = home.File("bild");
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << c.bytes;
        pf::Picture picture;
        const bool loads = c.size != refused;
        EXPECT_EQ(picture.Load(path), loads);
        EXPECT_EQ(picture.IsOk(), loads);
        EXPECT_EQ(picture.GetPixelSize(), c.size);
    }
    pf::Picture missing;
    EXPECT_FALSE(missing.Load(home.File("saknas.png")));
    // The largest pictures above keep 192 MB here while they are checked; what a decoder allocates never
    // comes here at all.
    EXPECT_LT(PeakKilobytes() - peakBefore,
              static_cast<long>(pf::PictureLimits::kDecoderMemoryBytes / 2 / 1024));
}

TEST(Picture, ThePicturesOfThePromisedSizeLoadWhole) {
    testing_support::TempHome home;
    const struct {
        const char* what;
        std::string bytes;
        wxSize size;
    } cases[] = {
        {"a progressive JPEG of 60 megapixels", testing_support::JpegPhoto(9504, 6336, true), {9504, 6336}},
        {"a baseline JPEG of 60 megapixels", testing_support::JpegPhoto(9504, 6336, false), {9504, 6336}},
        {"a PNG of 8000 x 8000", testing_support::PngOfOneGrey(8000, 8000), {8000, 8000}},
        {"a TIFF of 8000 x 8000", testing_support::TiffOfOneGrey(8000, 8000), {8000, 8000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString path = home.File("foto");
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << c.bytes;
        pf::Picture picture;
        ASSERT_TRUE(picture.Load(path));
        EXPECT_EQ(picture.GetPixelSize(), c.size);
        const wxImage& image = picture.GetImage();
        ASSERT_EQ(image.GetSize(), c.size);
        // The last pixel came too: the colours of the photos' bottom right corner, the greys' grey.
        const int x = c.size.x - 1, y = c.size.y - 1;
        EXPECT_NEAR(image.GetBlue(x, y), std::string(c.what).find("JPEG") != std::string::npos ? 160 : 128,
                    4);
        EXPECT_FALSE(image.HasAlpha());
    }
}

TEST(Picture, APhotoIsKeptFittedToItsSquareAndKeepsItsOwnSize) {
    testing_support::TempHome home;
    const wxString path = home.File("foto.jpg");
    std::ofstream(path.utf8_string(), std::ios::binary) << testing_support::JpegBytes(220, 325);
    const struct {
        uint32_t fitSide;
        wxSize kept;
    } cases[] = {{0, {220, 325}}, {1000, {220, 325}}, {325, {220, 325}}, {100, {68, 100}}, {1, {1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fitSide);
        pf::PictureLimits limits;
        limits.fitSide = c.fitSide;
        pf::Picture picture;
        ASSERT_EQ(picture.Read(path, limits), pf::PictureRead::Read);
        EXPECT_EQ(picture.GetPixelSize(), wxSize(220, 325));
        EXPECT_EQ(picture.GetImage().GetSize(), c.kept);
        EXPECT_EQ(picture.Bytes(), uint64_t(c.kept.x) * uint64_t(c.kept.y) * 3);
    }
    // The size alone, of a picture that decodes whole; none of a damaged one.
    wxSize size;
    EXPECT_EQ(pf::Picture::ReadSize(path, pf::PictureLimits(), &size), pf::PictureRead::Read);
    EXPECT_EQ(size, wxSize(220, 325));
    std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc)
        << Half(testing_support::JpegBytes(220, 325));
    EXPECT_EQ(pf::Picture::ReadSize(path, pf::PictureLimits(), &size), pf::PictureRead::Refused);
    EXPECT_EQ(size, wxSize(0, 0));
}

TEST(Picture, TheCallersLimitsEndADecode) {
    testing_support::TempHome home;
    const wxString path = home.File("stor.png");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << testing_support::PngWithSurplusData(size_t{1} << 20);
    pf::Picture picture;
    pf::PictureLimits limits;
    EXPECT_EQ(picture.Read(path, limits), pf::PictureRead::Read);

    // Stopped when asked the second time: the decoder was under way.
    int asked = 0;
    limits.stopped = [&asked] { return ++asked > 1; };
    EXPECT_EQ(picture.Read(path, limits), pf::PictureRead::Stopped);
    EXPECT_FALSE(picture.IsOk());
    EXPECT_EQ(asked, 2);

    limits.stopped = nullptr;
    limits.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    EXPECT_EQ(picture.Read(path, limits), pf::PictureRead::Refused);

    limits.deadline.reset();
    limits.maxBytes = 64 * 1024;
    EXPECT_EQ(picture.Read(path, limits), pf::PictureRead::Refused);
    EXPECT_FALSE(picture.IsOk());
}

}  // namespace
