// Archive records must match the Windows program's bytes exactly, and a damaged file must never make the
// reader step past its end.
#include <gtest/gtest.h>

#include "platform/archive/Archive.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::Hex;

// Takes ints so that values above 0x7F and characters can stand in one list; a braced list of char
// would refuse 0xFF as narrowing where char is signed. Zero bytes are kept, as the string grows
// byte by byte and not from a C string.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(Archive, StringLengthPrefixes) {
    struct Case {
        size_t length;
        const char* prefix;
    };
    // The lengths sit on both sides of each change of form. After the mark FFFEFF, a length up to
    // 254 takes one byte. From 255 an FF comes first and two bytes follow, low byte first: 300 =
    // 0x012C gives FF 2C01. From 0xFFFE those two are FFFF and four bytes follow: 70000 =
    // 0x00011170 gives 70110100.
    const Case cases[] = {
        {0, "FFFEFF00"},
        {1, "FFFEFF01"},
        {254, "FFFEFFFE"},
        {255, "FFFEFFFFFF00"},
        {300, "FFFEFFFF2C01"},
        {0xFFFD, "FFFEFFFFFDFF"},
        {0xFFFE, "FFFEFFFFFFFFFEFF0000"},
        {70000, "FFFEFFFFFFFF70110100"},
    };
    for (const Case& c : cases) {
        pf::ArchiveWriter w;
        const wxString text(wxUniChar('a'), c.length);
        w.WriteString(text);
        const std::string prefix = c.prefix;
        EXPECT_EQ(Hex(w.Bytes()).substr(0, prefix.size()), prefix) << c.length;
        EXPECT_EQ(w.Bytes().size(), prefix.size() / 2 + 2 * c.length) << c.length;
        pf::ArchiveReader r(w.Bytes());
        EXPECT_EQ(r.ReadString(), text) << c.length;
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Archive, TextsAreUtf16AndOldOneByteTextsAreWindows1252) {
    pf::ArchiveWriter w;
    w.WriteString(wxString::FromUTF8("Åke 𝄞"));
    EXPECT_EQ(Hex(w.Bytes()), "FFFEFF06C5006B006500200034D81EDD");  // the clef takes two UTF-16 units

    // Without the FFFEFF mark the first byte is the length itself and each byte after it is one
    // character; 0xC5 is Å in Windows-1252.
    const std::string old = Bytes({0x03, 0xC5, 'k', 'e'});
    pf::ArchiveReader r(old);
    EXPECT_EQ(r.ReadString(), wxString::FromUTF8("Åke"));
}

TEST(Archive, IntegersDoublesAndDates) {
    pf::ArchiveWriter w;
    w.WriteInt(-2);
    w.WriteDateTime(pf::OleDateTime{pf::OleDateTime::Valid, 2.5});
    // The date is its status in four bytes, 0 for Valid, then the double with its low byte first:
    // 2.5 is 0x4004000000000000.
    EXPECT_EQ(Hex(w.Bytes()),
              "FEFFFFFF"
              "00000000"
              "0000000000000440");
    pf::ArchiveReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt(), -2);
    const pf::OleDateTime expected{pf::OleDateTime::Valid, 2.5};
    EXPECT_EQ(r.ReadDateTime(), expected);
}

TEST(Archive, OleDatesConvertBothWays) {
    struct Case {
        double value;
        int year, month, day, hour, minute;
    };
    // Days count from 30 December 1899. In a negative value the fraction still runs forward from
    // midnight: -1.25 is one day back, then a quarter of a day on, 06:00 on the 29th.
    const Case cases[] = {
        {0.0, 1899, 12, 30, 0, 0},   {2.5, 1900, 1, 1, 12, 0},       {-1.25, 1899, 12, 29, 6, 0},
        {36526.0, 2000, 1, 1, 0, 0}, {45000.75, 2023, 3, 15, 18, 0},
    };
    for (const Case& c : cases) {
        const wxDateTime dt(
            static_cast<wxDateTime::wxDateTime_t>(c.day), static_cast<wxDateTime::Month>(c.month - 1), c.year,
            static_cast<wxDateTime::wxDateTime_t>(c.hour), static_cast<wxDateTime::wxDateTime_t>(c.minute));
        EXPECT_DOUBLE_EQ(pf::OleDateTime::FromDateTime(dt).value, c.value) << c.value;
        // The outer parentheses keep the macro from splitting its argument at the comma within the
        // braces.
        EXPECT_EQ((pf::OleDateTime{pf::OleDateTime::Valid, c.value}.ToDateTime()), dt) << c.value;
    }
    EXPECT_EQ(pf::OleDateTime::FromDateTime(wxDateTime()).status, pf::OleDateTime::Invalid);
    EXPECT_FALSE(pf::OleDateTime::MakeNull().ToDateTime().IsValid());
}

TEST(Archive, DamagedRecordsThrowInsteadOfReadingPastTheEnd) {
    const std::string cases[] = {
        Bytes({0x01, 0x02}),                      // an integer cut short
        Bytes({0xFF, 0xFE, 0xFF, 0x05, 'a', 0}),  // five characters promised, one there
        Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),  // a 2 GB text in ten bytes
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        Bytes({0xFF}),
    };
    for (const std::string& bytes : cases) {
        pf::ArchiveReader r(bytes);
        // The size picks the call: just the two-byte record is read as an integer.
        EXPECT_THROW(
            {
                if (bytes.size() == 2)
                    r.ReadInt();
                else
                    r.ReadString();
            },
            pf::ArchiveError)
            << Hex(bytes);
    }
}

}  // namespace
