// The rule of what ends a line, on UTF-8 bytes and on wxString alike, against the table every writer of
// line-based text is tested with.
#include <gtest/gtest.h>

#include "platform/text/LineEnds.h"
#include "tests/common/LineEndCases.h"

namespace {

using namespace pf::text;

// The text with each other control character (tab aside) a blank too.
std::string ControlsBlanked(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            c = ' ';
    return text;
}

TEST(LineEnds, BytesAndWideTextAgreeWithTheTable) {
    for (const auto& c : testing_support::kLineEndCases) {
        SCOPED_TRACE(c.text);
        const wxString wide = wxString::FromUTF8(c.text);
        EXPECT_EQ(HasLineEnd(std::string_view(c.text)), c.lineEnds > 0);
        EXPECT_EQ(HasLineEnd(wide), c.lineEnds > 0);

        std::string bytes = c.text;
        EXPECT_EQ(BlankLineEnds(bytes), c.lineEnds);
        EXPECT_EQ(bytes, c.blanked);
        wxString text = wide;
        EXPECT_EQ(BlankLineEnds(text), c.lineEnds);
        EXPECT_EQ(text, wxString::FromUTF8(c.blanked));

        const std::string withControls = ControlsBlanked(c.blanked);
        bytes = c.text;
        EXPECT_EQ(BlankLineEnds(bytes, kBlankControls), c.lineEnds + c.controls);
        EXPECT_EQ(bytes, withControls);
        text = wide;
        EXPECT_EQ(BlankLineEnds(text, kBlankControls), c.lineEnds + c.controls);
        EXPECT_EQ(text, wxString::FromUTF8(withControls));
    }
}

// A CR, LF or CR LF stays a break, as one LF, and only the other line ends are counted; the units of a line
// end are bytes in UTF-8 and characters in wide text; the start of a NEL, LS or PS cut off by the end of the
// bytes, or followed by another byte, ends nothing.
TEST(LineEnds, BreaksKeptUnitsAndCutSequences) {
    const struct {
        std::string text, kept;
        int blanks;
    } kept[] = {
        {"a\r\nb\rc\nd", "a\nb\nc\nd", 0},
        {"a\n\rb", "a\n\nb", 0},
        {"a\x0B\xE2\x80\xA8"
         "b\r\n",
         "a  b\n", 2},
    };
    for (const auto& k : kept) {
        std::string bytes = k.text;
        EXPECT_EQ(BlankLineEnds(bytes, kKeepBreaks), k.blanks) << k.text;
        EXPECT_EQ(bytes, k.kept);
        wxString wide = wxString::FromUTF8(k.text);
        EXPECT_EQ(BlankLineEnds(wide, kKeepBreaks), k.blanks) << k.text;
        EXPECT_EQ(wide, wxString::FromUTF8(k.kept));
    }
    EXPECT_EQ(LineEndAt(std::string_view("x\r\n"), 1), 2u);
    EXPECT_EQ(LineEndAt(wxString("x\r\n"), 1), 2u);
    EXPECT_EQ(LineEndAt(std::string_view("\xE2\x80\xA9"), 0), 3u);
    EXPECT_EQ(LineEndAt(wxString::FromUTF8("\xE2\x80\xA9"), 0), 1u);
    EXPECT_EQ(LineEndAt(std::string_view("x"), 5), 0u);
    EXPECT_EQ(LineEndAt(wxString("x"), 5), 0u);
    for (const std::string bytes : {"\xC2", "a\xE2\x80", "\xE2\xA8\x80", "\xC2\xC2\x85"}) {
        std::string blanked = bytes;
        const int expected = bytes == "\xC2\xC2\x85" ? 1 : 0;
        EXPECT_EQ(HasLineEnd(std::string_view(bytes)), expected > 0) << bytes;
        EXPECT_EQ(BlankLineEnds(blanked), expected) << bytes;
    }
}

}  // namespace
