#include <gtest/gtest.h>

#include <string>

#include "platform/db/UnicodeFunctions.h"
#include "platform/text/CaseFold.h"
#include "tests/common/CaseFoldCases.h"

namespace {

using namespace pf::text;

std::u32string FoldedUtf8(const std::string& bytes) {
    std::u32string out;
    FoldUtf8(bytes, out);
    return out;
}

// Every way of folding gives the same characters, and like() matches as the table says, whole and inside
// a longer text. The text search of the database layer is checked against the same table in its own test.
TEST(CaseFold, EveryFoldingAgreesWithTheTable) {
    for (const auto& c : testing_support::kCaseFoldCases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.searched);
        for (const char* bytes : {c.text, c.searched}) {
            std::u32string fromText;
            FoldText(wxString::FromUTF8(bytes), fromText);
            EXPECT_EQ(FoldedUtf8(bytes), fromText);
            std::string ascii;
            if (FoldAscii(bytes, ascii)) {
                EXPECT_EQ(FoldedUtf8(ascii), fromText);
            }
        }
        EXPECT_EQ(FoldedUtf8(c.text) == FoldedUtf8(c.searched), c.matches);
        EXPECT_EQ(db::detail::LikeMatch(c.searched, c.text, -1), c.matches);
        EXPECT_EQ(
            db::detail::LikeMatch(std::string("%") + c.searched + "%", std::string("x ") + c.text + " y", -1),
            c.matches);
    }
}

// like() reads malformed UTF-8 as ICU does: one U+FFFD for each longest start of a character, then on.
TEST(CaseFold, MalformedUtf8FoldsToReplacements) {
    const struct {
        std::string bytes;
        std::u32string folded;
    } cases[] = {
        {"A\xE2\x82Z", U"a\uFFFDz"},
        {"\xC0\x80", U"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"B\x80", U"b\uFFFD"},
        {std::string("A\0B", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldedUtf8(c.bytes), c.folded) << c.bytes;
    EXPECT_TRUE(db::detail::LikeMatch("a_z", "A\xE2\x82Z", -1));
}

TEST(CaseFold, AsciiBytesOnlyWithoutNul) {
    std::string out;
    EXPECT_TRUE(FoldAscii("Per-Olof 1890", out));
    EXPECT_EQ(out, "per-olof 1890");
    EXPECT_FALSE(FoldAscii("\xC3\x85sa", out));
    EXPECT_FALSE(FoldAscii(std::string("a\0b", 3), out));
}

}  // namespace
