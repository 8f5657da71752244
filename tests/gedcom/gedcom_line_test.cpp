#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/GedcomLine.h"

namespace {

struct LineCase {
    const char* text;
    int level;
    const char* xref;
    const char* tag;
    const char* value;
    const char* pointer;
};

const LineCase kLines[] = {
    {"0 HEAD", 0, "", "HEAD", "", ""},
    {"0 @I12@ INDI", 0, "I12", "INDI", "", ""},
    {"  \t0 @I1@ INDI", 0, "I1", "INDI", "", ""},
    {"1 FAMS @F3@", 1, "", "FAMS", "", "F3"},
    {"1 FAMP @F3@", 1, "", "FAMS", "", "F3"},
    {"1 MAID Anna /Berg/", 1, "", "NAME", "Anna /Berg/", ""},
    {"1 FATH @I2@", 1, "", "HUSB", "", "I2"},
    {"1 MOTH @I3@", 1, "", "WIFE", "", "I3"},
    {"2 CONC text ", 2, "", "CONC", "text ", ""},
    {"2 CONC text   ", 2, "", "CONC", "text ", ""},
    {"2 CONT a b\t ", 2, "", "CONT", "a b ", ""},
    {"2 PLAC Borgå  ", 2, "", "PLAC", "Borgå", ""},
    {"2    DATE    1 JAN 1900", 2, "", "DATE", "1 JAN 1900", ""},
    {"TRLR", -1, "", "", "", ""},
    {"", -1, "", "", "", ""},
    {" 0", -1, "", "", "", ""},
    {"X HEAD", -1, "", "HEAD", "", ""},
    {"0 @I1 INDI", 0, "", "", "", ""},
    {"0 @@ INDI", 0, "", "", "", ""},
    {"1 X value", 1, "", "X value", "", ""},
    {"1 NOTE @N1@", 1, "", "NOTE", "", "N1"},
    // An "@" of a value is written "@@" and read back as one; a lone "@" inside a value stays as it is. A
    // value between "@" signs is a pointer only under a tag that takes one (a user tag may).
    {"2 CONC @@ two signs", 2, "", "CONC", "@ two signs", ""},
    {"2 PLAC @Vasa@", 2, "", "PLAC", "@Vasa@", ""},
    {"2 PLAC @@Vasa@", 2, "", "PLAC", "@Vasa@", ""},
    {"1 NOTE @@I2@", 1, "", "NOTE", "@I2@", ""},
    {"1 NOTE @@I2@@", 1, "", "NOTE", "@I2@", ""},
    {"2 TYPE @F1@", 2, "", "TYPE", "@F1@", ""},
    {"3 PAGE @I3@", 3, "", "PAGE", "@I3@", ""},
    {"2 CONT @N1@", 2, "", "CONT", "@N1@", ""},
    {"1 FAMS @@F1@", 1, "", "FAMS", "@F1@", ""},
    {"1 _EMAIL a@@b.se", 1, "", "_EMAIL", "a@b.se", ""},
    {"1 _EMAIL a@b.se", 1, "", "_EMAIL", "a@b.se", ""},
    {"2 CONC x@@@@@y @", 2, "", "CONC", "x@@@y @", ""},
    {"1 NOTE @@", 1, "", "NOTE", "@", ""},
    {"1 NOTE @", 1, "", "NOTE", "@", ""},
    {"1 SOUR @S1@", 1, "", "SOUR", "", "S1"},
    {"1 _ASSO @I1@", 1, "", "_ASSO", "", "I1"},
    {"1 HUSB @I1@", 1, "", "HUSB", "", "I1"},
    {"1 ASSO @I1@", 1, "", "ASSO", "", "I1"},
    {"1 OBJE @M1@", 1, "", "OBJE", "", "M1"},
    {"1 _MILT Stockholm", 1, "", "_MILT", "Stockholm", ""},
    {"1 NAME Ann  ", 1, "", "NAME", "Ann", ""},
    // Only U+0020 separates; other white space is trimmed but stays inside a tag.
    {"1 NAME\tAnna", 1, "", "NAME\tAnna", "", ""},
    {"0 @I1@INDI", 0, "I1", "INDI", "", ""},
    {"+1 NAME x", 1, "", "NAME", "x", ""},
    {"3x NAME x", 3, "", "NAME", "x", ""},
    // The trailing blank is kept for any tag found inside "NOTE|CONT|CONC".
    {"2 ONT a ", 2, "", "ONT", "a ", ""},
    {"2 CONX a ", 2, "", "CONX", "a", ""},
};

TEST(GedcomLine, ParsesTable) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.text);
        const wxString text = wxString::FromUTF8(c.text);
        const GedcomLineParts parts = ParseGedcomLine(std::wstring_view(text.wc_str(), text.length()));
        EXPECT_EQ(parts.level, c.level);
        EXPECT_EQ(wxString(parts.tag.data(), parts.tag.size()), wxString::FromUTF8(c.tag));
        // A valid line is kept in the record's buffer and read back from there.
        GedcomLines lines;
        ASSERT_EQ(lines.Add(parts, 7), c.level >= 0);
        if (c.level < 0)
            continue;
        GedcomLine line = lines[0];
        EXPECT_EQ(line.Level(), c.level);
        EXPECT_EQ(line.LineNumber(), 7);
        EXPECT_EQ(line.Xref().Text(), wxString::FromUTF8(c.xref));
        EXPECT_EQ(line.Tag().Text(), wxString::FromUTF8(c.tag));
        EXPECT_EQ(line.Value(), wxString::FromUTF8(c.value));
        EXPECT_EQ(line.Pointer().Text(), wxString::FromUTF8(c.pointer));
        EXPECT_FALSE(line.IsUsed());
    }
}

// The file is read as UTF-8: its parse must keep the very bytes the parse of the wide text keeps, white
// space beyond ASCII included, in whatever locale the program runs.
TEST(GedcomLine, Utf8ParseKeepsWhatTheWideParseKeeps) {
    std::vector<std::string> texts;
    for (const LineCase& c : kLines)
        texts.emplace_back(c.text);
    for (const char* text :
         {"1 NOTE a\u00A0 ", "2 CONC \u3000x\u2003",
          "\u3000"
          "0 @\u00C5s@ INDI",
          "1 PLAC G\u00F6teborg \t", "1 NAME \U0001F600 /x/\u2028", "2 CONT ", "2 CONC \u00A0",
          "1\u2003NAME\u2003x", "1 \u00C4R @\u00D6@", "0 @I1@\u00A0INDI",
          // Around the usual shape, which the UTF-8 parse reads the short way.
          "12 NAME x", "01 NAME x", "100 NAME x", "1  NAME  x ", "1 @X@  TAG  @P@", "0 @I1@", "1 FAMS @F1@ ",
          "1 NAME", "1 NAME \tx", "1 @@ X", "1 @X", "1 @X@\tINDI", "2 CONC  x  ", "1 X y", "1 @X@ \u3000TAG",
          "1 \u00C5R x", "2 PLAC @\u00C5@@s@@", "1 NOTE @@\u00C5@ ", "1 PLAC  @@x@@  "})
        texts.emplace_back(text);
    texts.emplace_back("1 NOTE a\0b \0 ", 13);
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        if (!std::setlocale(LC_CTYPE, locale))
            continue;
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            const wxString wide = wxString::FromUTF8(text.data(), text.size());
            const GedcomLineParts w = ParseGedcomLine(std::wstring_view(wide.wc_str(), wide.length()));
            const GedcomLinePartsUtf8 u = ParseGedcomLine(std::string_view(text));
            EXPECT_EQ(u.level, w.level);
            EXPECT_EQ(u.endedInBlank, w.endedInBlank);
            EXPECT_EQ(u.keepsBlank, w.keepsBlank);
            GedcomLines lines;
            ASSERT_EQ(lines.Add(w, 3), lines.Add(u, 3));
            if (lines.size() < 2)
                continue;
            for (const size_t k : {size_t{0}, size_t{1}})
                EXPECT_EQ(lines[k].EndedInBlank(), w.endedInBlank);
            EXPECT_EQ(lines[1].Xref().Utf8(), lines[0].Xref().Utf8());
            EXPECT_EQ(lines[1].Tag().Utf8(), lines[0].Tag().Utf8());
            EXPECT_EQ(lines[1].ValueUtf8(), lines[0].ValueUtf8());
            EXPECT_EQ(lines[1].Pointer().Utf8(), lines[0].Pointer().Utf8());
            EXPECT_EQ(lines[1].Level(), lines[0].Level());
            EXPECT_EQ(lines[1].LineNumber(), lines[0].LineNumber());
        }
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(GedcomLine, ReadingMarksUsedAndCopiesStartUnmarked) {
    GedcomLines lines;
    ASSERT_TRUE(lines.Add(L"1 OCCU Smed", 1));
    ASSERT_TRUE(lines.Add(L"0 @S1@ SOUR", 2));
    GedcomLine line = lines[0];
    EXPECT_FALSE(line.IsUsed());
    EXPECT_EQ(line.GetValue(), "Smed");
    EXPECT_TRUE(line.IsUsed());
    line.ClearUsed();
    EXPECT_FALSE(line.IsUsed());

    line.MarkUsed();
    GedcomLines copy;
    copy.Add(line);
    copy.Add(lines[1]);
    EXPECT_FALSE(copy[0].IsUsed());
    EXPECT_EQ(copy[0].Tag(), L"OCCU");
    EXPECT_EQ(copy[1].Xref(), L"S1");
    EXPECT_EQ(copy[1].Tag(), L"SOUR");
    EXPECT_TRUE(copy[1].ValueEmpty());

    // A CONC value keeps the blanks after the one that ends its tag; other values lose them.
    copy.clear();
    copy.Add(L"2 CONC  she married", 3);
    copy.Add(L"1 NAME  Anna", 4);
    EXPECT_EQ(copy[0].Value(), " she married");
    EXPECT_EQ(copy[1].Value(), "Anna");
    // What is joined onto the last line stays with its value, beyond ASCII too.
    copy.AppendToLastValue(L" \u00c5s");
    EXPECT_EQ(copy[1].Value(), wxString(L"Anna \u00c5s"));
}

}  // namespace
