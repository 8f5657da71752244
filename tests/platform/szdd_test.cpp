/*
 * Tests pf::ExpandSzdd and pf::IsSzdd on data built in memory. Good input comes from the test
 * support's own compressor and must expand to the same bytes; bad input is put together by hand
 * from Header and Bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/Szdd.h"
#include "tests/common/SzddWriter.h"

namespace {

// Builds 14 bytes: eight of magic, the mode, an 'x' and the length with its lowest byte first, so
// 3 becomes 03 00 00 00.
std::string Header(uint32_t length, char mode = 'A') {
    std::string h = "SZDD\x88\xF0\x27\x33";
    h += mode;
    h += 'x';
    for (int shift = 0; shift < 32; shift += 8)
        h += static_cast<char>((length >> shift) & 0xFF);
    return h;
}

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST(Szdd, RoundTripsInputsThatWrapTheRing) {
    // A fixed seed gives the same input on each run.
    std::mt19937 random(7);
    std::string words;
    const std::string vocabulary[] = {"Karl ", "Johan ",  "Erik ", "Stockholm ", std::string(4, '\0'),
                                      "1899",  "\xC3\xA5"};
    while (words.size() < 50000)
        words += vocabulary[random() % 7];
    std::string noise(9000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string cases[] = {"", "a", std::string(20000, '\0'), std::string(5000, ' '), words, noise};
    for (const std::string& data : cases) {
        std::string out;
        wxString error;
        ASSERT_TRUE(pf::ExpandSzdd(testing_support::CompressSzdd(data), &out, &error)) << error;
        EXPECT_EQ(out, data) << "input of " << data.size() << " bytes";
    }
}

TEST(Szdd, RefusesDamagedFiles) {
    struct Case {
        const char* what;
        std::string file;
    };
    // A flag byte of 0xFF announces eight literals, 0x00 eight references of two bytes each. So 00
    // 00 breaks off inside its first reference, and cutting the header at 12 loses half the
    // length.
    const Case cases[] = {
        {"not SZDD", "SZDX\x88\xF0\x27\x33" + Header(1).substr(8) + Bytes({0xFF, 'a'})},
        {"header cut short", Header(1).substr(0, 12)},
        {"unknown mode", Header(1, 'B') + Bytes({0xFF, 'a'})},
        {"reference cut in half", Header(3) + Bytes({0x00, 0x00})},
        {"longer than declared", Header(2) + Bytes({0xFF, 'a', 'b', 'c'})},
        {"shorter than declared", Header(4) + Bytes({0xFF, 'a', 'b', 'c'})},
        {"impossible declared length", Header(0xFFFFFFF0u) + Bytes({0x00, 0x00, 0x0F})},
    };
    for (const Case& c : cases) {
        std::string out;
        wxString error;
        EXPECT_FALSE(pf::ExpandSzdd(c.file, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Szdd, RecognisesOnlyTheMagic) {
    EXPECT_TRUE(pf::IsSzdd(Header(0)));
    EXPECT_FALSE(pf::IsSzdd("SQLite format 3"));
    // The first four bytes alone are not enough.
    EXPECT_FALSE(pf::IsSzdd("SZDD"));
}
