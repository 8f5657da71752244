// The support files of a report: base64 picture wrappers with the picture's size, and the WordprocessingML
// copy step between two stylesheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include "reports/XmlCopy.h"
#include "reports/XmlReports.h"
#include "tests/common/CraftedPictures.h"
#include "tests/common/RecordingProgress.h"
#include "tests/reports/ReportFixture.h"

namespace {

using testing_support::ReadFileBytes;

// Sends small files from the temporary home through XmlReports::CopySupportFile and
// XmlCopy::Process and compares the bytes they leave behind. Dialogs are answered from the
// fixture's script, so an expected one has to be announced before the call that shows it. Errors
// of CopySupportFile gather in the reports object instead, which is new for each test. The copy
// step returns nothing that is looked at here, so its target file tells how it went.
void WriteFile(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

// Shifts in six bits for each character of the alphabet and takes a byte from the top as soon as
// eight are waiting. For "TW" the values 19 and 22 give 19 * 64 + 22 = 1238; shifted right by the
// 4 bits left over that is 77, the letter M.
std::string Base64Decoded(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const size_t index = alphabet.find(c);
        if (index == std::string::npos)
            continue;  // line ends and padding
        value = (value << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

class SupportFilesTest : public testing_support::ReportFixture {
protected:
    XmlReports reports{&db, databasePath, environment};
};

TEST_F(SupportFilesTest, Base64WrappersCarryTheBytesAndTheSize) {
    std::string bytes1024;
    // 7 shares no factor with 256, so the 1024 bytes run through every byte value four times, line
    // ends among them.
    for (int i = 0; i < 1024; ++i)
        bytes1024 += static_cast<char>(i * 7);
    WriteFile(home.File("tom.bin"), "");
    WriteFile(home.File("k.bin"), bytes1024);
    wxImage image(300, 200);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(home.File("bild.png"), wxBITMAP_TYPE_PNG));

    // A source that is no picture still gets its wrapper: the user is told, and the size is
    // written as 0.00.
    script->ExpectMessage(ui::Answer::Ok, "Bildfil");
    ASSERT_TRUE(reports.CopySupportFile(home.File("tom.bin"), home.File("tom.xml"), true));
    EXPECT_EQ(ReadFileBytes(home.File("tom.xml")), "<image width=\"0.00\" height=\"0.00\">\r\n</image>\r\n");

    script->ExpectMessage(ui::Answer::Ok, "Bildfil");
    ASSERT_TRUE(reports.CopySupportFile(home.File("k.bin"), home.File("k.xml"), true));
    const std::string wrapper = ReadFileBytes(home.File("k.xml"));
    const std::string header = "<image width=\"0.00\" height=\"0.00\">\r\n";
    ASSERT_EQ(wrapper.rfind(header, 0), 0u);
    const std::string body = wrapper.substr(header.size());
    // 1024 bytes make 342 groups of four, 1368 characters: 17 full lines of 80, each 82 with its
    // line end, and 8 characters over. 1024 is 341 * 3 + 1, so the last group ends in two padding
    // signs.
    for (int line = 0; line < 17; ++line)
        EXPECT_EQ(body.substr(line * 82 + 80, 2), "\r\n") << line;
    EXPECT_EQ(body.substr(17 * 82), body.substr(17 * 82, 8) + "</image>\r\n");
    EXPECT_EQ(body.substr(17 * 82 + 6, 2), "==");
    // The last 10 characters are the closing tag and its line end. They must go before decoding,
    // since the tag's letters and slash belong to the alphabet too and would come out as bytes.
    EXPECT_EQ(Base64Decoded(body.substr(0, body.size() - 10)), bytes1024);

    // 300 x 200 pixels come out as 225 x 150, three quarters of each.
    ASSERT_TRUE(reports.CopySupportFile(home.File("bild.png"), home.File("bild.xml"), true));
    EXPECT_EQ(ReadFileBytes(home.File("bild.xml")).rfind("<image width=\"225.00\" height=\"150.00\">\r\n", 0),
              0u);

    // A plain copy, and a source that is not there: a message, no target.
    ASSERT_TRUE(reports.CopySupportFile(home.File("k.bin"), home.File("kopia.bin"), false));
    EXPECT_EQ(ReadFileBytes(home.File("kopia.bin")), bytes1024);
    EXPECT_FALSE(reports.CopySupportFile(home.File("saknas.bin"), home.File("s.bin"), false));
    EXPECT_FALSE(wxFileExists(home.File("s.bin")));
    // Only the missing source is in this list; the two dialogs about pictures went to the script.
    ASSERT_EQ(reports.GetMessages().size(), 1u);
    EXPECT_TRUE(reports.GetMessages()[0].StartsWith("Fel i filhanteringen"));
    testing_support::ExpectScriptFinished(script.Script());
}

// Avbryt pressed while the decoder works out a wrapper's picture size (a second for this picture) ends the
// decode there: no wrapper is written, and nothing is said of the picture. Without Avbryt the same picture
// gets its wrapper.
TEST_F(SupportFilesTest, AvbrytEndsTheDecodeOfAWrappersPicture) {
    WriteFile(home.File("karta.gif"), testing_support::GifOfZeroData(size_t{2} << 20));
    testing_support::RecordingProgress job;
    // The decode has begun when the job is first asked.
    job.stopWhen = [&job] { return job.looks > 1; };
    EXPECT_FALSE(reports.CopySupportFile(home.File("karta.gif"), home.File("karta.xml"), true, &job));
    EXPECT_TRUE(job.stopped);
    EXPECT_FALSE(wxFileExists(home.File("karta.xml")));
    EXPECT_TRUE(reports.GetMessages().empty());

    testing_support::RecordingProgress patient;
    EXPECT_TRUE(reports.CopySupportFile(home.File("karta.gif"), home.File("karta.xml"), true, &patient));
    EXPECT_EQ(ReadFileBytes(home.File("karta.xml")).rfind("<image width=\"6000.00\" height=\"6000.00\">", 0),
              0u);
    testing_support::ExpectScriptFinished(script.Script());
}

// With no paragraph open, either marker gets an opening paragraph tag before it, even an entry's
// end. With one open, a new w:pPr closes it and opens the next, and an entry's end closes it. A
// marker that starts within the last 9 bytes is copied untagged, and a lone line feed becomes a
// carriage return and line feed.
TEST_F(SupportFilesTest, CopyStepTagsParagraphsInTextMode) {
    // Ten short of 2048: the marker then takes bytes 2038 to 2044, while the case with 2044 puts
    // it across byte 2048.
    const std::string filler(2038, 'x');
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"an entry first", "</w:entry>abcdefghijk<w:pPr>abcdefghijk</w:entry>abcdefghijkl",
         "<w:p></w:entry>abcdefghijk</w:p><w:p><w:pPr>abcdefghijk</w:p></w:entry>abcdefghijkl"},
        {"a marker in the last 9 bytes", "abcdefghijkl<w:pPr>xx", "abcdefghijkl<w:pPr>xx"},
        {"line ends", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"a marker across the first block", std::string(2044, 'x') + "<w:pPr>" + std::string(20, 'y'),
         std::string(2044, 'x') + "<w:p><w:pPr>" + std::string(20, 'y')},
        {"a marker right before the kept tail", filler + "<w:pPr>" + std::string(20, 'y'),
         filler + "<w:p><w:pPr>" + std::string(20, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(home.File("tmp.xml"), c.in);
        // Without this a case that wrote nothing would be compared with the file of the case
        // before.
        std::remove(home.File("tmp2.xml").utf8_str());
        XmlCopy().Process(home.File("tmp.xml"), home.File("tmp2.xml"));
        EXPECT_EQ(ReadFileBytes(home.File("tmp2.xml")), c.out);
    }
    XmlCopy().Process(home.File("saknas.xml"), home.File("ut.xml"));
    EXPECT_FALSE(wxFileExists(home.File("ut.xml")));
    EXPECT_TRUE(script->Messages().empty());
}

// A link in the support folder, to a file outside it: neither a picture's copy nor its wrapper nor the copy
// step writes through it, and the file outside keeps what it held.
TEST_F(SupportFilesTest, NothingIsWrittenThroughALinkInTheSupportFolder) {
    const wxString support = home.File("släkt_files");
    ASSERT_TRUE(wxMkdir(support));
    ASSERT_TRUE(wxMkdir(home.File("ute")));
    const wxString outside = home.File("ute/mål.txt");
    WriteFile(outside, "orörd");
    WriteFile(home.File("bild.bin"), "bild");
    WriteFile(support + "/tmp.xml", "<w:pPr>abcdefghijkl");
    // All three links lead to the one file, so a single look at it afterwards covers both copies
    // and the copy step.
    for (const char* name : {"/P1R3.jpg", "/P1R3.jpg.xml", "/tmp2.xml"})
        ASSERT_EQ(symlink(outside.utf8_str(), (support + name).utf8_str()), 0) << name;
    EXPECT_FALSE(reports.CopySupportFile(home.File("bild.bin"), support + "/P1R3.jpg", false));
    script->ExpectMessage(ui::Answer::Ok, "Bildfil");  // not a picture: its size is 0 x 0
    EXPECT_FALSE(reports.CopySupportFile(home.File("bild.bin"), support + "/P1R3.jpg.xml", true));
    XmlCopy().Process(support + "/tmp.xml", support + "/tmp2.xml");
    EXPECT_EQ(ReadFileBytes(outside), "orörd");
    ASSERT_EQ(reports.GetMessages().size(), 2u);
    EXPECT_TRUE(reports.GetMessages()[0].StartsWith("Fel i filhanteringen")) << reports.GetMessages()[0];
}

}  // namespace
