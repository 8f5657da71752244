#include <gtest/gtest.h>

#include "core/DataPerson.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class PersonDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const wxString path = home.File("family.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        conn.Open(path);
    }
    int AddUnit(const wxString& givenName = "Karl", const wxString& surname = "Berg") {
        return static_cast<int>(conn.InsertRow("Units", [&] {
            db::ColumnValues v;
            v.Set("Tag", "INDI");
            v.Set("Givenname", givenName);
            v.Set("Surname", surname);
            v.Set("Sex", "M");
            v.Set("GroupId", 4);
            return v;
        }()));
    }
    // "TAG:date:place" items in notice order; an empty date is stored as null.
    void AddNotices(int unitId, std::initializer_list<const char*> notices) {
        int row = 0;
        for (const char* item : notices) {
            wxArrayString parts = wxSplit(wxString::FromUTF8(item), ':');
            parts.resize(3);
            db::ColumnValues v;
            v.Set("UnitId", unitId);
            v.Set("NoticeRow", ++row);
            v.Set("Tag", parts[0]);
            v.Set("FromDate", parts[1].empty() ? db::Value() : db::Value(parts[1]));
            v.Set("Place", parts[2]);
            v.Set("Description", parts[2]);
            v.Set("MediaFilename", parts[2]);
            conn.InsertRow("Notices", v);
        }
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    db::Connection conn;
};

TEST_F(PersonDatabase, FirstAndLastEventsFollowTheNoticeOrderRules) {
    struct Case {
        std::initializer_list<const char*> notices;
        const char *firstTag, *firstDate, *firstPlace, *lastTag, *lastDate;
    };
    const Case cases[] = {
        {{"CHR:18500102:Kyrka"}, "CHR", "18500102", "Kyrka", "", ""},
        {{"CHR:18500102:Kyrka", "BIRT:18500101:Gård"}, "BIRT", "18500101", "Gård", "", ""},
        {{"BIRT:18500101:Gård", "CHR:18500102:Kyrka"}, "BIRT", "18500101", "Gård", "", ""},
        {{"BIRT::Gård", "CHR:18500102:Kyrka"}, "CHR", "18500102", "Kyrka", "", ""},
        {{"BIRT:1850:A", "BIRT:1851:B"}, "BIRT", "1851", "B", "", ""},
        {{"BURI:19000110:K", "DEAT:19000101:H"}, "", "", "", "DEAT", "19000101"},
        {{"DEAT:19000101:H", "BURI:19000110:K"}, "", "", "", "DEAT", "19000101"},
        {{"birt:1850:x", "buri:1900:y"}, "", "", "", "", ""},  // tags compare exactly
    };
    for (const Case& c : cases) {
        const int id = AddUnit();
        AddNotices(id, c.notices);
        CDataPerson row;
        ASSERT_TRUE(row.Load(&conn, id, true));
        CDataPerson p;
        p.LoadWithNotices(&conn, row);
        const wxString label = wxString::Format("unit %d", id);
        EXPECT_EQ(p.FirstTag, c.firstTag) << label;
        EXPECT_EQ(p.FirstDate, c.firstDate) << label;
        EXPECT_EQ(p.FirstPlace, wxString::FromUTF8(c.firstPlace)) << label;
        EXPECT_EQ(p.LastTag, c.lastTag) << label;
        EXPECT_EQ(p.LastDate, c.lastDate) << label;
        EXPECT_EQ(p.UnitId, id);
        EXPECT_EQ(p.GroupId, 4);
    }
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(PersonDatabase, OccupationEducationAndPictureTakeTheLastNotice) {
    const int id = AddUnit();
    AddNotices(id, {"OCCU::bonde", "EDUC::folkskola", "OCCU::smed", "PHOT::a.jpg", "PHOT::b.jpg"});
    CDataPerson row;
    row.Load(&conn, id, false);
    CDataPerson p;
    p.AncestorNumber = 9;
    p.LoadWithNotices(&conn, row);
    EXPECT_EQ(p.Occupation, "smed");
    EXPECT_EQ(p.Education, "folkskola");
    EXPECT_EQ(p.MediaFilename, "b.jpg");
    EXPECT_EQ(p.AncestorNumber, 0);

    // Without a connection only the unit fields are taken.
    CDataPerson q;
    q.LoadWithNotices(nullptr, p);
    EXPECT_EQ(q.Occupation, "smed");
    EXPECT_EQ(q.FirstTag, "");
}

TEST_F(PersonDatabase, LoadReadsTheUnitRowAndReportsMissingOnes) {
    const int id = AddUnit(wxString::FromUTF8("Åsa"), "O'Brien");
    conn.Execute(
        "UPDATE Units SET PrivateText='p', SourceId=3, CreateDate='2001-02-03 04:05:06' WHERE UnitId=?",
        {id});
    CDataPerson p;
    EXPECT_FALSE(p.Load(nullptr, id, true));
    ASSERT_TRUE(p.Load(&conn, id, true));
    EXPECT_EQ(p.GivenName, wxString::FromUTF8("Åsa"));
    EXPECT_EQ(p.Surname, "O'Brien");
    EXPECT_EQ(p.PrivateText, "p");
    EXPECT_EQ(p.SourceId, 3);
    EXPECT_EQ(p.CreateDate.ToDateTime(), wxDateTime(3, wxDateTime::Feb, 2001, 4, 5, 6));

    CListPerson found(&conn, id);
    EXPECT_EQ(found.UnitId, id);
    EXPECT_EQ(found.Surname, "O'Brien");
    EXPECT_EQ(found.PrivateText, "");  // the list row reads only the list's columns
    CListPerson missing(&conn, id + 100);
    EXPECT_EQ(missing.UnitId, 0);
    EXPECT_EQ(CListPerson().UnitId, -1);
}

TEST_F(PersonDatabase, HasParentsCountsChildRelations) {
    const int child = AddUnit(), parent = AddUnit();
    CDataPerson p;
    p.Load(&conn, child, false);
    p.LoadHasParents(&conn);
    EXPECT_EQ(p.HasParents(), 0);
    conn.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB) VALUES ('CHIL', ?, ?)", {child, parent});
    p.LoadHasParents(&conn);
    EXPECT_EQ(p.HasParents(), 1);
}

TEST_F(PersonDatabase, FourDigitDateTextsSortBetweenTheDaysAroundThem) {
    for (const char* date : {"19000101", "1900", "18991231"}) {
        const int id = AddUnit();
        conn.Execute("UPDATE Units SET FirstDate=? WHERE UnitId=?", {date, id});
    }
    db::Recordset rs = conn.Query("SELECT FirstDate FROM Units ORDER BY FirstDate");
    wxArrayString order;
    for (; !rs.IsEOF(); rs.MoveNext())
        order.push_back(rs[0].AsString());
    EXPECT_EQ(wxJoin(order, ','), "18991231,1900,19000101");
}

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

TEST(CDataPerson, NameStyles) {
    CDataPerson p;
    p.GivenName = "Karl Johan* Erik";
    p.Surname = "Berg";
    p.Postfix = "d.y.";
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
    p.Prefix.clear();
    p.Surname.clear();
    p.GivenName = "Anna";
    EXPECT_EQ(p.FormatName(1), "Anna");
    EXPECT_EQ(p.FormatName(3), "Anna");
}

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
    EXPECT_EQ(w.Bytes(), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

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
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(q.HasParents(), 0);
    q.m_nHasParents = 1;
    pf::ArchiveWriter again;
    q.Serialize(again);
    EXPECT_EQ(again.Bytes(), w.Bytes());
    EXPECT_EQ(q.PrivateText, "privat");
    EXPECT_EQ(q.Postfix, wxString::FromUTF8("d.ä."));

    // A record cut short anywhere is refused, not read past its end.
    for (size_t cut : {size_t{0}, size_t{3}, w.Bytes().size() / 2, w.Bytes().size() - 1}) {
        const std::string part = w.Bytes().substr(0, cut);
        pf::ArchiveReader shortReader(part);
        CDataPerson r2;
        EXPECT_THROW(r2.Serialize(shortReader), pf::ArchiveError) << cut;
    }
}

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
