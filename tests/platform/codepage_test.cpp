/*
 * Checks the conversion between text and the single-byte code pages Windows-1252, IBM 850 and IBM
 * 437. Encoding gives one byte per character, puts '?' for a character the page lacks and reports
 * through its last argument how many were replaced; decoding is checked as its inverse where
 * nothing was lost. The tests go from chosen texts to the full set of 256 bytes, then to a long
 * text and to calls from four threads at once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/CodePage.h"

namespace {

using pf::CodePage;

// Windows1252 must stay first: ConvertersWorkFromSeveralThreads expects one unmapped character at
// index 0 and two at the other indexes.
const CodePage kAll[] = {CodePage::Windows1252, CodePage::IBM850, CodePage::IBM437};

TEST(CodePage, EncodeTable) {
    struct Case {
        const wchar_t* text;
        CodePage cp;
        std::string bytes;
        int unmapped;
    };
    const Case cases[] = {
        {L"\u20ACåäö", CodePage::Windows1252, "\x80\xE5\xE4\xF6", 0},
        {L"ł", CodePage::Windows1252, "?", 1},
        {L"Wałęsa", CodePage::Windows1252, "Wa??sa", 2},
        {L"a\U0001F600b", CodePage::Windows1252, "a?b", 1},  // outside the BMP: one character, one '?'
        {L"åäöÅÄÖ", CodePage::IBM850, "\x86\x84\x94\x8F\x8E\x99", 0},
        {L"\u20AC", CodePage::IBM850, "?", 1},
        {L"é½", CodePage::IBM437, "\x82\xAB", 0},
        {L"ø", CodePage::IBM437, "?", 1},  // 850 has it, 437 does not
        {L"ø", CodePage::IBM850, "\x9B", 0},
        // Control codes are themselves in every code page (0x1A ends a DOS text file).
        {L"\x1A\x1C\x7F\t\r\n", CodePage::IBM850, "\x1A\x1C\x7F\t\r\n", 0},
        {L"\x1A\x1C\x7F", CodePage::IBM437, "\x1A\x1C\x7F", 0},
        {L"", CodePage::Windows1252, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string() + " to " + pf::CodePageName(c.cp));
        int unmapped = -1;
        EXPECT_EQ(pf::EncodeCodePage(c.text, c.cp, &unmapped), c.bytes);
        EXPECT_EQ(unmapped, c.unmapped);
        // A '?' put in for a lost character decodes to a question mark, so those texts cannot come
        // back.
        if (c.unmapped == 0) {
            EXPECT_EQ(pf::DecodeCodePage(c.bytes, c.cp), wxString(c.text));
        }
    }
}

TEST(CodePage, EveryByteRoundTripsAndTheTablesAgree) {
    for (CodePage cp : kAll) {
        SCOPED_TRACE(pf::CodePageName(cp));
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        wxString text = pf::DecodeCodePage(all, cp);
        ASSERT_EQ(text.length(), 256u);
        const wxUniChar* table = pf::DecodeTable(cp);
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(text[b], table[b]) << b;
            EXPECT_EQ(pf::DecodeByte(static_cast<unsigned char>(b), cp), table[b]) << b;
            EXPECT_NE(table[b].GetValue(), 0xFFFDu) << b;
            if (b < 0x20 || b == 0x7F) {
                EXPECT_EQ(table[b].GetValue(), static_cast<wxUint32>(b)) << b;
            }
        }
        int unmapped = -1;
        // Encoding the whole page back without loss needs 256 different characters, so no two
        // bytes may decode to the same one.
        EXPECT_EQ(pf::EncodeCodePage(text, cp, &unmapped), all);
        EXPECT_EQ(unmapped, 0);
    }
}

TEST(CodePage, LongTextCountsAcrossChunks) {
    // Characters outside the BMP and unmappable ones placed around every plausible buffer edge.
    wxString text;
    std::string expected;
    int expectedUnmapped = 0;
    // Position i picks the character: multiples of 4093 and the run 16380 to 16386 around 16384
    // lie outside the BMP, other multiples of 997 are ł, and the rest alternate between a and å.
    // The first test wins, so 0 counts once though 997 divides it too.
    for (int i = 0; i < 70000; ++i) {
        if (i % 4093 == 0 || (i >= 16380 && i <= 16386)) {
            text += wxUniChar(0x1F600);
            expected += '?';
            ++expectedUnmapped;
        } else if (i % 997 == 0) {
            text += wxUniChar(0x142);  // ł
            expected += '?';
            ++expectedUnmapped;
        } else {
            text += wxUniChar(i % 2 ? 'a' : 0xE5);
            expected += static_cast<char>(i % 2 ? 'a' : 0xE5);
        }
    }
    int unmapped = 0;
    EXPECT_EQ(pf::EncodeCodePage(text, CodePage::Windows1252, &unmapped), expected);
    EXPECT_EQ(unmapped, expectedUnmapped);
}

TEST(CodePage, ConvertersWorkFromSeveralThreads) {
    const wxString text = L"Åsa Öberg \u20AC ł";
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start, so no two of them write the same
    // element; the counters are read after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                int unmapped = 0;
                std::string bytes = pf::EncodeCodePage(text, kAll[i % 3], &unmapped);
                // Replaced characters still take one byte, so the size equals the length on each
                // page. Windows-1252 lacks only the ł of this text; the two IBM pages lack the
                // euro sign as well.
                if (bytes.size() != text.length() || unmapped != (i % 3 == 0 ? 1 : 2))
                    ++failures[t];
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

}  // namespace
