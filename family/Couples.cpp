/*
 * Groups marriage rows into couples and picks the marriage a child belongs to. Rows added to
 * Couples lie unsorted until Finish sorts them by couple and then in the couple's order; each
 * couple is then a span of that one vector, found through a map from pair key to index.
 * SortCoupleMarriages uses the same comparison on a caller's rows, so both ways give one order.
 * MarriageOfChild and ChildMarriages need marriages already in that order, because the index they
 * answer counts in it.
 */
#include "family/Couples.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

#include "family/FamilyRecords.h"

namespace family {

namespace {

int RowOrFirst(int row) {
    return row == 0 ? 1 : row;
}

// The couple's order of its marriages: the partners' orders together, then as stored.
bool BeforeInCouple(const CoupleMarriage& a, const CoupleMarriage& b) {
    // Summed as long long, since two large int orders could overflow. Orders 0 and 2 give 1 + 2 =
    // 3 and so stand after 1 and 1, which give 2.
    const long long sumA = static_cast<long long>(RowOrFirst(a.husbandRow)) + RowOrFirst(a.wifeRow);
    const long long sumB = static_cast<long long>(RowOrFirst(b.husbandRow)) + RowOrFirst(b.wifeRow);
    return std::tie(sumA, a.relationId) < std::tie(sumB, b.relationId);
}

}  // namespace

CoupleMarriage CoupleMarriageOf(const RelationRecord& row) {
    return {row.RelationId,   row.UnitIdA,      row.UnitIdB,
            row.RelationRowA, row.RelationRowB, DateKey(row.BeginFromDate)};
}

int DateKey(std::string_view digits) {
    if (digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return 0;
    int key = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        key = key * 10 + (c - '0');
    }
    // Padding to eight digits makes the lengths comparable: 185003 becomes 18500300, after
    // 18500000 and before 18500301.
    for (size_t n = digits.size(); n < 8; ++n)
        key *= 10;
    return key;
}

int DateKey(const wxString& stored) {
    return DateKey(std::string_view(stored.utf8_string()));
}

std::uint64_t CoupleKey(int a, int b) {
    // Going through uint32_t keeps a negative id from spreading its sign bits into the other half
    // of the key.
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(low) << 32) | high;
}

bool IsMarriageOf(int husband, int wife, int a, int b) {
    return (husband == a && wife == b) || (husband == b && wife == a);
}

int OrderOf(const CoupleMarriage& marriage, int person) {
    // The person must be one of the partners: anyone but the husband gets the wife's order.
    return RowOrFirst(marriage.husband == person ? marriage.husbandRow : marriage.wifeRow);
}

void SortCoupleMarriages(std::span<CoupleMarriage> marriages) {
    std::sort(marriages.begin(), marriages.end(), BeforeInCouple);
}

size_t MarriageOfChild(std::span<const CoupleMarriage> inOrder, int birthDate) {
    size_t belongs = 0;
    int latest = 0;
    if (birthDate == 0)
        return belongs;
    for (size_t k = 0; k < inOrder.size(); ++k) {
        const int begun = inOrder[k].beginDate;
        // With equal begin dates the later index wins. A birth of 18600000 does not reach a
        // marriage begun 18600512, so the child stays with an earlier one.
        if (begun != 0 && begun <= birthDate && begun >= latest) {
            latest = begun;
            belongs = k;
        }
    }
    return belongs;
}

ChildMarriages::ChildMarriages(std::span<const CoupleMarriage> inOrder) {
    for (size_t k = 0; k < inOrder.size(); ++k)
        if (inOrder[k].beginDate > 0)
            m_byBegin.emplace_back(inOrder[k].beginDate, k);
    std::sort(m_byBegin.begin(), m_byBegin.end());
}

size_t ChildMarriages::Of(int birthDate) const {
    if (birthDate == 0)
        return 0;
    // The last marriage begun on or before the birth; of those begun that day, the latest in the couple's
    // order, as MarriageOfChild takes it.
    const auto after = std::upper_bound(m_byBegin.begin(), m_byBegin.end(),
                                        std::make_pair(birthDate, std::numeric_limits<size_t>::max()));
    // The largest possible index in the searched pair sets the bound after every marriage begun on
    // the birth date itself.
    return after == m_byBegin.begin() ? 0 : std::prev(after)->second;
}

void Couples::Clear() {
    m_marriages.clear();
    m_couples.clear();
    m_byKey.clear();
}

void Couples::Finish() {
    // Sorting by key first makes each couple's rows adjacent, which the grouping loop below relies
    // on.
    std::sort(m_marriages.begin(), m_marriages.end(), [](const CoupleMarriage& a, const CoupleMarriage& b) {
        const std::uint64_t keyA = CoupleKey(a.husband, a.wife), keyB = CoupleKey(b.husband, b.wife);
        return keyA != keyB ? keyA < keyB : BeforeInCouple(a, b);
    });
    m_couples.clear();
    m_byKey.clear();
    m_byKey.reserve(m_marriages.size());
    for (size_t begin = 0, end = 0; begin < m_marriages.size(); begin = end) {
        const std::uint64_t key = CoupleKey(m_marriages[begin].husband, m_marriages[begin].wife);
        for (end = begin + 1;
             end < m_marriages.size() && CoupleKey(m_marriages[end].husband, m_marriages[end].wife) == key;)
            ++end;
        Couple couple;
        couple.husband = m_marriages[begin].husband;
        couple.wife = m_marriages[begin].wife;
        // The span points into m_marriages, so adding a row after this could leave it dangling.
        couple.marriages = std::span<const CoupleMarriage>(m_marriages.data() + begin, end - begin);
        m_byKey.emplace(key, m_couples.size());
        m_couples.push_back(couple);
    }
}

const Couples::Couple* Couples::Find(int a, int b) const {
    const auto found = m_byKey.find(CoupleKey(a, b));
    return found == m_byKey.end() ? nullptr : &m_couples[found->second];
}

bool Couples::IsHusband(int a, int b) const {
    const Couple* couple = Find(a, b);
    // A row naming one person on both sides makes nobody the husband.
    return a != b && couple && couple->husband == a && couple->wife == b;
}

}  // namespace family
