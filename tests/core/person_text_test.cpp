#include <gtest/gtest.h>

#include <vector>

#include "core/PersonText.h"

namespace {

// Texts at the edges of the in-place form (seven bytes) and of the encodings, a lone surrogate (kept as a
// code, not lost), an embedded NUL and a character beyond the 16-bit range.
std::vector<wxString> Samples() {
    return {wxString(),
            "M",
            "1234567",
            "12345678",
            wxString::FromUTF8("Åberg"),
            wxString::FromUTF8("Ström1234"),
            wxString::FromUTF8("åäöÅÄÖ"),
            wxString(L"a\xD800z"),
            wxString(L"x\0y", 3),
            wxString(L"\U0001F600 smile"),
            wxString(300, 'k')};
}

TEST(CPersonText, KeepsEveryTextUnchanged) {
    for (const wxString& sample : Samples()) {
        CPersonText text;
        text = sample;
        EXPECT_EQ(text.Get(), sample);
        EXPECT_EQ(text.length(), sample.length());
        EXPECT_EQ(text.empty(), sample.empty());

        CPersonText copy(text);
        CPersonText assigned;
        assigned = "was here before";
        assigned = copy;
        CPersonText moved(std::move(copy));
        EXPECT_EQ(moved.Get(), sample);
        EXPECT_EQ(assigned.Get(), sample);
        EXPECT_TRUE(copy.empty());
        assigned.clear();
        EXPECT_TRUE(assigned.empty());
        EXPECT_EQ(moved.Get(), sample);  // the copies do not share a block
    }
}

// Bytes as a database hands them over: what FromUTF8 makes of them, well-formed or not (overlong, surrogate,
// beyond U+10FFFF, cut short, stray continuation, embedded NUL), whichever way the field takes.
TEST(CPersonText, TakesUtf8AsFromUtf8ReadsIt) {
    const std::string samples[] = {"",
                                   "Tag",
                                   "1234567",
                                   "Ström1234",
                                   "\xF0\x9F\x98\x80 smile",
                                   "\xEF\xBF\xBF",
                                   "\xC0\x80",
                                   "a\xED\xA0\x80z",
                                   "\xF4\x90\x80\x80",
                                   "\xE2\x82",
                                   "abc\x80",
                                   "\xF8\x88\x80\x80\x80",
                                   std::string("x\0y", 3)};
    for (const std::string& bytes : samples) {
        CPersonText text;
        text = "was here before";
        text.AssignUtf8(bytes);
        EXPECT_EQ(text.Get(), wxString::FromUTF8(bytes.data(), bytes.size())) << bytes;
        CPersonText same(wxString::FromUTF8(bytes.data(), bytes.size()));
        EXPECT_TRUE(text == same) << bytes;
    }
}

TEST(CPersonText, ReadsLikeTheTextItHolds) {
    CPersonText text;
    text = wxString::FromUTF8("Karl (Johan*) Erik");
    EXPECT_TRUE(text == "Karl (Johan*) Erik");
    EXPECT_TRUE("Karl (Johan*) Erik" == text);
    EXPECT_TRUE(text != wxString("Karl"));
    EXPECT_EQ(text.Left(4), "Karl");
    EXPECT_EQ(text.Find('*'), 11);
    EXPECT_EQ(text + "!", "Karl (Johan*) Erik!");
    EXPECT_EQ(wxString::Format("<%s>", text), "<Karl (Johan*) Erik>");
    const wxString& bound = text;
    EXPECT_EQ(bound, "Karl (Johan*) Erik");
}

}  // namespace
