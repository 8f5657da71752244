#include <gtest/gtest.h>
#include <map>

#include "resources/StringTable.h"

// Two texts under one id: the later one would stand in the earlier one's window.
TEST(ProgramStrings, EveryIdHasOneText) {
    std::map<unsigned, int> uses;
    for (unsigned id : ProgramStringIds())
        ++uses[id];
    for (const auto& [id, count] : uses)
        EXPECT_EQ(count, 1) << id;
}
