// A picture's size read from its header before it is decoded, and the bound that keeps a header's claim
// from taking the memory: files of every format the program reads, as a writer makes them and as a hostile
// server makes them.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <wx/image.h>
#include <wx/mstream.h>

#include "platform/canvas/Picture.h"
#include "platform/canvas/PictureSize.h"
#include "tests/common/ParishStandIn.h"
#include "tests/common/TestSupport.h"

namespace {

using Format = pf::PictureSize::Format;

// Goes through an in-memory stream, so these cases need no file on disk and no decoder: the bytes
// alone settle the answer.
pf::PictureSize SizeOf(const std::string& bytes) {
    std::istringstream in(bytes);
    return pf::ReadPictureSize(in);
}

// Takes ownership of the handler: wxImage keeps it once it is added, and otherwise it is deleted
// here. Pass a fresh heap object on each call and don't use it afterwards.
std::string Saved(int width, int height, wxBitmapType type, wxImageHandler* handler) {
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(handler);
    else
        delete handler;
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 90, 140, 200);
    wxMemoryOutputStream out;
    // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value: a
    // failed save is recorded and the function carries on.
    EXPECT_TRUE(image.SaveFile(out, type));
    // CopyTo fills a buffer that already exists and never grows it, so the string gets its full
    // length first.
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Lowest byte first, as bitmap files store their numbers: Le(300, 2) gives 2C 01. Bytes above the
// given size are dropped, and size must not pass 4, as a 32-bit value can't be shifted by 32.
std::string Le(uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A bitmap file header and an information header of the given layout, without pixels.
std::string BmpHeader(int32_t width, int32_t height, bool oldest = false) {
    // The first field is the header's own length: 4 + 4 × 2 = 12 bytes for the oldest layout, 4 +
    // 2 × 4 + 2 × 2 + 24 = 40 for the other. The cast keeps a negative side's bit pattern, so a
    // height of -10 is written as F6 FF FF FF.
    const std::string info = oldest ? Le(12, 4) + Le(static_cast<uint32_t>(width), 2) +
                                          Le(static_cast<uint32_t>(height), 2) + Le(1, 2) + Le(24, 2)
                                    : Le(40, 4) + Le(static_cast<uint32_t>(width), 4) +
                                          Le(static_cast<uint32_t>(height), 4) + Le(1, 2) + Le(24, 2) +
                                          std::string(24, '\0');
    // The file header is 2 + 3 × 4 = 14 bytes. Its file size and its offset to the pixels are the
    // same number, 54 or 26 for the oldest layout, because the file ends where the pixels would
    // begin.
    return "BM" + Le(static_cast<uint32_t>(14 + info.size()), 4) + Le(0, 4) +
           Le(static_cast<uint32_t>(14 + info.size()), 4) + info;
}

TEST(PictureSize, IsReadFromTheHeaderOfEveryFormat) {
    const struct {
        const char* what;
        // A std::string with its own length, as picture files hold zero bytes that would end a C
        // string early.
        std::string bytes;
        Format format;
        uint32_t width, height;
        // Kept apart from width and height because frames add up: three of 100 x 100 give 30000,
        // while the sides stay 100. An Unknown format goes with zeros throughout, so a header cut
        // halfway through its height must not leave the width behind.
        uint64_t pixels;
    } cases[] = {
        {"GIF", testing_support::GifBytes(60, 45), Format::Gif, 60, 45, 60 * 45},
        {"JPEG", testing_support::JpegBytes(220, 325), Format::Jpeg, 220, 325, 220 * 325},
        {"PNG", Saved(31, 17, wxBITMAP_TYPE_PNG, new wxPNGHandler), Format::Png, 31, 17, 31 * 17},
        {"BMP", Saved(7, 5, wxBITMAP_TYPE_BMP, new wxBMPHandler), Format::Bmp, 7, 5, 35},
        {"ICO", Saved(32, 32, wxBITMAP_TYPE_ICO, new wxICOHandler), Format::Ico, 32, 32, 32 * 32},
        {"TIFF", Saved(40, 30, wxBITMAP_TYPE_TIFF, new wxTIFFHandler), Format::Tiff, 40, 30, 1200},
        {"a bitmap stored top down", BmpHeader(20, -10), Format::Bmp, 20, 10, 200},
        {"the oldest bitmap header", BmpHeader(300, 200, true), Format::Bmp, 300, 200, 60000},
        // Every frame is decoded: their pixels add up.
        {"three frames", testing_support::GifClaiming(100, 100, 3), Format::Gif, 100, 100, 30000},
        {"a 35-byte GIF", testing_support::GifClaiming(30000, 30000), Format::Gif, 30000, 30000,
         uint64_t{30000} * 30000},
        {"text", "Ingen karta finns", Format::Unknown, 0, 0, 0},
        {"nothing", "", Format::Unknown, 0, 0, 0},
        {"a GIF cut in its header", testing_support::GifClaiming(60, 45).substr(0, 9), Format::Unknown, 0, 0,
         0},
        {"a JPEG without a frame", "\xFF\xD8\xFF\xD9", Format::Unknown, 0, 0, 0},
        {"a bitmap of negative width", BmpHeader(-5, 5), Format::Unknown, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pf::PictureSize size = SizeOf(c.bytes);
        EXPECT_EQ(size.format, c.format);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.pixels, c.pixels);
    }
}

// The refused claims differ in kind: 20000 x 10 is only 200,000 pixels but has a long side, while
// two frames of 8000 x 8000 add up to 128,000,000 with no side above 8000.
TEST(PictureSize, APictureClaimingTooManyPixelsIsNeverDecoded) {
    testing_support::TempHome home;
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"a map", testing_support::GifBytes(60, 45), true},
        {"the country map", testing_support::JpegBytes(220, 325), true},
        // The header alone says what the decoder would make of the few bytes after it.
        {"30000 x 30000", testing_support::GifClaiming(30000, 30000), false},
        {"20000 x 20000", testing_support::GifClaiming(20000, 20000), false},
        {"9000 x 9000", testing_support::GifClaiming(9000, 9000), false},
        {"a side past the bound", testing_support::GifClaiming(20000, 10), false},
        {"many frames within the side", testing_support::GifClaiming(8000, 8000, 2), false},
        {"a small claim, decoded", testing_support::GifClaiming(300, 200), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name serves every case, the JPEG included, so a picture has to load by its
        // content and not by its extension.
        const wxString path = home.File("bild.gif");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << c.bytes;
        // A new Picture for each case, so IsOk can't still be answering for the one before.
        pf::Picture picture;
        EXPECT_EQ(picture.Load(path), c.loads);
        EXPECT_EQ(picture.IsOk(), c.loads);
    }
}

}  // namespace
