/*
 * Checks how a typed date becomes a time bound, and how the text and date searches put units into
 * a person set and narrow the person list. The fixture writes four units, three notices and one
 * marriage with dates close to the tested limits. A search returns the number of rows it added,
 * and Members reads the set back with repeats kept. Searches add to what the set already holds, so
 * a test calls EmptyView when it needs a fresh start.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "database/ViewTextSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/CaseFoldCases.h"
#include "tests/common/TestSupport.h"

namespace {

// A start bound fills the missing parts with the earliest values, an end bound with the latest,
// down to the last second. February follows the Gregorian rule: 1848 and 2000 have 29 days, 1900
// has 28. Text that is not a plain year, month or day, such as three digits or one with a quote in
// it, gives an empty bound.
TEST(ViewTextSearch, DateBounds) {
    const struct {
        const char* date;
        bool start;
        const char* bound;
    } cases[] = {
        {"1850", true, "1850-01-01 00:00:00"},
        {"1850", false, "1850-12-31 23:59:59"},
        {"185002", false, "1850-02-28 23:59:59"},
        {"184802", false, "1848-02-29 23:59:59"},
        {"190002", false, "1900-02-28 23:59:59"},
        {"200002", false, "2000-02-29 23:59:59"},
        {"185004", false, "1850-04-30 23:59:59"},
        {"185004", true, "1850-04-01 00:00:00"},
        {"18500415", true, "1850-04-15 00:00:00"},
        {"18500415", false, "1850-04-15 23:59:59"},
        {"185", true, ""},
        {"1850'--", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CViewTextSearch::ToDateBound(c.date, c.start), c.bound) << c.date << " " << c.start;
}

class SetSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const wxString path = home.File("sets.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        // Unit 1 is stored in the last second of 1999 and unit 2 in the first second of 2001, so a
        // bound that is off by one second changes the results.
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Surname, Givenname, CreateDate) VALUES "
            "(1, 'INDI', 'Åberg', 'Anna', '1999-12-31 23:59:59'), (2, 'INDI', 'Berg', 'Per', '2001-01-01 "
            "00:00:00'),"
            "(3, 'INDI', 'Ek', 'Lars', '2005-06-01 10:00:00'), (4, 'INDI', 'Ohlsson', 'Eva', '2000-06-01 "
            "12:00:00')");
        c.Execute(
            "INSERT INTO Notices (UnitId, Tag, Place, CreateDate) VALUES (1, 'BIRT', 'Åby', '1999-01-01 "
            "00:00:00'),"
            "(3, 'RESI', 'Kalles gård', '2005-06-01 10:00:00'), (4, 'NOTE', '100% säker', '2000-01-01 "
            "00:00:00')");
        c.Execute(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, Description, CreateDate) VALUES "
            "('MARR', 2, 4, 'vigsel', '2000-03-01 00:00:00')");
        c.Close();
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    // The query has no DISTINCT, so a unit added twice is returned twice; sorting by id makes the
    // result independent of the order of insertion.
    std::vector<int> Members(int viewId) {
        std::vector<int> ids;
        for (db::Recordset rs = doc.GetConnection()->Query(
                 "SELECT UnitId FROM ViewUnits WHERE ViewId = ? ORDER BY UnitId", {viewId});
             !rs.IsEOF(); rs.MoveNext())
            ids.push_back(VariantToInt(rs[0]));
        return ids;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
};

TEST_F(SetSearchTest, TextSearchFindsEachPartWhereverItStands) {
    using Ids = std::vector<int>;
    // "åb" matches the name Åberg and the place Åby of the same unit: two rows.
    EXPECT_EQ(CViewTextSearch::TextSearch(&doc, 5, wxString::FromUTF8(";åb;;gård'")), 2);
    // The empty parts between the semicolons are skipped; otherwise they would match everything.
    // The quote in the last part is ordinary text that no row contains.
    EXPECT_EQ(Members(5), (Ids{1, 1}));
    EXPECT_EQ(CViewTextSearch::TextSearch(&doc, 5, wxString::FromUTF8("s gård;0%;VIGSEL")), 4);
    // The four new rows join the two already there: unit 3 by its place, unit 4 by its note, and
    // units 2 and 4 as the two sides of the marriage, found in spite of the capitals.
    EXPECT_EQ(Members(5), (Ids{1, 1, 2, 3, 4, 4}));
    CViewTextSearch::EmptyView(&doc, 5);
    EXPECT_TRUE(Members(5).empty());
    // A text runs across no two columns: a unit's given name and surname do not join up.
    EXPECT_EQ(CViewTextSearch::TextSearch(&doc, 5, wxString::FromUTF8("annaåberg;anna åberg")), 0);
}

// The text search folds as like() does: the shared table, each text a place of its own unit, whether the
// column is ASCII alone (compared as bytes) or not.
TEST_F(SetSearchTest, TextSearchFoldsAsLikeDoes) {
    const auto& cases = testing_support::kCaseFoldCases;
    db::Statement insert =
        doc.GetConnection()->Prepare("INSERT INTO Notices (UnitId, Tag, Place) VALUES (?, 'RESI', ?)");
    // Ids from 100 up keep these notices apart from units 1 to 4 of the fixture, so a found id
    // names its case.
    for (size_t i = 0; i < std::size(cases); ++i)
        insert.Execute({static_cast<int>(100 + i), wxString::FromUTF8(cases[i].text)});
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].text) + " | " + cases[i].searched);
        // Without this, rows found for an earlier case would be counted again.
        CViewTextSearch::EmptyView(&doc, 7);
        CViewTextSearch::TextSearch(&doc, 7, wxString::FromUTF8(cases[i].searched));
        const std::vector<int> found = Members(7);
        // Only this case's unit is counted, since the searched text may also match the places of
        // other cases; the total returned by the search is ignored for the same reason.
        EXPECT_EQ(std::count(found.begin(), found.end(), static_cast<int>(100 + i)),
                  cases[i].matches ? 1 : 0);
    }
}

TEST_F(SetSearchTest, DateSearchAddsWhatWasStoredInTheRange) {
    using Ids = std::vector<int>;
    // Up to the end of 2000: units 1 and 4 by their rows and their notices, and the relation's first unit.
    EXPECT_EQ(CViewTextSearch::DateSearch(&doc, -1, "", "2000"), 5);
    EXPECT_EQ(Members(-1), (Ids{1, 1, 2, 4, 4}));
    CViewTextSearch::EmptyView(&doc, -1);
    EXPECT_EQ(CViewTextSearch::DateSearch(&doc, -1, "200006", "20010101"), 2);
    // The range runs from 2000-06-01 00:00:00 to 2001-01-01 23:59:59. It takes in unit 4, stored
    // at noon on the first day, and unit 2, stored at midnight on the last.
    EXPECT_EQ(Members(-1), (Ids{2, 4}));
    // With neither bound given the search adds nothing, rather than every unit.
    EXPECT_EQ(CViewTextSearch::DateSearch(&doc, -1, "", ""), 0);
}

TEST_F(SetSearchTest, ListCriteriaUseTheSearches) {
    doc.m_criteria.m_strTextSearch = "berg";
    doc.QueryPersons();
    std::vector<int> ids;
    for (const CListPerson* p : doc.m_personsInOrder)
        ids.push_back(p->UnitId);
    // "berg" is found inside Åberg as well as in Berg. The list keeps its own order, not that of
    // the ids, so unit 2 comes before unit 1.
    EXPECT_EQ(ids, (std::vector<int>{2, 1}));
    // The text has to be cleared, or it would still limit the next query, and unit 3 matches no
    // "berg".
    doc.m_criteria.m_strTextSearch.clear();
    app.m_nDateFormat = 1;
    doc.m_criteria.m_strUpdateFrom = "2005";
    doc.QueryPersons();
    // Unit 3 and its notice both date from 2005, yet the person is listed once.
    ASSERT_EQ(doc.m_personsInOrder.size(), 1u);
    EXPECT_EQ(doc.m_personsInOrder[0]->UnitId, 3);
}

}  // namespace
