/*
 * Checks how a person is read from the family database: the unit's own row, what its notices add,
 * and whether it has parents. The fixture expands a database from the template and inserts units
 * and notices through the same connection that the load functions then read. Notice data takes two
 * steps: LoadPerson fills one record from the unit, and LoadPersonWithNotices builds a second
 * record from that one plus the notices. The last test loads no person and checks only how stored
 * date texts sort in SQL.
 */
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "family/PersonLoads.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

class PersonDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const wxString path = home.File("family.plb");
        // A fatal failure here leaves SetUp at once and gtest skips the test body, so no test runs
        // on a database that was not made.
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
        // Rows are numbered from 1 in each call, so all notices of a unit belong in one call; a
        // second call would repeat the numbers.
        int row = 0;
        for (const char* item : notices) {
            wxArrayString parts = wxSplit(wxString::FromUTF8(item), ':');
            // Guarantees that parts[1] and parts[2] exist even when an item has fewer than two
            // colons.
            parts.resize(3);
            db::ColumnValues v;
            v.Set("UnitId", unitId);
            v.Set("NoticeRow", ++row);
            v.Set("Tag", parts[0]);
            v.Set("FromDate", parts[1].empty() ? db::Value() : db::Value(parts[1]));
            // The third part fills three columns, so one helper serves events, occupations and
            // pictures alike.
            v.Set("Place", parts[2]);
            v.Set("Description", parts[2]);
            v.Set("MediaFilename", parts[2]);
            conn.InsertRow("Notices", v);
        }
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    // Declared last and so destroyed first: the connection goes before home, which gave the path
    // of its file.
    db::Connection conn;
};

TEST_F(PersonDatabase, FirstAndLastEventsFollowTheNoticeOrderRules) {
    struct Case {
        std::initializer_list<const char*> notices;
        const char *firstTag, *firstDate, *firstPlace, *lastTag, *lastDate;
    };
    // BIRT wins over CHR in either order, but only with a date: "BIRT::Gård" gives way to the
    // dated CHR. Of two BIRT notices the second is taken, and DEAT wins over BURI in either order.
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
        // A new unit for each case keeps the notices of earlier cases out of the result.
        const int id = AddUnit();
        AddNotices(id, c.notices);
        CDataPerson row;
        ASSERT_TRUE(LoadPerson(&conn, id, row, true));
        CDataPerson p;
        LoadPersonWithNotices(&conn, row, p);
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
    LoadPerson(&conn, id, row, false);
    CDataPerson p;
    // A leftover value in the target: the 0 expected below shows that loading replaces it.
    p.AncestorNumber = 9;
    LoadPersonWithNotices(&conn, row, p);
    EXPECT_EQ(p.Occupation, "smed");
    EXPECT_EQ(p.Education, "folkskola");
    EXPECT_EQ(p.MediaFilename, "b.jpg");
    EXPECT_EQ(p.AncestorNumber, 0);

    // Without a connection only the unit fields are taken.
    CDataPerson q;
    // The filled p is now the source, so "smed" comes from it and not from the Notices table.
    LoadPersonWithNotices(nullptr, p, q);
    EXPECT_EQ(q.Occupation, "smed");
    EXPECT_EQ(q.FirstTag, "");
}

TEST_F(PersonDatabase, LoadReadsTheUnitRowAndReportsMissingOnes) {
    const int id = AddUnit(wxString::FromUTF8("Åsa"), "O'Brien");
    conn.Execute(
        "UPDATE Units SET PrivateText='p', SourceId=3, CreateDate='2001-02-03 04:05:06' WHERE UnitId=?",
        {id});
    CDataPerson p;
    EXPECT_FALSE(LoadPerson(nullptr, id, p, true));
    ASSERT_TRUE(LoadPerson(&conn, id, p, true));
    EXPECT_EQ(p.GivenName, wxString::FromUTF8("Åsa"));
    EXPECT_EQ(p.Surname, "O'Brien");
    EXPECT_EQ(p.PrivateText, "p");
    EXPECT_EQ(p.SourceId, 3);
    // The stored text is year-month-day; day 3 and month 2 differ, so a swap of the two would
    // show.
    EXPECT_EQ(p.CreateDate.ToDateTime(), wxDateTime(3, wxDateTime::Feb, 2001, 4, 5, 6));

    CListPerson listed;
    ASSERT_TRUE(LoadPerson(&conn, id, listed, false));
    EXPECT_EQ(listed.UnitId, id);
    EXPECT_EQ(listed.Surname, "O'Brien");
    EXPECT_EQ(listed.PrivateText, "");  // a list row reads only the list's columns
    CDataPerson missing;
    // True does not mean that the row exists: an unknown id still succeeds, with the asked id set
    // and the surname empty. Only the null connection above gives false.
    EXPECT_TRUE(LoadPerson(&conn, id + 100, missing, true));
    EXPECT_EQ(missing.UnitId, id + 100);
    EXPECT_EQ(missing.Surname, "");
    EXPECT_EQ(CListPerson().UnitId, -1);
}

TEST_F(PersonDatabase, HasParentsCountsChildRelations) {
    const int child = AddUnit(), parent = AddUnit();
    CDataPerson p;
    LoadPerson(&conn, child, p, false);
    LoadHasParents(&conn, p);
    EXPECT_EQ(p.HasParents(), 0);
    // The child stands in UnitIdA and the parent in UnitIdB. The count in p changes only when
    // LoadHasParents runs again.
    conn.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB) VALUES ('CHIL', ?, ?)", {child, parent});
    LoadHasParents(&conn, p);
    EXPECT_EQ(p.HasParents(), 1);
}

TEST_F(PersonDatabase, FourDigitDateTextsSortBetweenTheDaysAroundThem) {
    // Inserted in the reverse of the expected order, so the sorting has to do the work. As text,
    // "1900" is a prefix of "19000101" and comes before it, while "18991231" is lower at its
    // second character; as numbers, 1900 would come first.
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

}  // namespace
