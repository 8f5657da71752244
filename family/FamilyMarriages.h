#pragma once
// The marriage each family of the work tables takes, for a reader of many families at once (a descendant
// table, the GEDCOM export): the marriage rows are read once and every family is matched to them here, by
// the rule of family/Couples.h. A couple may be married thousands of times, and a read of the couple's rows
// for each of its families would grow with their square.
//
// Of the rows between a family's father and mother either way round whose orders, turned to the family's
// sides with an order of 0 read as 1, are the family's, the nth as stored (by RelationId) is the nth family's
// of those parents and orders.
#include <cstddef>
#include <vector>

#include "family/Couples.h"

namespace family {

class FamilyMarriages {
public:
    void Add(const CoupleMarriage& marriage) { m_marriages.push_back(marriage); }
    // Sorts the rows added for the families; Add no more after it.
    void Finish();
    void Clear();

    // The marriage of the nth (from 0) family of the father, the mother and their orders; null when there
    // is none.
    const CoupleMarriage* Of(int fatherId, int husbandRow, int motherId, int wifeRow, size_t nth) const;

private:
    // A row as a family sees it, either way round: its father, mother and their orders.
    struct Seen {
        int father = 0, mother = 0, husbandRow = 0, wifeRow = 0;
        long long relationId = 0;
        size_t marriage = 0;  // into m_marriages
    };
    std::vector<CoupleMarriage> m_marriages;
    std::vector<Seen> m_seen;
};

}  // namespace family
