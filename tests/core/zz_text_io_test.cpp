/*
 * Checks how ZZTextIO reads lines of files in several encodings and how it writes them. The
 * reading tests put raw bytes into a file of a temporary folder, open it, and compare the lines,
 * the encoding found and the end state with what is expected. A mark at the start of the file
 * settles the encoding; failing that, a set declared between Open and the first read, or the bytes
 * themselves. A line can be had as wxString or as UTF-8 bytes, and the two forms are checked
 * against each other, for writing as well. Output reaches the target only at Close or destruction.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZZTextIO.h"
#include "platform/text/Utf.h"
#include "tests/common/TestSupport.h"

namespace {

void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << bytes;
}

std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads every line the way callers do: until the reader reports the end.
std::vector<wxString> ReadAll(ZZTextIO& io) {
    std::vector<wxString> lines;
    while (io.GetEofState() == 0) {
        wxString line = io.ReadLine();
        // A last line without line end arrives together with the end and must be kept: "a\nb"
        // gives a and b. After "b\n" the final read finds nothing, and that empty text is not a
        // line.
        if (io.GetEofState() != 0 && line.empty())
            break;
        lines.push_back(line);
    }
    return lines;
}

// The same lines as ReadAll gives them, read in the extended UTF-8 form; whether each was cut goes with it.
std::vector<std::string> ReadAllUtf8(ZZTextIO& io) {
    std::vector<std::string> lines;
    std::string line;
    while (io.GetEofState() == 0) {
        io.ReadLineUtf8(line);
        if (io.GetEofState() != 0 && line.empty())
            break;
        lines.push_back(io.WasLineCut() ? line + "<cut>" : line);
    }
    return lines;
}

// Builds the expected bytes from wide lines. The length is passed along so that a NUL inside a
// line does not end it, and lines beyond the end of cut count as uncut.
std::vector<std::string> Utf8Extended(const std::vector<wxString>& lines, const std::vector<bool>& cut = {}) {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line;
        pf::text::AppendUtf8Extended(lines[i].wc_str(), lines[i].length(), line);
        out.push_back(i < cut.size() && cut[i] ? line + "<cut>" : line);
    }
    return out;
}

wxString W(const wchar_t* text) {
    return wxString(text);
}

class TextIO : public ::testing::Test {
protected:
    testing_support::TempHome home;
    wxString path = home.File("file.txt");
};

struct ReadCase {
    const char* what;
    std::string bytes;
    // 0 leaves the choice to the bytes; 7 adds the GEDCOM rules, under which a lone CR ends a line
    // and UTF-16 without a mark is known by its first level digit.
    int openEncoding;
    int declared;  // SetEncodingUnlessUnicode before the first line, -1 none
    std::vector<wxString> lines;
    // What GetEncoding says after the last line: 1 is windows-1252, 2 ANSEL, 3 code page 437, 4
    // UTF-8, 5 UTF-16BE and 6 UTF-16LE. It stays 0 when only ASCII was seen, and 7 for a
    // windows-1252 GEDCOM file that names no set.
    int finalEncoding;
};

// Once a line such as "M\xE4lar\x85" has made the file windows-1252, the later bytes C3 A4 read as
// two characters, though they would be valid UTF-8. Line ends differ by kind: an ordinary byte
// file drops a lone CR, so "b\rc" gives "bc", a GEDCOM file ends the line there, and a UTF-16 file
// skips empty lines.
TEST_F(TextIO, ReadsEveryEncoding) {
    // 307,200 bytes of ASCII, so that the first byte above 7F comes far into the file and the
    // encoding has to be settled late.
    const std::string ascii300k(300 * 1024, 'x');
    const ReadCase cases[] = {
        {"UTF-16LE mark",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0\r\0\n\0b\0",
                     14),
         0,
         -1,
         {"a", "b"},
         6},
        {"UTF-16LE mark wins over a declared set",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         7,
         2,
         {"a"},
         6},
        {"UTF-16BE mark", std::string("\xFE\xFF\0a\0\n\0b", 8), 0, -1, {"a", "b"}, 5},
        {"GEDCOM level digit in UTF-16LE",
         std::string("0\0 \0H\0E\0A\0D\0\r\0\n\0", 16),
         7,
         -1,
         {"0 HEAD"},
         6},
        {"GEDCOM level digit in UTF-16BE",
         std::string("\0"
                     "0\0 \0H",
                     6),
         7,
         -1,
         {"0 H"},
         5},
        {"UTF-8 mark",
         "\xEF\xBB\xBF\xC3\xA5"
         "a\n",
         0,
         -1,
         {W(L"\u00E5a")},
         4},
        {"UTF-8 mark is not overridden", "\xEF\xBB\xBF\xC3\xA4\n", 7, 2, {W(L"\u00E4")}, 4},
        {"euro sign", "\xEF\xBB\xBF\xE2\x82\xAC", 0, -1, {W(L"\u20AC")}, 4},
        {"four-byte sequence does not end the line",
         "\xEF\xBB\xBFx\xF0\x9F\x98\x80y",
         0,
         -1,
         {W(L"x\U0001F600y")},
         4},
        {"undeclared UTF-8",
         "\xC3\x85sa\n\xC3\x84ngelholm\n\xC3\x96rebro\n",
         0,
         -1,
         {W(L"\u00C5sa"), W(L"\u00C4ngelholm"), W(L"\u00D6rebro")},
         4},
        {"undeclared windows-1252",
         "G\xF6teborg\n\x85 \x96\x81\n",
         0,
         -1,
         {W(L"G\u00F6teborg"), W(L"\u2026 \u2013\u0081")},
         1},
        {"undeclared plain ASCII stays undecided", "abc\n", 0, -1, {"abc"}, 0},
        {"line ends in byte files", "a\r\n\r\nb\rc\n\n", 0, -1, {"a", "", "bc", ""}, 0},
        {"ANSEL when declared",
         "\xEA"
         "Asa\r\n\xE8O",
         0,
         2,
         {W(L"\u00C5sa"), W(L"\u00D6")},
         2},
        {"IBMPC is code page 437",
         "\x86\x84\x94\x8F\x8E\x99",
         0,
         3,
         {W(L"\u00E5\u00E4\u00F6\u00C5\u00C4\u00D6")},
         3},
        {"ASCII block, then a windows-1252 line",
         ascii300k + "\nM\xE4lar\x85\nr\xC3\xA4\n",
         0,
         -1,
         {ascii300k, W(L"M\u00E4lar\u2026"), W(L"r\u00C3\u00A4")},
         1},
        {"ASCII block, then a UTF-8 line",
         ascii300k + "\nM\xC3\xA4lar\n",
         0,
         -1,
         {ascii300k, W(L"M\u00E4lar")},
         4},
        // What the lenient reading makes of malformed UTF-8: stray and cut-short bytes go, an overlong form
        // is read as its value, surrogate halves encoded one by one are joined, a lone half is U+FFFD.
        {"malformed UTF-8",
         "\xEF\xBB\xBF\xC3\xA5\x80x\xC3y\xC0\xAF\xED\xA0\xBD\xED\xB8\x80\xED\xA0\x80z\xFF\xF8\x88\x80\x80\x80"
         "\n",
         0,
         -1,
         {W(L"\u00E5xy/\U0001F600\uFFFDz")},
         4},
        {"NUL, byte-order mark inside, control characters",
         std::string("\xEF\xBB\xBF"
                     "a\0b\xEF\xBB\xBF\x01\t \x1F\n",
                     14),
         7,
         -1,
         {wxString(L"a\0b\uFEFF\x01\t \x1F", 8)},
         4},
        {"GEDCOM line ends: lone CR, LF CR, CR LF",
         "\xEF\xBB\xBF"
         "0 A\r1 \xC3\xA5\n\r2 B\r\n\r\n3 C",
         7,
         -1,
         {"0 A", W(L"1 \u00E5"), "2 B", "", "3 C"},
         4},
        {"ANSI declared by GEDCOM, CR inside a line of another file",
         "\xE5\x80\r\x81\x1A\n",
         0,
         1,
         {W(L"\u00E5\u20AC\u0081\x1A")},
         1},
        {"windows-1252 in a GEDCOM file that names no set",
         "0 HEAD\r\n1 NOTE \xC5\xE4\r\n",
         7,
         -1,
         {"0 HEAD", W(L"1 NOTE \u00C5\u00E4")},
         7},
        {"IBMPC with GEDCOM line ends", "\x86\r\x84\n", 7, 3, {W(L"\u00E5"), W(L"\u00E4")}, 3},
    };
    for (const ReadCase& c : cases) {
        WriteBytes(path, c.bytes);
        ZZTextIO io;
        ASSERT_TRUE(io.Open(path, c.openEncoding)) << c.what;
        // Declared before the first line is read. A mark outranks it: the UTF-16LE file declared
        // as 2 still ends as 6.
        if (c.declared >= 0)
            io.SetEncodingUnlessUnicode(c.declared);
        EXPECT_EQ(ReadAll(io), c.lines) << c.what;
        EXPECT_EQ(io.GetEncoding(), c.finalEncoding) << c.what;
        // Kept for the second pass: opening the same object again starts the count afresh, and
        // both ways of reading must use up the same bytes.
        const long long bytesRead = io.GetBytesRead();

        // Read in the extended UTF-8 form, the lines are the same characters.
        ASSERT_TRUE(io.Open(path, c.openEncoding)) << c.what;
        if (c.declared >= 0)
            io.SetEncodingUnlessUnicode(c.declared);
        EXPECT_EQ(ReadAllUtf8(io), Utf8Extended(c.lines)) << c.what;
        EXPECT_EQ(io.GetEncoding(), c.finalEncoding) << c.what;
        EXPECT_EQ(io.GetBytesRead(), bytesRead) << c.what;
    }
}

// A pipe would block the open until some program writes, a device never ends, a folder fails in the read:
// none of them is opened, and the reason is given.
TEST_F(TextIO, OnlyARegularFileIsOpened) {
    const wxString name = home.File("Types.txt");
    const struct {
        const char* what;
        std::function<int(const char*)> make;
        const char* reason;
    } cases[] = {
        {"folder", [](const char* p) { return ::mkdir(p, 0755); }, "mapp"},
        {"pipe", [](const char* p) { return ::mkfifo(p, 0644); }, "ingen vanlig fil"},
        {"device", [](const char* p) { return ::symlink("/dev/zero", p); }, "ingen vanlig fil"},
        {"missing", [](const char*) { return 0; }, "No such file"},
    };
    for (const auto& c : cases) {
        // mkdir, mkfifo and symlink fail on a name that exists. remove_all takes away a link
        // itself and not what it points to, so /dev/zero is left alone.
        std::filesystem::remove_all(name.utf8_string());
        ASSERT_EQ(c.make(name.utf8_str()), 0) << c.what;
        ZZTextIO file;
        EXPECT_FALSE(file.Open(name)) << c.what;
        EXPECT_TRUE(file.GetErrorText().Contains(wxString::FromUTF8(c.reason))) << file.GetErrorText();
        EXPECT_EQ(file.ReadLine(), "") << c.what;
    }
    // A link to a regular file is read.
    std::filesystem::remove_all(name.utf8_string());
    // The unnamed stream closes at the end of the statement, so the line is written out before the
    // link is read.
    std::ofstream(path.utf8_string()) << "rad\n";
    ASSERT_EQ(::symlink(path.utf8_str(), name.utf8_str()), 0);
    ZZTextIO file;
    ASSERT_TRUE(file.Open(name));
    EXPECT_EQ(file.ReadLine(), "rad");
}

TEST_F(TextIO, ReportsTheEndAsCallersExpectIt) {
    ZZTextIO io;
    EXPECT_FALSE(io.Open(home.File("missing.txt")));
    EXPECT_EQ(io.ReadLine(), "");
    // A failed open leads to the end state too, so a loop on GetEofState stops instead of
    // collecting empty lines for ever.
    EXPECT_EQ(io.GetEofState(), 1);

    // A last line without line end: the end is already reported with it.
    WriteBytes(path, "a\nb");
    ASSERT_TRUE(io.Open(path));
    EXPECT_EQ(io.ReadLine(), "a");
    EXPECT_EQ(io.GetEofState(), 0);
    EXPECT_EQ(io.ReadLine(), "b");
    EXPECT_EQ(io.CheckEof(), 1);

    // With a line end, only the next read finds the end.
    WriteBytes(path, "a\nb\n");
    ASSERT_TRUE(io.Open(path));
    io.ReadLine();
    EXPECT_EQ(io.ReadLine(), "b");
    EXPECT_EQ(io.GetEofState(), 0);
    EXPECT_EQ(io.ReadLine(), "");
    EXPECT_EQ(io.GetEofState(), 1);
    EXPECT_EQ(io.GetFileLength(), 4);
}

TEST_F(TextIO, LongLinesComeBackWholeUpToTheCap) {
    const std::string line1500(1500, 'k');
    WriteBytes(path, line1500 + "\nnext\n");
    ZZTextIO io;
    ASSERT_TRUE(io.Open(path));
    EXPECT_EQ(io.ReadLine(), line1500);
    EXPECT_FALSE(io.WasLineCut());
    EXPECT_EQ(io.ReadLine(), "next");

    // Past the cap a line is cut, never inside a character, and the cut is reported.
    const std::string head(ZZTextIO::kMaxLineBytes - 1, 'a');
    WriteBytes(path, "\xEF\xBB\xBF" + head + "\xC3\xA4" + "bbb\nz\n");
    ASSERT_TRUE(io.Open(path));
    EXPECT_EQ(io.ReadLine(), head);
    EXPECT_TRUE(io.WasLineCut());
    EXPECT_EQ(io.ReadLine(), W(L"\u00E4bbb"));
    EXPECT_FALSE(io.WasLineCut());
    EXPECT_EQ(io.ReadLine(), "z");

    // The same in UTF-16: a surrogate pair is not split.
    std::string utf16 = "\xFF\xFE";
    // Leaves room for one more 16-bit unit below the cap; the pair D83D DE00 needs two and moves
    // whole to the next piece.
    for (size_t i = 0; i < ZZTextIO::kMaxLineBytes / 2 - 1; ++i)
        utf16 += std::string("a\0", 2);
    utf16 += std::string("\x3D\xD8\x00\xDE\n\0", 6);
    WriteBytes(path, utf16);
    ASSERT_TRUE(io.Open(path));
    EXPECT_EQ(io.ReadLine().length(), ZZTextIO::kMaxLineBytes / 2 - 1);
    EXPECT_TRUE(io.WasLineCut());
    EXPECT_EQ(io.ReadLine(), W(L"\U0001F600"));

    // Read in the extended UTF-8 form, the pieces are the same: in UTF-8, in a code page, in ANSEL (not cut
    // between a mark and its letter) and in UTF-16.
    const std::string ansel = std::string(ZZTextIO::kMaxLineBytes - 1, 'a') + "\xE8O\xE8";
    const struct {
        std::string bytes;
        int declared;
    } files[] = {
        {"\xEF\xBB\xBF" + head + "\xC3\xA4" + "bbb\nz\n", -1},
        {head + "\xE4\xE5" + head + "\xE4\r\n", 1},
        {ansel + ansel, 2},
        {utf16, -1},
    };
    for (const auto& f : files) {
        WriteBytes(path, f.bytes);
        std::vector<wxString> wide;
        std::vector<bool> cut;
        ASSERT_TRUE(io.Open(path, ZZTextIO::kGedcomProbe));
        if (f.declared >= 0)
            io.SetEncodingUnlessUnicode(f.declared);
        // Every read is kept here, a final empty one too, because both loops do the same and are
        // compared piece by piece.
        while (io.GetEofState() == 0) {
            wide.push_back(io.ReadLine());
            cut.push_back(io.WasLineCut());
        }
        ASSERT_TRUE(io.Open(path, ZZTextIO::kGedcomProbe));
        if (f.declared >= 0)
            io.SetEncodingUnlessUnicode(f.declared);
        std::vector<std::string> utf8;
        std::string line;
        while (io.GetEofState() == 0) {
            io.ReadLineUtf8(line);
            utf8.push_back(io.WasLineCut() ? line + "<cut>" : line);
        }
        EXPECT_GE(utf8.size(), 3u);
        EXPECT_EQ(utf8, Utf8Extended(wide, cut));
    }
}

// Setting 3 writes UTF-16LE and 2 writes UTF-8, each with its mark; 0 writes windows-1252 and 1
// the character values as bytes, both without one. Setting 2 ends lines with LF, the others with
// CR LF, and under setting 0 a line feed inside the text becomes CR LF too, as between a and b.
// U+0142 has no place in windows-1252, so it becomes "?" and is the one character counted.
TEST_F(TextIO, WritesEachEncodingWithItsMarkAndLineEnds) {
    const struct {
        int setting;
        wxString line;
        std::string bytes;
        int unconverted;
    } cases[] = {
        {3, W(L"\u00E4"), std::string("\xFF\xFE\xE4\x00\x0D\x00\x0A\x00", 8), 0},
        {3, W(L"\U0001F600"), std::string("\xFF\xFE\x3D\xD8\x00\xDE\x0D\x00\x0A\x00", 10), 0},
        {2, W(L"\u00E4\U0001F600"), "\xEF\xBB\xBF\xC3\xA4\xF0\x9F\x98\x80\n", 0},
        {0, W(L"\u00E5\u20AC\u0142a\nb\u0081"), "\xE5\x80?a\r\nb\x81\r\n", 1},
        {1,
         W(L"\u00EA"
           "A\u00B5"),
         "\xEA"
         "A\xB5\r\n",
         0},
    };
    for (const auto& c : cases) {
        ZZTextIO out;
        ASSERT_TRUE(out.OpenWrite(path, c.setting));
        EXPECT_EQ(out.GetEncodingSetting(), c.setting);
        out.SetEncodingSetting(9);  // not a setting: the encoding stays
        EXPECT_EQ(out.GetEncodingSetting(), c.setting);
        out.WriteLine(c.line);
        EXPECT_EQ(out.GetUnconvertedCount(), c.unconverted);
        EXPECT_TRUE(out.Close());
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.setting;
    }
}

// A line handed over as UTF-8 bytes is written as its wxString would be, in every setting: the same
// characters made "?" and counted, the same line ends, and malformed bytes the empty line wxString makes
// of them.
TEST_F(TextIO, AUtf8LineIsWrittenAsItsText) {
    static const char kControls[] = "tab\there\nLF\rCR\0NUL\x7F\xC2\x80\xC2\x9F\xC3\xBF";
    // sizeof minus one keeps what follows the NUL in kControls and leaves out the terminator. The
    // last four lines are malformed in different ways: a sequence cut short, an overlong form, a
    // surrogate half, and F4 90 80 80, which would be 0x110000, one past the last code point.
    const std::vector<std::string> lines = {
        "\xC3\x85sa \xE2\x80\x9C\xC3\xB6\xE2\x80\x9D \xE2\x82\xAC \xC5\x81 \xE6\xBC\xA2 \xF0\x9F\x98\x80",
        std::string(kControls, sizeof kControls - 1),
        "",
        "cut \xC3",
        "overlong \xC0\x80",
        "surrogate \xED\xA0\x80",
        "beyond \xF4\x90\x80\x80",
    };
    for (int setting : {0, 1, 2, 3}) {
        std::string expected;
        int expectedUnconverted = 0;
        // The text round has to run first, for it sets the bytes and the count that the UTF-8
        // round is measured against.
        for (bool asText : {true, false}) {
            ZZTextIO out;
            ASSERT_TRUE(out.OpenWrite(path, setting));
            for (const std::string& line : lines) {
                if (asText)
                    out.WriteLine(wxString::FromUTF8(line.data(), line.size()));
                else
                    out.WriteUtf8Line(line);
            }
            const int unconverted = out.GetUnconvertedCount();
            ASSERT_TRUE(out.Close());
            if (asText) {
                expected = ReadBytes(path);
                expectedUnconverted = unconverted;
            } else {
                EXPECT_EQ(ReadBytes(path), expected) << setting;
                EXPECT_EQ(unconverted, expectedUnconverted) << setting;
            }
        }
        // Windows-1252 lacks Ł and 漢, so a count of zero in both rounds would prove nothing.
        if (setting == 0) {
            EXPECT_GT(expectedUnconverted, 0);
        }
    }
}

TEST_F(TextIO, WrittenFilesReadBackUnchanged) {
    const std::vector<wxString> lines = {W(L"Åsa Öberg, född i Borgå"), W(L"\U0001F600 Š"), "", "slut"};
    for (int setting : {2, 3}) {
        ZZTextIO out;
        ASSERT_TRUE(out.OpenWrite(path, setting));
        for (const wxString& l : lines)
            out.WriteLine(l);
        ASSERT_TRUE(out.Close());
        ZZTextIO in;
        ASSERT_TRUE(in.Open(path));
        std::vector<wxString> expected = lines;
        if (setting == 3)
            expected.erase(expected.begin() + 2);  // UTF-16 readers skip empty lines
        EXPECT_EQ(ReadAll(in), expected) << setting;
    }

    // A file of the ANSEL setting holds the ANSEL bytes the GEDCOM writer hands over as characters.
    ZZTextIO out;
    ASSERT_TRUE(out.OpenWrite(path, 1));
    out.WriteLine(
        W(L"1 NAME \u00EA"
          L"Asa /\u00E8Oberg/ \u00E4n\u00E4N \u00CF"));
    ASSERT_TRUE(out.Close());
    ZZTextIO in;
    ASSERT_TRUE(in.Open(path, ZZTextIO::kGedcomProbe));
    // The file has no mark, so the set must be declared. Each diacritic then joins the letter
    // after it: EA A gives Å, E8 O gives Ö and E4 n gives ñ, while CF alone is ß.
    in.SetEncodingUnlessUnicode(ZZTextIO::kAnsel);
    EXPECT_EQ(in.ReadLine(), W(L"1 NAME \u00C5sa /\u00D6berg/ \u00F1\u00D1 \u00DF"));
}

TEST_F(TextIO, AnOldFileStaysUntilTheNewOneIsComplete) {
    WriteBytes(path, "old\n");
    {
        ZZTextIO out;
        ASSERT_TRUE(out.OpenWrite(path, 2));
        out.WriteLine("new");
        EXPECT_EQ(ReadBytes(path), "old\n");
        // Gives up the new text, so that the destructor at the end of the block leaves the old
        // file in place.
        out.Discard();
    }
    EXPECT_EQ(ReadBytes(path), "old\n");
    {
        ZZTextIO out;
        ASSERT_TRUE(out.OpenWrite(path, 2));
        out.WriteLine("new");
    }  // the destructor completes the file
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFnew\n");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path().utf8_string()))
        files += entry.is_regular_file();
    // Neither the discarded nor the completed writing may leave a second file in the folder.
    EXPECT_EQ(files, 1u);

    ZZTextIO out;
    // A missing folder is not created; the open fails and the reason can be read.
    EXPECT_FALSE(out.OpenWrite(home.File("no/such/folder/x.txt"), 0));
    EXPECT_FALSE(out.GetErrorText().empty());
}

}  // namespace
