#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gedcom/GedcomIdTable.h"

namespace {

// Numbers stay with their ids while the table grows, ids longer than a slot holds included, and ids that
// differ in one byte or in their length are told apart.
TEST(GedcomIdTable, KeepsEachIdsNumberThroughGrowth) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3000; ++i) {
        std::string id = "I" + std::to_string(i);
        if (i % 3 == 1)
            id += std::string(30, 'x') + "\xC3\xA5";  // beyond a slot
        else if (i % 3 == 2)
            id.resize(8 + i % 2, 'y');  // as long as a slot holds, and one longer
        ids.push_back(id);
    }
    ids.push_back("");
    GedcomIdTable table;
    table.Reserve(10);
    EXPECT_EQ(table.Find("I1"), -1);
    for (size_t k = 0; k < ids.size(); ++k)
        ASSERT_EQ(table.Insert(ids[k], static_cast<int>(k) + 1), static_cast<int>(k) + 1) << ids[k];
    // A second insert keeps the first number.
    for (size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(table.Insert(ids[k], 99999), static_cast<int>(k) + 1) << ids[k];
        EXPECT_EQ(table.Find(ids[k]), static_cast<int>(k) + 1) << ids[k];
    }
    EXPECT_EQ(table.Size(), ids.size());
    for (const std::string& absent : {std::string("I3000"), std::string("i1"), ids[1].substr(0, 20),
                                      ids[1] + "x", ids[4].substr(0, ids[4].size() - 1) + "y", ids[2] + "y",
                                      ids[2].substr(0, 7) + "z", ids[5].substr(0, 8)})
        EXPECT_EQ(table.Find(absent), -1) << absent;
    // The empty id of a line without one comes as a view of nothing.
    GedcomIdTable fresh;
    EXPECT_EQ(fresh.Insert(std::string_view(), 7), 7);
    EXPECT_EQ(fresh.Find(""), 7);
}

}  // namespace
