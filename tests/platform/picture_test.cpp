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

std::string Half(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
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
        // Each scan is drawn: their pixels together are bounded as well.
        {"a progressive JPEG of a few scans", testing_support::JpegManyScans(2000, 4), {2000, 2000}},
        {"a progressive JPEG of 200 scans", testing_support::JpegManyScans(2000, 200), refused},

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
        {"a bitmap with no pixels", Bmp(20, 10, 0), refused},

        {"text", "Ingen karta finns", refused},
        {"nothing", "", refused},
        {"a GIF cut in its header", testing_support::GifClaiming(60, 45).substr(0, 9), refused},
        {"a JPEG without a frame", "\xFF\xD8\xFF\xD9", refused},
        {"a bitmap of negative width", Bmp(-5, 5, 100), refused},
    };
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
}

TEST(Picture, TheCallersLimitsEndADecodeBetweenChunks) {
    testing_support::TempHome home;
    const wxString path = home.File("stor.png");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << testing_support::PngWithSurplusData(size_t{1} << 20);
    pf::Picture picture;
    pf::PictureLimits limits;
    EXPECT_EQ(picture.Read(path, limits), pf::PictureRead::Read);

    // Stopped once the first chunk is in: it was under way.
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
