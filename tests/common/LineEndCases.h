#pragma once
// One table of stored texts for every writer of line-based text: the rule of what ends a line, the GEDCOM
// export, the ancestor register, the SQL console's result, the tab-separated maintenance files, the memory
// lists and the person list's copied rows. Each row holds how many line ends the text has (CR LF is one, LF
// CR two), the text with each of them written as a blank, and how many other control characters (but tab)
// it holds, which only the GEDCOM export writes as blanks too. No row holds a double quote, so a writer that
// quotes a cell quotes exactly the rows with a line end or a tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace testing_support {

struct LineEndCase {
    const char* text;  // UTF-8
    int lineEnds;
    const char* blanked;  // each line end a blank
    int controls;         // control characters that end no line (tab aside)
};

inline constexpr LineEndCase kLineEndCases[] = {
    {"Vasa\r\n99\tLund", 1, "Vasa 99\tLund", 0},
    {"Vasa\r99", 1, "Vasa 99", 0},
    {"Vasa\n99", 1, "Vasa 99", 0},
    {"Vasa\n\r99", 2, "Vasa  99", 0},
    {"\r\nVasa\r\n\r\n", 3, " Vasa  ", 0},
    {"Vasa\x0Bsund", 1, "Vasa sund", 0},              // VT
    {"Vasa\x0Csund", 1, "Vasa sund", 0},              // FF
    {"Vasa\x1C\x1D\x1Esund", 3, "Vasa   sund", 0},    // FS, GS, RS
    {"V\u00E4sa\u0085sund", 1, "V\u00E4sa sund", 0},  // NEL: C2 85
    {"\u00C5bo\u2028Turku", 1, "\u00C5bo Turku", 0},  // LS: E2 80 A8
    {"\u00C5bo\u2029", 1, "\u00C5bo ", 0},            // PS: E2 80 A9
    // Neighbours of the line ends that end no line: the same lead bytes, tab, the other control characters.
    {"\u00C5str\u00F6m\u00A0\u00A7", 0, "\u00C5str\u00F6m\u00A0\u00A7", 0},  // C2 A0, C2 A7
    {"Vasa\u2026\u2027\u202A", 0, "Vasa\u2026\u2027\u202A", 0},              // E2 80 A6, A7, AA
    {"Vasa\t99", 0, "Vasa\t99", 0},
    {"BEL\x07 BS\x08 ESC\x1B!", 0, "BEL\x07 BS\x08 ESC\x1B!", 3},
    {"\x01S\x02S\x1FU", 0, "\x01S\x02S\x1FU", 3},                    // SOH, STX, US
    {"a\x0E\x0F\x1Az\x7F\u0086", 0, "a\x0E\x0F\x1Az\x7F\u0086", 3},  // DEL and C1 (but NEL) are kept
    {"Vasa\r\n\x07", 1, "Vasa \x07", 1},
};

// Every line end as UTF-8 bytes: no line of a written file holds one before its own end.
inline constexpr const char* kLineEndBytes[] = {"\r",   "\n",   "\x0B",     "\x0C",         "\x1C",
                                                "\x1D", "\x1E", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

// A written file of exactly `lines` lines, each ended by LF, that holds no other line end anywhere.
inline void ExpectLinesWithNoOtherLineEnd(std::string bytes, long lines) {
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), lines);
    std::erase(bytes, '\n');
    for (const char* end : kLineEndBytes)
        EXPECT_EQ(bytes.find(end), std::string::npos) << bytes;
}

}  // namespace testing_support
