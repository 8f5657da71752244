/*
 * Checks string lookup by number across tables registered one after another.
 */
#include <gtest/gtest.h>

#include "platform/StringTable.h"

namespace {

TEST(StringTable, TextsAreUtf8AndLaterRegistrationsWin) {
    const pf::StringTableEntry first[] = {{910001, "Förstora bild"}, {910002, "gammal"}};
    const pf::StringTableEntry second[] = {{910002, "ny"}};
    pf::RegisterStringTable(first, 2);
    // 910002 stands in both tables, so the order of these calls decides that it reads "ny".
    pf::RegisterStringTable(second, 1);
    EXPECT_EQ(pf::LoadResourceString(910001), wxString::FromUTF8("Förstora bild"));
    EXPECT_EQ(pf::LoadResourceString(910002), "ny");
    EXPECT_TRUE(pf::HasResourceString(910001));
    EXPECT_FALSE(pf::HasResourceString(910003));
    EXPECT_EQ(pf::LoadResourceString(910003), "");
}

}  // namespace
