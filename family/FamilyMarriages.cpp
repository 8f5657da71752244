/*
 * Matches families to marriage rows through a sorted index, so that a lookup is a binary search
 * and not a pass over the rows. Finish enters each row gathered by Add into the index, both ways
 * round, and Of searches it; before Finish the index is empty and Of finds nothing. Index entries
 * refer to the rows by position.
 */
#include "family/FamilyMarriages.h"

#include <algorithm>
#include <tuple>

namespace family {

namespace {

// A file that gave no order stores 0: the family tables read it as the first.
int RowOrFirst(int row) {
    return row == 0 ? 1 : row;
}

auto Key(int father, int mother, int husbandRow, int wifeRow) {
    return std::make_tuple(father, mother, husbandRow, wifeRow);
}

}  // namespace

void FamilyMarriages::Clear() {
    m_marriages.clear();
    m_seen.clear();
}

void FamilyMarriages::Finish() {
    m_seen.clear();
    m_seen.reserve(2 * m_marriages.size());
    for (size_t k = 0; k < m_marriages.size(); ++k) {
        // Husband 4 and wife 9 at orders 0 and 2 enter as (4, 9, 1, 2) and as (9, 4, 2, 1).
        const CoupleMarriage& m = m_marriages[k];
        const Seen stored{m.husband,    m.wife, RowOrFirst(m.husbandRow), RowOrFirst(m.wifeRow),
                          m.relationId, k};
        const Seen turned{m.wife,       m.husband, RowOrFirst(m.wifeRow), RowOrFirst(m.husbandRow),
                          m.relationId, k};
        m_seen.push_back(stored);
        // A row of one person on both sides at equal orders reads the same both ways: it counts once.
        if (Key(turned.father, turned.mother, turned.husbandRow, turned.wifeRow) !=
            Key(stored.father, stored.mother, stored.husbandRow, stored.wifeRow))
            m_seen.push_back(turned);
    }
    std::sort(m_seen.begin(), m_seen.end(), [](const Seen& a, const Seen& b) {
        // The relation id comes last and is no part of Of's key: it ranks the marriages that share
        // a key.
        return std::tie(a.father, a.mother, a.husbandRow, a.wifeRow, a.relationId) <
               std::tie(b.father, b.mother, b.husbandRow, b.wifeRow, b.relationId);
    });
}

const CoupleMarriage* FamilyMarriages::Of(int fatherId, int husbandRow, int motherId, int wifeRow,
                                          size_t nth) const {
    const auto key = [](const Seen& s) { return Key(s.father, s.mother, s.husbandRow, s.wifeRow); };
    // The orders are compared as passed, so a caller must give 1, not 0, for the first.
    const Seen family{fatherId, motherId, husbandRow, wifeRow};
    const auto [from, to] =
        std::equal_range(m_seen.begin(), m_seen.end(), family,
                         [&key](const Seen& a, const Seen& b) { return key(a) < key(b); });
    if (nth >= static_cast<size_t>(to - from))
        return nullptr;
    // Points into m_marriages: a later Add or Clear can invalidate it.
    return &m_marriages[from[static_cast<std::ptrdiff_t>(nth)].marriage];
}

}  // namespace family
