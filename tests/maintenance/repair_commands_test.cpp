// The built-in repair commands on real family files: what each finds and changes, what it puts into the
// view, and what it leaves alone. Read back with the sqlite3 tool.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "maintenance/RepairCommands.h"
#include "platform/db/Connection.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

using maintenance_test::Sqlite3;

class RepairCommandsTest : public ::testing::Test {
protected:
    RepairCommandsTest() : path(maintenance_test::MakeFamilyFile(home, "Släkt.plb")) {
        RegisterProgramStrings();
        c.Open(path);
        c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Vyn')");
        c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 99)");
        repairs.m_nViewId = 7;
        repairs.m_bEmptyViewFirst = true;
    }
    void Person(long long id, const char* sex) {
        c.Execute("INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (?, 'INDI', ?, 'X')",
                  {db::Value(id), db::Value(sex)});
    }
    void Parent(long long child, long long parent) {
        c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB) VALUES ('CHIL', ?, ?)",
                  {db::Value(child), db::Value(parent)});
    }
    wxString Run(const char* text) {
        wxString result;
        EXPECT_TRUE(repairs.Run(text, result)) << text;
        return result;
    }
    std::string View() {
        return Sqlite3(path,
                       "SELECT group_concat(UnitId, ' ') FROM (SELECT UnitId FROM ViewUnits WHERE ViewId = 7 "
                       "ORDER BY rowid)");
    }

    testing_support::TempHome home;
    wxString path;
    db::Connection c;
    RepairCommands repairs{c};
};

TEST_F(RepairCommandsTest, AnUnknownWordOrNoUnitsRunNothing) {
    wxString result;
    EXPECT_FALSE(repairs.Run("fixloops", result));
    EXPECT_FALSE(repairs.Run("findloops", result));  // no units: the console's ordinary road
    EXPECT_EQ(View(), "99");
}

TEST_F(RepairCommandsTest, FindLoopsListsChildrenWithTooManyParentsAndNoWalk) {
    for (int id : {1, 2, 3})
        Person(id, "M");
    Parent(1, 2);
    Parent(1, 3);
    Parent(2, 1);  // a loop, left unwalked
    EXPECT_EQ(Run("FindLoops, please"), wxString::FromUTF8("De 1 personerna i vyn har för många föräldrar"));
    EXPECT_EQ(View(), "1");
}

TEST_F(RepairCommandsTest, FindLoopsWalksTheAncestry) {
    const struct {
        const char* name;
        std::vector<std::pair<long long, const char*>> persons;
        std::vector<std::pair<long long, long long>> parents;  // child, parent
        const char* result;
        const char* view;
        std::vector<long long> groups = {};  // farms, crofts and villages
    } cases[] = {
        {"his own grandfather",
         {{1, "M"}, {2, "M"}},
         {{1, 2}, {2, 1}},
         "Pesoner i vyn har förfäder som barn",
         "1 2"},
        {"the father is the mother's father",
         {{1, "F"}, {2, "M"}, {3, "F"}},
         {{1, 2}, {1, 3}, {3, 2}},
         "Pesoner i vyn har förfäder som barn",
         "3"},
        {"clean, with the highest id there is",
         {{1, "M"}, {2, "F"}, {2147483647, "M"}},
         {{2147483647, 1}, {2147483647, 2}},
         "Inga fel hittades",
         ""},
        // A member of a croft has no third parent in it, nor does a croft make a loop.
        {"a croft is no mother",
         {{1, "F"}, {2, "M"}, {3, "F"}},
         {{1, 2}, {1, 3}, {1, 4}, {4, 1}},
         "Inga fel hittades",
         "",
         {4}},
        // A parent of no recorded sex beside a mother is the father.
        {"a mother and a parent of no sex",
         {{1, "M"}, {2, "F"}, {3, ""}},
         {{1, 2}, {1, 3}},
         "Inga fel hittades",
         ""},
    };
    for (const auto& test : cases) {
        c.Execute("DELETE FROM Units");
        c.Execute("DELETE FROM Relations");
        for (const auto& [id, sex] : test.persons)
            Person(id, sex);
        for (long long id : test.groups)
            c.Execute("INSERT INTO Units (UnitId, Tag, Givenname) VALUES (?, 'TORP', 'Torpet')",
                      {db::Value(id)});
        for (const auto& [child, parent] : test.parents)
            Parent(child, parent);
        EXPECT_EQ(Run("findloops"), wxString::FromUTF8(test.result)) << test.name;
        EXPECT_EQ(View(), test.view) << test.name;
    }
}

TEST_F(RepairCommandsTest, FindLoopsWalksALongChainWithoutTheThreadsStack) {
    // Units 1 to n, each the son of the next; person n+2 is a daughter of 1 and the mother of n+1, whose
    // father is 1: the walk from n+1 climbs the whole chain before it meets 1 again through her.
    const long long n = 200000;
    c.Execute("BEGIN");
    c.Execute(
        "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < ?) "
        "INSERT INTO Units (UnitId, Tag, Sex) SELECT x, 'INDI', 'M' FROM k",
        {db::Value(n + 1)});
    c.Execute(
        "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < ?) "
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB) SELECT 'CHIL', x, x + 1 FROM k",
        {db::Value(n - 1)});
    c.Execute("COMMIT");
    Person(n + 2, "F");
    Parent(n + 1, 1);
    Parent(n + 1, n + 2);
    Parent(n + 2, 1);
    EXPECT_EQ(Run("findloops"), wxString::FromUTF8("Pesoner i vyn har förfäder som barn"));
    EXPECT_EQ(View(), std::to_string(n + 2));
}

// The walk as the command was first made: for each child in id order, up its ancestry with marks that are
// never reset, recording a unit when one of its parents carries the walk's first mark.
std::vector<int> WalkedFindings(const std::map<int, std::pair<int, int>>& parents) {
    std::map<int, long long> marks;
    long long lastMark = 0;
    std::vector<int> found;
    std::function<void(int, long long)> visit = [&](int unit, long long walkMark) {
        const auto its = parents.find(unit);
        if (its == parents.end())
            return;
        for (int parent : {its->second.first, its->second.second}) {
            if (parent == 0)
                continue;
            long long& mark = marks[parent];
            if (mark < walkMark) {
                mark = ++lastMark;
                visit(parent, walkMark);
            } else if (mark == walkMark) {
                found.push_back(unit);
            }
        }
    };
    for (const auto& [child, its] : parents)
        visit(child, lastMark + 1);
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(RepairCommandsTest, FindLoopsFindsWhatTheWalkFinds) {
    std::mt19937 random(67);
    for (int round = 0; round < 100; ++round) {
        c.Execute("BEGIN");
        c.Execute("DELETE FROM Units");
        c.Execute("DELETE FROM Relations");
        const int units = 2 + static_cast<int>(random() % 11);
        for (int id = 1; id <= units; ++id)
            Person(id, id % 2 ? "M" : "F");
        std::map<int, std::pair<int, int>> parents;
        for (int child = 1; child <= units; ++child) {
            for (int slot = 0; slot < 2; ++slot) {
                if (random() % 3 == 0)
                    continue;
                // A father is odd, a mother even; a loop or a unit its own parent is allowed.
                int parent = 1 + static_cast<int>(random() % units);
                if (parent % 2 != (slot == 0 ? 1 : 0))
                    parent = parent == units ? parent - 1 : parent + 1;
                (slot == 0 ? parents[child].first : parents[child].second) = parent;
                Parent(child, parent);
            }
        }
        c.Execute("COMMIT");
        // The walk meets a unit once for every child it climbs from; the set takes each unit once.
        std::vector<int> expected = WalkedFindings(parents);
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(Run("findloops"), expected.empty()
                                        ? "Inga fel hittades"
                                        : wxString::FromUTF8("Pesoner i vyn har förfäder som barn"))
            << round;
        std::vector<int> found = repairs.m_foundIds;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << round;
    }
}

TEST_F(RepairCommandsTest, FindLoopsWalksALongLoopOnceAndStopsWhenAsked) {
    // Units 1 to n, each the son of the next, and n the son of 1: every one is his own ancestor.
    const long long n = 200000;
    c.Execute("BEGIN");
    c.Execute(
        "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < ?) "
        "INSERT INTO Units (UnitId, Tag, Sex) SELECT x, 'INDI', 'M' FROM k",
        {db::Value(n)});
    c.Execute(
        "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < ?) "
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB) SELECT 'CHIL', x, x % ? + 1 FROM k",
        {db::Value(n), db::Value(n)});
    c.Execute("COMMIT");
    EXPECT_EQ(Run("findloops"), wxString::FromUTF8("Pesoner i vyn har förfäder som barn"));
    EXPECT_EQ(static_cast<long long>(repairs.m_foundIds.size()), n);
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM ViewUnits WHERE ViewId = 7"), std::to_string(n));

    // Avbryt: the command ends at once with the view as it was, emptied first or not.
    int looks = 0;
    repairs.m_stopRequested = [&looks] { return ++looks > 3; };
    EXPECT_EQ(Run("findloops"), wxString::FromUTF8("findloops avbröts. Ingenting har ändrats."));
    EXPECT_EQ(looks, 4);
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM ViewUnits WHERE ViewId = 7"), std::to_string(n));
    EXPECT_FALSE(c.InTransaction());
}

TEST_F(RepairCommandsTest, TrimNamesTrimsUnitsAndNameNotices) {
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Givenname, Surname, Prefix) VALUES (1, 'INDI', ' Anna ', 'Berg', ' "
        "')");
    c.Execute("INSERT INTO Units (UnitId, Tag, Givenname, Surname) VALUES (2, 'INDI', 'Per', 'Ek')");
    c.Execute("INSERT INTO Notices (UnitId, Tag, Givenname, Surname) VALUES (1, 'NAME', ' Anna', 'Berg\t')");
    c.Execute("INSERT INTO Notices (UnitId, Tag, Givenname) VALUES (2, 'OCCU', ' Smed ')");
    EXPECT_EQ(Run("trimnames"), wxString::FromUTF8("Namn på personer i vyn har \"trimmats\""));
    EXPECT_EQ(View(), "1 1");
    EXPECT_EQ(Sqlite3(path, "SELECT Givenname || '|' || Surname || '|' || ifnull(Prefix, 'null') FROM Units"),
              "Anna|Berg|null\nPer|Ek|null");
    EXPECT_EQ(Sqlite3(path, "SELECT Givenname || '|' || Surname FROM Notices WHERE Tag = 'NAME'"),
              "Anna|Berg");
    EXPECT_EQ(Sqlite3(path, "SELECT Givenname FROM Notices WHERE Tag = 'OCCU'"), " Smed ");
    EXPECT_EQ(Run("trimnames"), "Inga fel hittades");
}

TEST_F(RepairCommandsTest, FixGroupsCountsEachStep) {
    repairs.m_bEmptyViewFirst = false;
    // The view's member 99 names no unit: a person made later under that id would land in the view.
    EXPECT_EQ(
        Run("fixgroups"),
        "0 groups deleted  and deleted 0 groupids from units \r\n updated 0 sourceid's from 0 to null \r\n" +
            wxString::FromUTF8("tog bort 1 medlemskap i vyer för personer som inte finns\r\n"));
    EXPECT_EQ(View(), "");
    // Units without a group in a database without groups: nothing to change, and nothing said changed.
    c.Execute("INSERT INTO Units (UnitId, Tag) VALUES (7, 'INDI'), (8, 'INDI')");
    EXPECT_EQ(
        Run("fixgroups"),
        "0 groups deleted  and deleted 0 groupids from units \r\n updated 0 sourceid's from 0 to null \r\n" +
            wxString::FromUTF8("tog bort 0 medlemskap i vyer för personer som inte finns\r\n"));
    c.Execute("DELETE FROM Units");
    c.Execute("INSERT INTO Groups (GroupId, Description) VALUES (1, 'Används'), (2, 'Oanvänd')");
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, GroupId, SourceId) VALUES (1, 'INDI', 1, 0), (2, 'INDI', 5, NULL), "
        "(3, 'INDI', NULL, 4)");
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 3)");
    EXPECT_EQ(
        Run("fixgroups"),
        "1 groups deleted  and deleted 1 groupids from units \r\n updated 1 sourceid's from 0 to null \r\n" +
            wxString::FromUTF8("tog bort 0 medlemskap i vyer för personer som inte finns\r\n"));
    EXPECT_EQ(
        Sqlite3(path,
                "SELECT UnitId || ':' || ifnull(GroupId, '-') || ':' || ifnull(SourceId, '-') FROM Units"),
        "1:1:-\n2:-:-\n3:-:4");
    EXPECT_EQ(View(), "3");
}

TEST_F(RepairCommandsTest, TrimSourcesRemovesEmptyOnesAndMergesEqualNotes) {
    // Bytewise "Lagfart" sorts between the two spellings of the same note.
    c.Execute(
        "INSERT INTO Sources (SourceId, SourceNote) VALUES (1, ' Kyrkbok'), (2, 'Lagfart'), (3, 'kyrkbok'), "
        "(4, NULL), (5, '  '), (6, 'KYRKBOK ')");
    c.Execute("INSERT INTO Units (UnitId, Tag, SourceId) VALUES (1, 'INDI', 3), (2, 'INDI', 4)");
    c.Execute("INSERT INTO Notices (UnitId, Tag, SourceId) VALUES (1, 'BIRT', 3), (1, 'DEAT', 5)");
    c.Execute("INSERT INTO Relations (Tag, UnitIdA, UnitIdB, SourceId) VALUES ('CHIL', 1, 2, 3)");
    EXPECT_EQ(Run("trimsourc"), wxString::FromUTF8("Referenser trimmats 4 st och förenats 3 st"));
    // The unreferenced duplicate 6 stays; the emptied view stays empty.
    EXPECT_EQ(Sqlite3(path, "SELECT group_concat(SourceId, ' ') FROM Sources"), "1 2 6");
    EXPECT_EQ(
        Sqlite3(
            path,
            "SELECT (SELECT group_concat(s) FROM (SELECT ifnull(SourceId, '-') s FROM Units ORDER BY "
            "UnitId)) "
            "|| ' ' || (SELECT group_concat(s) FROM (SELECT ifnull(SourceId, '-') s FROM Notices ORDER BY "
            "NoticeId)) || ' ' || (SELECT SourceId FROM Relations)"),
        "1,- 1,- 1");
    EXPECT_EQ(View(), "");
}

}  // namespace
