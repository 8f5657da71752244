#pragma once
// A small family for the family-table tests: Karl (1) and Anna (2) Berg with Lisa (3), who married Olof (5)
// and then Nils (6) and has no children, and Erik (4), who has Sven (8) with Maja (7). Karl is in group 4
// "Bönder" and in the person set 1 "Släkt"; Karl and Lisa have notices. The family work tables are built and
// numbered from Karl: his family is table 1, Erik's table 2.
#include <gtest/gtest.h>

#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace tree_test {

inline void FillBergFamily(db::Connection& c) {
    const char* persons[][3] = {{"M", "Karl", "Berg"}, {"F", "Anna", "Berg"}, {"F", "Lisa", "Berg"},
                                {"M", "Erik", "Berg"}, {"M", "Olof", "Ek"},   {"M", "Nils", "Ås"},
                                {"F", "Maja", "Lind"}, {"M", "Sven", "Berg"}};
    for (int id = 1; id <= 8; ++id)
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, GroupId) VALUES (?, 'INDI', ?, ?, "
            "?, ?)",
            {id, persons[id - 1][0], persons[id - 1][1], wxString::FromUTF8(persons[id - 1][2]),
             id == 1 ? 4 : 0});
    c.Execute("INSERT INTO Groups (GroupId, Name) VALUES (4, 'Bönder')");
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (1, 'Släkt')");
    c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (1, 1)");
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description) VALUES "
        "(1, 1, 'CHR', '18200105', 'Borgå', NULL), (1, 2, 'BIRT', '18200101', 'Pernå', NULL), "
        "(1, 3, 'BURI', '18900110', 'Borgå', NULL), (1, 4, 'OCCU', NULL, NULL, 'Bonde'), "
        "(3, 1, 'BIRT', '18500101', 'Borgå', NULL)");
    const auto relation = [&c](const char* tag, int a, int b, int rowA, int rowB) {
        testing_support::InsertRelation(c, tag, a, b, rowA, rowB);
    };
    relation("MARR", 1, 2, 1, 1);
    relation("CHIL", 3, 1, 1, 1);
    relation("CHIL", 3, 2, 1, 1);
    relation("CHIL", 4, 1, 1, 2);
    relation("CHIL", 4, 2, 1, 2);
    // Lisa's own order puts Nils first, though Olof's marriage was written first.
    relation("MARR", 5, 3, 1, 2);
    relation("MARR", 6, 3, 1, 1);
    relation("MARR", 4, 7, 1, 1);
    relation("CHIL", 8, 4, 1, 1);
    relation("CHIL", 8, 7, 1, 1);
    FamilyTables(c).Build(false, 0, nullptr);
    ASSERT_EQ(DescendantTables(c).Number(1, "M", 0, 1, 10, 0, nullptr), 2);
}

}  // namespace tree_test
