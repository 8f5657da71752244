/*
 * Checks how a person record turns its stored texts into names, initials and years, and how it is
 * written to and read from the binary archive of tree documents. The name tests work from tables
 * or change one record step by step, so later expectations there depend on the assignments before
 * them. The archive tests share a sample record: its bytes are compared with a fixed table, then a
 * fuller version is written, read back and written again. The last test covers which fields a copy
 * between records carries over.
 */
#include <gtest/gtest.h>

#include "core/DataPerson.h"

namespace {

// A star behind a name marks the call name, and brackets or quotes around the marked name are
// stripped: "Karl (Johan*) Erik" gives "Johan". Without a mark the first given name is taken. A
// star in the very first place is no mark but an ordinary character, so "*Anna Maria" gives
// "*Anna"; a leading blank is kept as well.
TEST(CDataPerson, CallNames) {
    const struct {
        const char *given, *call;
    } cases[] = {
        {"Karl Johan* Erik", "Johan"},
        {"Karl (Johan*) Erik", "Johan"},
        {"Karl \"Johan*\" Erik", "Johan"},
        {"Anna Maria", "Anna"},
        {"Anna", "Anna"},
        {"Johan* Erik", "Johan"},
        {"*Anna Maria", "*Anna"},
        {" Anna", " Anna"},
        {"", ""},
        {"Karl *Johan", "Karl "},
    };
    for (const auto& c : cases) {
        CDataPerson p;
        p.GivenName = c.given;
        EXPECT_EQ(p.GetCallName(), c.call) << c.given;
    }
}

// Style 0 gives initials, 1 the call name with the surname, 2 the full given names with the
// surname, and 3 puts the surname first. Styles 2 and 3 keep the star in the given names.
TEST(CDataPerson, NameStyles) {
    CDataPerson p;
    p.GivenName = "Karl Johan* Erik";
    p.Surname = "Berg";
    p.Postfix = "d.y.";
    // J comes from the call name Johan and not from Karl, B from Berg, and the postfix follows
    // whole and without a blank. With a prefix "von" its first letter leads, as in "vJB" below.
    EXPECT_EQ(p.FormatName(0), "JBd.y.");
    EXPECT_EQ(p.FormatName(1), "Johan Berg d.y.");
    EXPECT_EQ(p.FormatName(2), "Karl Johan* Erik Berg d.y.");
    EXPECT_EQ(p.FormatName(3), "Berg Karl Johan* Erik d.y.");
    p.Prefix = "von";
    p.Postfix.clear();
    EXPECT_EQ(p.FormatName(0), "vJB");
    EXPECT_EQ(p.FormatName(1), "Johan von Berg");
    p.GivenName.clear();
    EXPECT_EQ(p.FormatName(2), "von Berg");
    EXPECT_EQ(p.FormatName(3), "von Berg ");  // the blank stands without given names
    // With prefix, surname and postfix all empty, the parts that are left out bring no blanks of
    // their own, so styles 1 and 3 both give the bare name.
    p.Prefix.clear();
    p.Surname.clear();
    p.GivenName = "Anna";
    EXPECT_EQ(p.FormatName(1), "Anna");
    EXPECT_EQ(p.FormatName(3), "Anna");
}

// The initial is the first letter found once marks are skipped: "(Sophia) Charlotte" gives S and
// "(Dal)" gives D. A name with marks but no letter, such as "( ", adds nothing.
TEST(CDataPerson, InitialsAreLettersWhateverMarksTheNamesCarry) {
    const struct {
        const char *given, *surname, *initials;
    } cases[] = {
        {"(Sophia) Charlotte", "", "S"},
        {"(Sophia) Charlotte", "Berg", "SB"},
        {"\"Lotta\" Charlotte", "", "L"},
        {"*Anna Maria", "(Dal)", "AD"},
        {"( ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        CDataPerson p;
        p.GivenName = c.given;
        p.Surname = c.surname;
        EXPECT_EQ(p.FormatName(0), c.initials) << c.given << " " << c.surname;
    }
}

// The year is read from the first four characters, so a month and day behind it do not matter.
// Shorter texts and texts that are not digits give 0, which therefore means "no year"; "0850"
// gives 850.
TEST(CDataPerson, YearsOfDateTexts) {
    const struct {
        const char* date;
        int year;
    } cases[] = {{"18", 0}, {"1850", 1850}, {"185006", 1850}, {"18500615", 1850},
                 {"", 0},   {"abcd", 0},    {"0850", 850}};
    for (const auto& c : cases)
        EXPECT_EQ(CDataPerson::YearOf(c.date), c.year) << c.date;
    CDataPerson p;
    p.FirstDate = "18500615";
    p.LastDate = "1901";
    EXPECT_EQ(p.GetFirstYear(), 1850);
    EXPECT_EQ(p.GetLastYear(), 1901);
}

// The values are picked to show in the bytes: a letter outside ASCII, a negative number and a date
// with a fraction. Fields not set here keep their defaults and are written as empty texts or
// zeros.
CDataPerson SampleRecord() {
    CDataPerson p;
    p.UnitId = 7;
    p.Sex = "M";
    p.GivenName = wxString::FromUTF8("Åke");
    p.FirstDate = "1900";
    p.FirstTag = "BIRT";
    p.CreateDate = pf::OleDateTime{pf::OleDateTime::Valid, 2.5};
    p.AncestorNumber = 3;
    p.GroupId = -1;
    p.Tag = "INDI";
    p.UserREFN = "R1";
    return p;
}

// Numbers take four bytes, lowest first. A text is FF FE FF, a length byte counting 16-bit units,
// then the units, low byte first: "Åke" has length 3 and starts C5 00. The date is a four-byte
// status and a double; 2.5 is 0x4004000000000000, so its last bytes are 04 40. Moving a field in
// Serialize breaks this table and the reading of existing documents.
TEST(CDataPerson, SerializedRecordMatchesTheFileBytes) {
    // Tree documents written by the Windows program hold exactly these bytes for this person.
    const unsigned char expected[] = {
        0x07, 0x00, 0x00, 0x00,                                                  // UnitId
        0xFF, 0xFE, 0xFF, 0x01, 'M',  0x00,                                      // Sex
        0xFF, 0xFE, 0xFF, 0x03, 0xC5, 0x00, 'k',  0x00, 'e',  0x00,              // GivenName
        0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00,  // Prefix Surname Postfix
        0xFF, 0xFE, 0xFF, 0x04, '1',  0x00, '9',  0x00, '0',  0x00, '0',  0x00,  // FirstDate
        0xFF, 0xFE, 0xFF, 0x00,                                                  // FirstPlace
        0xFF, 0xFE, 0xFF, 0x04, 'B',  0x00, 'I',  0x00, 'R',  0x00, 'T',  0x00,  // FirstTag
        0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00,  // LastDate LastPlace LastTag
        0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00,                          // Occupation Education
        0x00, 0x00, 0x00, 0x00, 0,    0,    0,    0,    0,    0,    0x04, 0x40,  // CreateDate: valid, 2.5
        0x03, 0x00, 0x00, 0x00,                                                  // AncestorNumber
        0x00, 0x00, 0x00, 0x00,                                                  // CheckoutId
        0xFF, 0xFF, 0xFF, 0xFF,                                                  // GroupId
        0x00, 0x00, 0x00, 0x00,                                                  // SourceId
        0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00,                          // MediaFilename Privacy
        0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00,                          // PrivateText SourceText
        0xFF, 0xFE, 0xFF, 0x04, 'I',  0x00, 'N',  0x00, 'D',  0x00, 'I',  0x00,  // Tag
        0xFF, 0xFE, 0xFF, 0x02, 'R',  0x00, '1',  0x00,                          // UserREFN
    };
    pf::ArchiveWriter w;
    SampleRecord().Serialize(w);
    // The size is passed because the table is full of zero bytes, and a string built from the
    // pointer alone would end at the first one.
    EXPECT_EQ(w.Bytes(), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

// The texts that the sample leaves empty get different values here, so two fields swapped in
// reading would change the bytes of the second writing.
TEST(CDataPerson, SerializedRecordReadsBackEqualButForTheParentsFlag) {
    CDataPerson p = SampleRecord();
    p.Prefix = "von";
    p.Surname = "Berg";
    p.Postfix = "d.ä.";
    p.FirstPlace = "Kyrka";
    p.LastDate = "19501231";
    p.LastPlace = "Stad";
    p.LastTag = "DEAT";
    p.Occupation = "smed";
    p.Education = "skola";
    p.CheckoutId = 2;
    p.SourceId = 5;
    p.MediaFilename = "bild.jpg";
    p.Privacy = "P";
    p.PrivateText = "privat";
    p.SourceText = "sida 4";
    p.m_nHasParents = 1;
    pf::ArchiveWriter w;
    p.Serialize(w);

    CDataPerson q;
    pf::ArchiveReader r(w.Bytes());
    q.Serialize(r);
    // Reading must use up exactly what was written; otherwise whatever follows the record in an
    // archive would be read from the wrong place.
    EXPECT_TRUE(r.AtEnd());
    // The flag was 1 when the record was written and is 0 after reading, since it is not part of
    // the bytes. Code that needs it has to set it again after loading.
    EXPECT_EQ(q.HasParents(), 0);
    q.m_nHasParents = 1;
    pf::ArchiveWriter again;
    q.Serialize(again);
    EXPECT_EQ(again.Bytes(), w.Bytes());
    EXPECT_EQ(q.PrivateText, "privat");
    EXPECT_EQ(q.Postfix, wxString::FromUTF8("d.ä."));

    // A record cut short anywhere is refused, not read past its end.
    for (size_t cut : {size_t{0}, size_t{3}, w.Bytes().size() / 2, w.Bytes().size() - 1}) {
        // Lengths 0 and 3 end before or inside the four bytes of UnitId, the half ends somewhere
        // in the middle, and the last one lacks a single byte of the closing text.
        const std::string part = w.Bytes().substr(0, cut);
        pf::ArchiveReader shortReader(part);
        CDataPerson r2;
        EXPECT_THROW(r2.Serialize(shortReader), pf::ArchiveError) << cut;
    }
}

// The target starts with default values, so a field that CopyFrom skips shows up as its default.
// Besides the source, the private text and the parents flag, the creation date is not copied
// either.
TEST(CDataPerson, CopyLeavesSourceAndPrivateFieldsAlone) {
    CDataPerson a = SampleRecord();
    a.PrivateText = "x";
    a.SourceId = 9;
    a.m_nHasParents = 1;
    CDataPerson b;
    b.CopyFrom(a);
    EXPECT_EQ(b.GivenName, a.GivenName);
    EXPECT_EQ(b.AncestorNumber, 3);
    EXPECT_EQ(b.PrivateText, "");
    EXPECT_EQ(b.SourceId, 0);
    EXPECT_EQ(b.HasParents(), 0);
    EXPECT_EQ(b.CreateDate, pf::OleDateTime());
}

}  // namespace
