/*
 * Checks a Shell sort that orders a vector of wxObject pointers in place, in passes with shrinking
 * gaps, by asking a comparator. The first gap is tested by itself, and RecordingComparator keeps
 * the compared pairs so that the order of the passes can be checked along with the result. Sorting
 * moves pointers only; the objects belong to a separate vector that keeps its original order.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "core/ShellSort.h"

namespace {

struct Item : wxObject {
    explicit Item(int v) : value(v) {}
    int value;
};

// The cast is unchecked, so this may be given nothing but pointers to Item.
int ValueOf(wxObject* o) {
    return static_cast<Item*>(o)->value;
}

// Orders by value and remembers the values of every compared pair.
class RecordingComparator : public ZZComparator {
public:
    int Compare(wxObject* a, wxObject* b) override {
        m_pairs.emplace_back(ValueOf(a), ValueOf(b));
        // A negative result puts a first. The subtraction cannot overflow, as the values here lie
        // between 0 and 70000.
        return ValueOf(a) - ValueOf(b);
    }
    std::vector<std::pair<int, int>> m_pairs;
};

struct List {
    std::vector<std::unique_ptr<Item>> owned;
    std::vector<wxObject*> items;
    explicit List(const std::vector<int>& values) {
        for (int v : values) {
            owned.push_back(std::make_unique<Item>(v));
            // Growing owned moves the unique_ptrs but not the Items, so pointers taken earlier
            // stay valid.
            items.push_back(owned.back().get());
        }
    }
    std::vector<int> Values() const {
        std::vector<int> out;
        for (wxObject* o : items)
            out.push_back(ValueOf(o));
        return out;
    }
};

TEST(ShellSort, FirstGapIsTheLargestIncrementBelowTheCount) {
    // Gap 0 means that there is nothing to compare and no pass is made.
    EXPECT_EQ(ShellSortFirstGap(0), 0u);
    EXPECT_EQ(ShellSortFirstGap(1), 0u);
    EXPECT_EQ(ShellSortFirstGap(2), 1u);
    // The gap must be below the count: among five elements no two are 5 apart, while six have
    // positions 0 and 5.
    EXPECT_EQ(ShellSortFirstGap(5), 1u);
    EXPECT_EQ(ShellSortFirstGap(6), 5u);
    EXPECT_EQ(ShellSortFirstGap(7), 5u);
    EXPECT_EQ(ShellSortFirstGap(64769), 36289u);
    EXPECT_EQ(ShellSortFirstGap(70000), 64769u);
}

TEST(ShellSort, SevenElementsUseGapFiveThenOne) {
    // Gap 5 swaps 7 with 2 and 6 with 1, giving 2 1 5 4 3 7 6, and the pass with gap 1 finishes
    // the order.
    List list({7, 6, 5, 4, 3, 2, 1});
    RecordingComparator order;
    ShellSort(&list.items, &order);
    EXPECT_EQ(list.Values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The gap-5 pass compares position 5 with 0 and 6 with 1 first: values 2/7 and 1/6.
    ASSERT_GE(order.m_pairs.size(), 2u);
    EXPECT_EQ(order.m_pairs[0], std::make_pair(2, 7));
    EXPECT_EQ(order.m_pairs[1], std::make_pair(1, 6));
}

TEST(ShellSort, SortsLargeListsAndEmptyOnes) {
    std::vector<int> values;
    // 7919 and 70001 share no factor, so the values are all different; the largest product, about
    // 554 million, fits in an int.
    for (int i = 0; i < 70000; ++i)
        values.push_back((i * 7919) % 70001);
    List list(values);
    RecordingComparator order;
    ShellSort(&list.items, &order);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(list.Values(), sorted);
    // Gap 64769 first: position 64769 against position 0.
    EXPECT_EQ(order.m_pairs[0], std::make_pair(values[64769], values[0]));

    List empty({}), one({42});
    RecordingComparator none;
    ShellSort(&empty.items, &none);
    ShellSort(&one.items, &none);
    EXPECT_TRUE(none.m_pairs.empty());
    EXPECT_EQ(one.Values(), std::vector<int>{42});
}

TEST(ShellSort, BaseComparatorMovesNothing) {
    List list({3, 1, 2, 5, 4, 9, 0, 8});
    const std::vector<wxObject*> before = list.items;
    // Creates the comparator by class name through wxWidgets' class information. An unknown name
    // gives null, which the ASSERT below catches.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("ZZComparator"));
    ZZComparator* order = wxDynamicCast(made.get(), ZZComparator);
    ASSERT_NE(order, nullptr);
    ShellSort(&list.items, order);
    // Compares the pointers themselves, so even an exchange of two objects would show.
    EXPECT_EQ(list.items, before);
}

TEST(ShellSort, EqualElementsKeepTheirOrderWithinOnePass) {
    // Four elements sort with gap 1 only: an insertion sort, so equal keys stay in order.
    std::vector<std::unique_ptr<Item>> owned;
    std::vector<wxObject*> items;
    for (int v : {2, 1, 2, 1}) {
        owned.push_back(std::make_unique<Item>(v));
        items.push_back(owned.back().get());
    }
    RecordingComparator order;
    ShellSort(&items, &order);
    // Pointers tell equal values apart: the 1s come from positions 1 and 3, the 2s from 0 and 2.
    // From six elements on, the gap of 5 can carry an element past its equal, so this order holds
    // for short lists only.
    EXPECT_EQ(items,
              (std::vector<wxObject*>{owned[1].get(), owned[3].get(), owned[0].get(), owned[2].get()}));
}

}  // namespace
