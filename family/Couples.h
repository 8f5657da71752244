#pragma once
// Which two persons are one couple, which of them its family names the husband, and to which of its
// marriages a child of theirs belongs: the one rule that the family work tables, the parent graph's readers,
// the GEDCOM export, the trees and the reports ask.
//
// - A couple is an unordered pair of persons. Every marriage row between the two belongs to it, whichever of
//   them the row names the husband (a couple edited after a change of sex, or read from files that disagree,
//   has rows both ways round).
// - Its marriages stand in the partners' order: by the sum of the row's two orders (an order of 0 read as
//   1, as the first), then as they were stored (RelationId). The first of them names the couple's husband
//   (its side A) and wife; a later row that names them the other way round is read turned to those sides.
// - A child whose two own parents are the couple belongs to one of its marriages: the latest that began on
//   or before the child's birth (its first date); a child without a date, or born before every dated
//   marriage, to the first. Nothing in the database ties a child to a marriage, so every reader asks here.
// - A family of the work tables is one marriage of a couple, with the marriage's orders turned to the
//   couple's sides. Where two marriages of one couple stand at the same orders (a file gave neither an
//   order), the n-th family of those orders (by FamilyId) is the n-th such marriage as stored.
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <wx/string.h>

struct RelationRecord;

namespace family {

// A marriage row as stored: the husband (side A) and the wife (side B) with their orders, and the begin
// date as a DateKey.
struct CoupleMarriage {
    long long relationId = 0;
    int husband = 0, wife = 0;
    int husbandRow = 0, wifeRow = 0;
    int beginDate = 0;
};

// A marriage row read whole, as the rule takes it.
CoupleMarriage CoupleMarriageOf(const RelationRecord& row);

// A stored date (the year, the year and month, or the whole date in digits) as a number that orders dates
// of any of those lengths, a missing month or day as 00: 1850 gives 18500000. 0 for an empty date or one
// that is not in that form.
int DateKey(std::string_view digits);
int DateKey(const wxString& stored);

// The key of the unordered pair a, b.
std::uint64_t CoupleKey(int a, int b);
// Whether the row (its husband and wife) is a marriage of the two persons, in either order.
bool IsMarriageOf(int husband, int wife, int a, int b);
// The order of a marriage in the person's own order of marriages: its row on the person's side, 0 read as
// 1.
int OrderOf(const CoupleMarriage& marriage, int person);

// The marriages of one couple (rows between the same two persons) sorted into the couple's order; the first
// names the husband and the wife.
void SortCoupleMarriages(std::span<CoupleMarriage> marriages);
// The index of the marriage a child born at birthDate (a DateKey, 0 for none) belongs to, of the couple's
// marriages in their order; 0 for none given.
size_t MarriageOfChild(std::span<const CoupleMarriage> inOrder, int birthDate);

// The same for each of many children of one couple (a reader that places all of them at once): the
// marriages are put in the order of their begin dates once, and each birth is found by a search where
// MarriageOfChild looks at every marriage. A couple may be married thousands of times, each marriage with a
// child.
class ChildMarriages {
public:
    explicit ChildMarriages(std::span<const CoupleMarriage> inOrder);
    size_t Of(int birthDate) const;

private:
    // The dated marriages as (begin date, index in the couple's order), in that order.
    std::vector<std::pair<int, size_t>> m_byBegin;
};

// Every couple of a set of marriage rows, for a reader that takes them all at once (the family work tables).
class Couples {
public:
    void Add(const CoupleMarriage& marriage) { m_marriages.push_back(marriage); }
    // Sorts the rows added into couples; Add no more after it.
    void Finish();
    void Clear();

    struct Couple {
        int husband = 0, wife = 0;
        std::span<const CoupleMarriage> marriages;  // in the couple's order
    };
    // The couple of a and b in either order; null when they are not married to each other.
    const Couple* Find(int a, int b) const;
    bool Married(int a, int b) const { return Find(a, b) != nullptr; }
    // Whether a is the husband of the couple a and b.
    bool IsHusband(int a, int b) const;
    // Every couple, in no particular order.
    const std::vector<Couple>& All() const { return m_couples; }
    bool Empty() const { return m_couples.empty(); }

private:
    std::vector<CoupleMarriage> m_marriages;
    std::vector<Couple> m_couples;
    std::unordered_map<std::uint64_t, size_t> m_byKey;
};

}  // namespace family
