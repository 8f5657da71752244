#include <gtest/gtest.h>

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
    {"2 CONC @@ two signs", 2, "", "CONC", "@@ two signs", ""},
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
        CGedcomLine line;
        line.Parse(wxString::FromUTF8(c.text));
        EXPECT_EQ(line.m_nLevel, c.level);
        EXPECT_EQ(line.m_strXref, wxString::FromUTF8(c.xref));
        EXPECT_EQ(line.m_strTag, wxString::FromUTF8(c.tag));
        EXPECT_EQ(line.m_strValue, wxString::FromUTF8(c.value));
        EXPECT_EQ(line.m_strPointer, wxString::FromUTF8(c.pointer));
        EXPECT_FALSE(line.IsUsed());
    }
}

TEST(GedcomLine, ReadingMarksUsedAndParseResets) {
    CGedcomLine line;
    line.Parse("1 OCCU Smed");
    EXPECT_FALSE(line.IsUsed());
    EXPECT_EQ(line.GetValue(), "Smed");
    EXPECT_TRUE(line.IsUsed());
    line.ClearUsed();
    EXPECT_FALSE(line.IsUsed());

    line.MarkUsed();
    line.Parse("0 @S1@ SOUR");
    EXPECT_FALSE(line.IsUsed());
    EXPECT_EQ(line.m_strTag, "SOUR");
    EXPECT_EQ(line.m_strValue, "");

    // A CONC value keeps the blanks after the one that ends its tag; other values lose them.
    line.Parse("2 CONC  she married");
    EXPECT_EQ(line.m_strValue, " she married");
    line.Parse("1 NAME  Anna");
    EXPECT_EQ(line.m_strValue, "Anna");
}

}  // namespace
