// The placed notices a location map counts: tags and places in order, of all units or of a person set, and
// tags that reach the query as values, not as SQL.
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "family/NoticeReads.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

TEST(PlacedNotices, CountsInTheOrderOfTagsAndOfPlaces) {
    testing_support::TempHome home;
    const wxString path = home.File("Släkt.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    c.Execute("INSERT INTO Units (UnitId, Tag) VALUES (1, 'INDI'), (2, 'INDI'), (3, 'FARM')");
    // Inserted out of order: grouping alone does not sort.
    const struct {
        int unit;
        const char* tag;
        const char* place;
    } notices[] = {
        {2, "OCCU", "Åbo"},   {1, "DEAT", "Vasa"},   {1, "BIRT", "Vasa"},  {2, "BIRT", "Borgå"},
        {3, "BIRT", "Borgå"}, {1, "BIRT", " Hemma"}, {1, "OCCU", nullptr}, {2, "it's", "Borgå"},
        {2, "DEAT", "Borgå"}, {1, "birt", "Vasa"},  // the tag's collation ignores case: counted with BIRT
    };
    for (const auto& n : notices)
        c.Execute("INSERT INTO Notices (UnitId, Tag, Place) VALUES (?, ?, ?)",
                  {n.unit, U(n.tag), n.place ? db::Value(U(n.place)) : db::Value()});
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'B')");
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 2)");

    NoticeReads placed(c);
    std::vector<wxString> counted;
    for (const auto& row : placed.CountPlacedByTag(0))
        counted.push_back(wxString::Format("%s %d", row.tag, row.count));
    EXPECT_EQ(counted, (std::vector<wxString>{"BIRT 3", "DEAT 2", "it's 1", "OCCU 1"}));
    counted.clear();
    for (const auto& row : placed.CountPlacedByTag(7))
        counted.push_back(wxString::Format("%s %d", row.tag, row.count));
    EXPECT_EQ(counted, (std::vector<wxString>{"BIRT 1", "DEAT 1", "it's 1", "OCCU 1"}));

    std::vector<wxString> places;
    for (const auto& row : placed.CountPlacedByPlace({"DEAT", "BIRT", "it's"}, 0))
        places.push_back(wxString::Format("%s %s %d", row.place, row.tag, row.count));
    EXPECT_EQ(places, (std::vector<wxString>{U("Borgå BIRT 2"), U("Borgå DEAT 1"), U("Borgå it's 1"),
                                             U("Vasa BIRT 2"), U("Vasa DEAT 1")}));
    EXPECT_EQ(placed.CountPlacedByPlace({"BIRT"}, 7).size(), 1u);
    EXPECT_TRUE(placed.CountPlacedByPlace({}, 0).empty());
    // A tag is a value: one that reads as SQL matches nothing and changes nothing.
    EXPECT_TRUE(placed.CountPlacedByPlace({"x') OR 1=1 --"}, 0).empty());
}

}  // namespace
