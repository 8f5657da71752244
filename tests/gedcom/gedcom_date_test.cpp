#include <gtest/gtest.h>

#include "gedcom/GedcomDate.h"
#include "platform/text/Utf.h"

namespace {

struct DateCase {
    const char* text;
    int result;
    const char* from;
    const char* to;
    const char* prefix;
    const char* phrase;
    bool exact = true;  // the stored date says all the text says
};

const DateCase kCases[] = {
    {"", 0, "", "", "", ""},
    {"5 MAR 1900", 1, "19000305", "", "", ""},
    {"  mar 1900", 1, "190003", "", "", ""},
    {"1900", 1, "1900", "", "", ""},
    {"99", 0, "", "", "", ""},
    {"9999", 0, "", "", "", ""},
    {"1900/01", 0, "", "", "", ""},
    {"100", 1, "0100", "", "", ""},
    {"ABT 1900", 1, "1900", "", "ABT", ""},
    {"abt 1900", 1, "1900", "", "ABT", ""},
    {"TO 1900", 1, "1900", "", "TO", ""},
    {"BET 1900", 1, "1900", "", "BET", ""},
    {"FROM 1900 TO 1910", 2, "1900", "1910", "FROM", ""},
    {"BET 5 MAR 1900 AND 1910", 2, "19000305", "1910", "BET", ""},
    // A range without its first word is still the range its joining word belongs to.
    {"1900 TO 1910", 2, "1900", "1910", "FROM", ""},
    {"1450 and 1456", 2, "1450", "1456", "BET", ""},
    {"INT 1995 (from estimated age)", 1, "1995", "", "INT", "(from estimated age)"},
    {"(okänt)", 0, "", "", "", "(okänt)"},
    // What the stored date cannot say makes it inexact: the callers keep the text instead.
    {"1076 or 1088", 1, "1076", "", "", "", false},
    {"BET OCT 1671 AND 74", 1, "167110", "", "BET", "", false},
    {"BET 1900 AND X", 1, "1900", "", "BET", "", false},
    {"BEF 1900 AND 1910", 1, "1900", "", "BEF", "", false},
    {"FROM 1900 AND 1910", 1, "1900", "", "FROM", "", false},
    {"ABT 1900 (ungefär)", 1, "1900", "", "ABT", "", false},
    {"15 1900", 1, "1900", "", "", "", false},
    {"FROM 1900 TO 1910 ca", 2, "1900", "1910", "FROM", "", false},
    // The stored date is Gregorian and of the common era: anything else is no date, so the callers keep
    // the written text.
    {"@#DJULIAN@ 1 JAN 1700", 0, "", "", "", ""},
    {"@#DJULIAN@ 12 JUL 100 BC", 0, "", "", "", ""},
    {"1 JAN 100 B.C.", 0, "", "", "", ""},
    {"100 (B.C.)", 0, "", "", "", ""},
    {"FROM 1700 TO @#DJULIAN@ 1750", 0, "", "", "", ""},
    {"BET 1700 AND @#DJULIAN@ 1750", 0, "", "", "", ""},
    {"@#DGREGORIAN@ 1700", 1, "1700", "", "", ""},
    {"FROM 1700 TO @#DGREGORIAN@ 1750", 2, "1700", "1750", "FROM", ""},
    {"@#DHEBREW@ 5700", 0, "", "", "", ""},
    {"31 FOO 1900", 0, "", "", "", ""},
    {"ABT", 0, "", "", "", ""},
    // A phrase that holds a stored date, as the export writes one no GEDCOM date can say, gives back that
    // date as stored, its qualifier as written; any other phrase is no date.
    {"(BET 0000 AND 1977)", 2, "0000", "1977", "BET", ""},
    {"(FROM 1980 TO 0000)", 2, "1980", "0000", "FROM", ""},
    {"(195013)", 1, "195013", "", "", ""},
    {"(abt 19500132)", 1, "19500132", "", "abt", ""},
    {"(BEF 1900 AND 1910)", 2, "1900", "1910", "BEF", ""},
    {"(19500005 TO 19600700)", 2, "19500005", "19600700", "", ""},
    {"(1950-01-01)", 0, "", "", "", "(1950-01-01)"},
    {"(19501)", 0, "", "", "", "(19501)"},
    {"(BET 1900 AND)", 0, "", "", "", "(BET 1900 AND)"},
    {"(BET 1900 OR 1910)", 0, "", "", "", "(BET 1900 OR 1910)"},
    {"(A1 1900)", 0, "", "", "", "(A1 1900)"},
    {"(ABT)", 0, "", "", "", "(ABT)"},
    // Without its from-date the stored date keeps that date's place, empty between its blanks.
    {"(BET  AND 1977)", 2, "", "1977", "BET", ""},
    {"(from  TO 1980)", 2, "", "1980", "from", ""},
    {"( AND 1977)", 2, "", "1977", "", ""},
    {"(ABT )", 1, "", "", "ABT", ""},
    {"()", 0, "", "", "", "()"},
    {"( )", 0, "", "", "", "( )"},
    {"(  )", 0, "", "", "", "(  )"},
    {"(BET  AND)", 0, "", "", "", "(BET  AND)"},
    {"( AND )", 0, "", "", "", "( AND )"},
    {"(ABT  )", 0, "", "", "", "(ABT  )"},
    // A stored date with a letter among its digits or blanks around them is no stored date.
    {"(195O)", 0, "", "", "", "(195O)"},
    {"(BET  AND 195O)", 0, "", "", "", "(BET  AND 195O)"},
    {"( 1950)", 0, "", "", "", "( 1950)"},
    {"(ABT 1950 )", 0, "", "", "", "(ABT 1950 )"},
    {"(ABT  1950)", 0, "", "", "", "(ABT  1950)"},
    {"(BET 1950 AND  1960)", 0, "", "", "", "(BET 1950 AND  1960)"},
    {"(BET 1950  AND 1960)", 0, "", "", "", "(BET 1950  AND 1960)"},
    {"INT 1977 (BET 0000 AND 1977)", 1, "1977", "", "INT", "(BET 0000 AND 1977)"},
};

TEST(GedcomDate, ParsesTable) {
    for (const DateCase& c : kCases) {
        SCOPED_TRACE(c.text);
        wxString from, to, prefix, phrase;
        bool exact = !c.exact;
        EXPECT_EQ(ParseGedcomDate(wxString::FromUTF8(c.text), from, to, prefix, phrase, &exact), c.result);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
        if (c.result > 0) {
            EXPECT_EQ(prefix, c.prefix);
            EXPECT_EQ(exact, c.exact);
        }
        EXPECT_EQ(phrase, wxString::FromUTF8(c.phrase));
    }
}

// A line's value read as UTF-8 gives what the wide reading gives: the table's texts and texts that leave
// ASCII (letters whose upper case is ASCII, blanks of other scripts, surrogates, a NUL).
TEST(GedcomDate, Utf8ReadingMatchesWide) {
    std::vector<std::wstring> texts;
    for (const DateCase& c : kCases) {
        const wxString text = wxString::FromUTF8(c.text);
        texts.emplace_back(text.wc_str(), text.length());
    }
    const wchar_t kHigh = static_cast<wchar_t>(0xD800), kLow = static_cast<wchar_t>(0xDC00);
    for (std::wstring odd : {std::wstring(L"5 \u017FEP 1900"),
                             std::wstring(L"\u0131NT 1995 (x)"),
                             std::wstring(L"5 mar 1900\u3000"),
                             std::wstring(L"\u3000\u30005 MAR 1900"),
                             std::wstring(L"ABT\u00A01900"),
                             std::wstring(L"(\u00E5r)"),
                             std::wstring(L"INT 1995 (\u00E5r)"),
                             std::wstring(L"1900\tTO 1910"),
                             std::wstring(L"\t 1 jan 1900 and 2 feb 1901"),
                             std::wstring(L"from 1900 to 1910 "),
                             std::wstring(L"@#DGREGORIAN@@#DGREGORIAN@ 1700"),
                             std::wstring(L"INT 1995 ()"),
                             std::wstring(L"1 JAN 100 B.C.  "),
                             std::wstring(L"1900 BC\u00E5"),
                             std::wstring(L"INT 1995 (") + kHigh + L")",
                             std::wstring(L"1900 ") + kLow,
                             std::wstring(L"(") + kHigh + kLow + L")",
                             std::wstring(L"(\u00C5BT 195013)"),
                             std::wstring(L"(ABT\u00A0195013)"),
                             std::wstring(L"19\0"
                                          L"00 TO 1910",
                                          12)})
        texts.push_back(odd);
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(wxString(text.data(), text.size()).utf8_string());
        wxString from, to, prefix, phrase;
        bool exact = false;
        const int result =
            ParseGedcomDate(wxString(text.data(), text.size()), from, to, prefix, phrase, &exact);
        std::string utf8;
        pf::text::AppendUtf8Extended(text.data(), text.size(), utf8);
        std::string from8 = "x", to8 = "x", prefix8 = "x", phrase8 = "x";
        bool exact8 = !exact;
        EXPECT_EQ(ParseGedcomDateUtf8(utf8, from8, to8, prefix8, phrase8, &exact8), result);
        EXPECT_EQ(exact8, exact);
        EXPECT_EQ(from8, pf::text::ToUtf8(from));
        EXPECT_EQ(to8, pf::text::ToUtf8(to));
        EXPECT_EQ(prefix8, pf::text::ToUtf8(prefix));
        std::string widePhrase;
        pf::text::AppendUtf8Extended(phrase.wc_str(), phrase.length(), widePhrase);
        EXPECT_EQ(phrase8, widePhrase);
    }
}

TEST(GedcomDate, UnusedLinePathNamesTheNearestAncestors) {
    GedcomLines lines;
    for (const wchar_t* text :
         {L"0 @I12@ INDI", L"1 BIRT", L"2 DATE 1900", L"1 DEAT", L"2 AGE 32", L"3 XY y", L"1 Z"})
        lines.Add(text, 1);
    for (size_t k = 0; k < 4; ++k)
        lines[k].MarkUsed();
    std::vector<wxString> logged;
    FormatUnusedLines(lines, [&](const wxString& line) { logged.push_back(line); });
    EXPECT_EQ(logged, (std::vector<wxString>{"@I12@ INDI|DEAT|AGE: 32", "@I12@ INDI|DEAT|AGE|XY: y",
                                             "@I12@ INDI|Z: "}));
    EXPECT_TRUE(lines[4].IsUsed());
    lines.clear();
    lines.Add(L"0 HEAD", 1);
    lines[0].MarkUsed();
    lines.Add(L"1 FILE x.ged", 2);
    logged.clear();
    FormatUnusedLines(lines, [&](const wxString& line) { logged.push_back(line); });
    EXPECT_EQ(logged, std::vector<wxString>{"HEAD|FILE: x.ged"});
}

}  // namespace
