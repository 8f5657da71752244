// What a picture file decodes to, whoever made it: files of every format the program reads, as a writer makes
// them and as a hostile server or a stranger's picture folder makes them. Each is either refused or a picture
// of exactly its size; none crashes, hangs or takes the memory.
#include <gtest/gtest.h>
#include <cerrno>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "platform/HelperProgram.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/PictureProtocol.h"
#include "tests/common/ChildState.h"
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

// The helper programs are looked for in a folder of the test's own while one of these stands.
struct HelperFolder {
    explicit HelperFolder(const wxString& folder) { pf::SetHelperProgramFolder(folder); }
    ~HelperFolder() { pf::SetHelperProgramFolder(wxString()); }
};

void WriteProgram(const wxString& path, const std::string& text, mode_t mode) {
    std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(::chmod(path.utf8_str(), mode), 0);
}

// Without a decoder that runs, no picture can be read, and that is what is said, with where the decoder was
// looked for: not that each picture is damaged.
TEST(Picture, WithoutADecoderThatRunsNoPictureIsCalledDamaged) {
    testing_support::TempHome home;
    const wxString path = home.File("foto.jpg");
    std::ofstream(path.utf8_string(), std::ios::binary) << testing_support::JpegBytes(22, 33);
    const wxString folder = home.File("libexec");
    ASSERT_EQ(::mkdir(folder.utf8_str(), 0755), 0);
    const wxString decoder = folder + "/" + pf::picture_protocol::kDecoderName;
    const struct {
        const char* what;
        const char* text;  // nullptr: no file
        mode_t mode;
    } cases[] = {
        {"none", nullptr, 0},
        {"one that may not be run", "#!/bin/sh\n", 0644},
        {"one that is no program", "ingen bildavkodare\n", 0755},
        {"one that ends before it is ready", "#!/bin/sh\nexit 127\n", 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(decoder.utf8_str());
        if (c.text)
            WriteProgram(decoder, c.text, c.mode);
        HelperFolder helpers(folder);
        pf::Picture picture;
        EXPECT_EQ(picture.Read(path, pf::PictureLimits()), pf::PictureRead::NoDecoder);
        EXPECT_FALSE(picture.IsOk());
        wxSize size;
        EXPECT_EQ(pf::Picture::ReadSize(path, pf::PictureLimits(), &size), pf::PictureRead::NoDecoder);
        EXPECT_EQ(
            pf::NoDecoderText(),
            wxString::FromUTF8("Programmets bildavkodare saknas eller kan inte startas, och utan den kan "
                               "ingen bild visas. Den söktes som ") +
                decoder + ".");
    }
    // The program's own decoder reads it.
    pf::Picture picture;
    EXPECT_EQ(picture.Read(path, pf::PictureLimits()), pf::PictureRead::Read);
    EXPECT_EQ(picture.GetPixelSize(), wxSize(22, 33));
}

// A decoder that sends more than an exchange asks for is not asked again: the next picture would be read
// from the bytes it sent too many. This one says it is ready, then answers each request with a picture of
// 1 x 1 and, unasked, a whole answer of 2 x 2 after it.
TEST(Picture, ADecoderThatSaysMoreThanItWasAskedIsNotAskedAgain) {
    testing_support::TempHome home;
    const wxString folder = home.File("libexec");
    ASSERT_EQ(::mkdir(folder.utf8_str(), 0755), 0);
    WriteProgram(folder + "/" + pf::picture_protocol::kDecoderName,
                 "#!/usr/bin/env python3\n"
                 "import socket, struct\n"
                 "s = socket.socket(fileno=0)\n"
                 "def take(n):\n"
                 "    data = b''\n"
                 "    while len(data) < n:\n"
                 "        more = s.recv(n - len(data))\n"
                 "        if not more:\n"
                 "            raise SystemExit(0)\n"
                 "        data += more\n"
                 "    return data\n"
                 "s.sendall(struct.pack('=I', 0x50424C52))\n"
                 "while True:\n"
                 "    magic, path_bytes, most, fit, size_only = struct.unpack('=IIQII', take(24))\n"
                 "    take(path_bytes)\n"
                 "    one = struct.pack('=6I', 1, 1, 1, 1, 1, 0) + bytes([10, 20, 30])\n"
                 "    more = struct.pack('=6I', 1, 2, 2, 2, 2, 0) + bytes([200]) * 12\n"
                 "    s.sendall(one + more)\n",
                 0755);
    const wxString path = home.File("bild.png");
    std::ofstream(path.utf8_string(), std::ios::binary) << "vad som helst";
    HelperFolder helpers(folder);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        pf::Picture picture;
        ASSERT_EQ(picture.Read(path, pf::PictureLimits()), pf::PictureRead::Read);
        EXPECT_EQ(picture.GetPixelSize(), wxSize(1, 1));
        EXPECT_EQ(picture.GetImage().GetRed(0, 0), 10);
    }
}

// A decoder ends with the program, however the program ends: the system closes the program's end of the
// socket, which this test does by hand, and the decoder ends then, in the middle of a picture that would keep
// it busy until its processor-time limit.
TEST(Picture, ADecoderEndsWithTheProgramInTheMiddleOfAPicture) {
    testing_support::TempHome home;
    const wxString path = home.File("seg.gif");
    std::ofstream(path.utf8_string(), std::ios::binary) << testing_support::GifOfZeroData(size_t{20} << 20);
    namespace protocol = pf::picture_protocol;
    pf::ChildProcess decoder;
    ASSERT_EQ(decoder.StartConnected({pf::HelperProgramPath(protocol::kDecoderName).utf8_string()}), 0);
    uint32_t ready = 0;
    ASSERT_EQ(::recv(decoder.Socket(), &ready, sizeof ready, MSG_WAITALL),
              static_cast<ssize_t>(sizeof ready));
    EXPECT_EQ(ready, protocol::kReadyMagic);
    const std::string file = path.utf8_string();
    protocol::Request request;
    request.pathBytes = static_cast<uint32_t>(file.size());
    request.maxFileBytes = pf::PictureLimits::kMaxFileBytes;
    ASSERT_TRUE(protocol::SendWhole(decoder.Socket(), &request, sizeof request));
    ASSERT_TRUE(protocol::SendWhole(decoder.Socket(), file.data(), file.size()));
    // The decoder is at the picture once it has the file open.
    while (!testing_support::ProcessHasOpen(decoder.Pid(), path))
        ASSERT_TRUE(testing_support::ProcessRuns(decoder.Pid()));
    decoder.CloseSocket();
    int status = 0;
    ASSERT_TRUE(decoder.Wait(-1, &status));
    EXPECT_EQ(status, pf::helper::kProgramGone);
}

}  // namespace
