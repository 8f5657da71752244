// "Ny notis eller byt notisens typ" without its window: the types offered for a unit type in the database's
// collation, the buttons' states and the end codes.
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "person/PersonNewNotices.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

// The chooser is tested against a small hand-written set of types; the database is opened only for
// its collation. The connection is declared after the folder and therefore destroyed before it.
class NoticeTypeTest : public ::testing::Test {
protected:
    NoticeTypeTest() {
        const wxString path = home.File("family.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db.Open(path);
        // kind, tag, unit type, rule, report text, program text, text
        for (const char* line :
             {"Units\tINDI\t\t\tPerson\tPerson\tPerson", "Notices\tOCCU\tINDI\t\tYrke\tYrke\tYrke",
              "notices\tBIRT\tindi\t\tFödd\tFödd\tFödd", "Notices\tNAME\tINDI\t\tNamn\tNamn\tNamn",
              "Notices\tEMIG\tINDI\t\tUtvandrad\tÄnnu en\tx", "Notices\tBUIL\tFARM\t\tByggd\tByggd\tx",
              "Relations\tMARR\tINDI\t\tGift\tGift\tGift", "Notices\tNOTE2\tInDi\t\tnot\tanteckning\tx",
              "Notices\t\tINDI\t\ttom\tTom\tx"})
            definitions.Add(wxString::FromUTF8(line));
    }
    // The tag, unit type and row must be set before Load, after which the rows and the button
    // states can be read. The returned chooser keeps using the fixture's definitions and
    // connection.
    CPersonNewNotices Loaded(const wxString& noticeTag, int row, const wxString& unitTag = "INDI") {
        CPersonNewNotices chooser(definitions, &db);
        chooser.m_strNoticeTag = noticeTag;
        chooser.m_strUnitTag = unitTag;
        chooser.m_nRow = row;
        chooser.Load();
        return chooser;
    }
    // The row showing a text.
    static int RowOf(const CPersonNewNotices& chooser, const char* text) {
        const std::vector<wxString> texts = chooser.m_rows.Texts();
        const auto it = std::find(texts.begin(), texts.end(), wxString::FromUTF8(text));
        return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
    }

    testing_support::TempHome home;
    db::Connection db;
    wxArrayString definitions;
};

// "Ännu en" is last because Ä sorts after Y, and "anteckning" comes before "Född" in spite of its
// small letter. EMIG appears with its program text, not "Utvandrad", and the line without a tag is
// still listed.
TEST_F(NoticeTypeTest, TypesOfTheUnitTypeInTheCollation) {
    const CPersonNewNotices person = Loaded("OCCU", 3);
    std::vector<wxString> expected;
    for (const char* text : {"anteckning", "Född", "Namn", "Tom", "Yrke", "Ännu en"})
        expected.push_back(wxString::FromUTF8(text));
    EXPECT_EQ(person.m_rows.Texts(), expected);
    EXPECT_EQ(Loaded("OCCU", 3, "farm").m_rows.Texts(), std::vector<wxString>{"Byggd"});
    EXPECT_TRUE(Loaded("OCCU", 3, "SHIP").m_rows.empty());
}

// Inserting before is possible from row 3 on. A change of type also needs a tag that is not a name
// or note kind: NAME, NOTE2 and HTML are refused, while the lower-case "note" passes because this
// comparison minds the case.
TEST_F(NoticeTypeTest, ButtonStates) {
    const struct {
        const char* tag;
        int row;
        bool before, change;
    } cases[] = {{"OCCU", 2, false, false},  {"OCCU", 3, true, true},  {"NAME", 5, true, false},
                 {"NOTE2", 4, true, false},  {"HTML", 4, true, false}, {"note", 4, true, true},
                 {"NAMEX", 0, false, false}, {"", 1, false, false},    {"INDI", 2, false, false}};
    for (const auto& c : cases) {
        const CPersonNewNotices chooser = Loaded(c.tag, c.row);
        EXPECT_EQ(chooser.m_bBeforeEnabled, c.before) << c.tag << " " << c.row;
        EXPECT_EQ(chooser.m_bChangeEnabled, c.change) << c.tag << " " << c.row;
    }
}

TEST_F(NoticeTypeTest, EndCodesAndTheChosenTag) {
    // An OCCU notice on row 4 has both buttons enabled, so a refusal further down comes from the
    // chosen type and not from the page.
    CPersonNewNotices chooser = Loaded("OCCU", 4);
    // No row selected: every button keeps the dialog open.
    EXPECT_EQ(chooser.OnInsertBefore(), CPersonNewNotices::kStayOpen);
    EXPECT_EQ(chooser.OnInsertAfter(), CPersonNewNotices::kStayOpen);
    EXPECT_EQ(chooser.OnChangeType(), CPersonNewNotices::kStayOpen);
    EXPECT_EQ(chooser.OnTypeDblClk(), CPersonNewNotices::kStayOpen);

    chooser.Select(RowOf(chooser, "Född"));
    EXPECT_EQ(chooser.OnInsertBefore(), CPersonNewNotices::kInsertBefore);
    EXPECT_EQ(chooser.m_strChosenTag, "BIRT");
    EXPECT_EQ(chooser.OnInsertAfter(), CPersonNewNotices::kInsertAfter);
    EXPECT_EQ(chooser.OnTypeDblClk(), CPersonNewNotices::kInsertAfter);
    EXPECT_EQ(chooser.OnChangeType(), CPersonNewNotices::kChangeType);

    // No notice becomes a name or a note by a change of type.
    for (const char* fixed : {"Namn", "anteckning"}) {
        chooser.Select(RowOf(chooser, fixed));
        EXPECT_EQ(chooser.OnChangeType(), CPersonNewNotices::kStayOpen) << fixed;
        EXPECT_EQ(chooser.OnInsertAfter(), CPersonNewNotices::kInsertAfter) << fixed;
    }
    // The person's own page has no type to change, whatever is chosen.
    CPersonNewNotices onPerson = Loaded("INDI", 2);
    onPerson.Select(RowOf(onPerson, "Född"));
    EXPECT_EQ(onPerson.OnChangeType(), CPersonNewNotices::kStayOpen);
    EXPECT_EQ(onPerson.OnInsertAfter(), CPersonNewNotices::kInsertAfter);
    // A type without a tag chooses nothing.
    chooser.Select(RowOf(chooser, "Tom"));
    EXPECT_EQ(chooser.OnInsertAfter(), CPersonNewNotices::kStayOpen);
    // Earlier choices on this chooser had set the tag, BIRT the first time, so an empty value
    // shows that no old tag is left behind for the caller.
    EXPECT_TRUE(chooser.m_strChosenTag.empty());
}

}  // namespace
