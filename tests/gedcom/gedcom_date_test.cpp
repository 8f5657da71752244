#include <gtest/gtest.h>

#include "gedcom/GedcomDate.h"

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

TEST(GedcomDate, ParsesTable) {
    const DateCase cases[] = {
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
    };
    for (const DateCase& c : cases) {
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
