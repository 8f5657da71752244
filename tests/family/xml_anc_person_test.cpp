// The reports' ancestor entry: its numbers kept once and in order, and the spouse a child's other parent is.
#include <gtest/gtest.h>
#include <memory>

#include "family/XmlAncPerson.h"

TEST(XmlAncPerson, ANewEntryHasNoNumbersAndIsMadeByName) {
    const XmlAncPerson entry;
    EXPECT_EQ(entry.m_nMotherId, 0);
    EXPECT_EQ(entry.m_nFatherId, 0);
    EXPECT_EQ(entry.m_nUnitId, 0);
    EXPECT_EQ(entry.m_nTableNumber, 0);
    EXPECT_EQ(entry.m_nNumber, 0);
    EXPECT_EQ(entry.m_nGeneration, 0);
    EXPECT_EQ(entry.m_nLineStart, 0);
    EXPECT_TRUE(entry.m_strSex.empty() && entry.m_strTag.empty());
    EXPECT_TRUE(entry.m_numbers.empty() && entry.m_spouses.empty() && entry.m_children.empty() &&
                entry.m_otherParents.empty());
    const XmlAncPerson named(7, "F");
    EXPECT_EQ(named.m_nUnitId, 7);
    EXPECT_EQ(named.m_strSex, "F");
    EXPECT_EQ(named.m_nFatherId, 0);

    std::unique_ptr<wxObject> made(wxCreateDynamicObject("XmlAncPerson"));
    EXPECT_NE(dynamic_cast<XmlAncPerson*>(made.get()), nullptr);
}

TEST(XmlAncPerson, NumbersAreKeptOnceInTheOrderAdded) {
    XmlAncPerson entry;
    EXPECT_FALSE(entry.IsFirstNumber(0));
    entry.AddNumberOnce(3);
    entry.AddNumberOnce(3);
    EXPECT_EQ(entry.m_numbers, (std::vector<int32_t>{3}));
    entry.AddNumberOnce(4);
    EXPECT_TRUE(entry.IsFirstNumber(3));
    EXPECT_FALSE(entry.IsFirstNumber(4));
    EXPECT_TRUE(entry.HasNumber(4));
    EXPECT_FALSE(entry.HasNumber(5));
}

TEST(XmlAncPerson, TheSpouseOfAChildIsFoundAmongTheSpouses) {
    XmlAncPerson entry(1, "M");
    entry.m_spouses = {20, 30};
    entry.m_children = {5, 6, 7};
    entry.m_otherParents = {30, 0, 99};
    EXPECT_EQ(entry.GetSpouseIndexOfChild(0, 0), 1);
    // No other parent, and one who is no spouse, give the first spouse's place.
    EXPECT_EQ(entry.GetSpouseIndexOfChild(1, 0), 0);
    EXPECT_EQ(entry.GetSpouseIndexOfChild(2, 0), 0);
    for (int outside : {-1, 3, 1000})
        EXPECT_EQ(entry.GetSpouseIndexOfChild(outside, 0), 0) << outside;
}

// A spouse married three times, with another marriage between: each of the couple's marriages has its
// entry, and a marriage past the spouse's entries falls to its first.
TEST(XmlAncPerson, AChildOfACoupleMarriedMoreThanOnceTakesTheEntryOfItsMarriage) {
    XmlAncPerson entry(1, "M");
    entry.m_spouses = {30, 20, 30, 30};
    entry.m_children = {5};
    entry.m_otherParents = {30};
    const struct {
        size_t marriage;
        int entry;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& k : cases)
        EXPECT_EQ(entry.GetSpouseIndexOfChild(0, k.marriage), k.entry) << k.marriage;
}
