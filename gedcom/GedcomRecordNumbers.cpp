#include "gedcom/GedcomRecordNumbers.h"

#include <algorithm>
#include <climits>

namespace {

// Calls visit with each "|"-separated part after the first of an entry such as "I7|F2|F9"; stops early
// when visit returns false.
template <class Visit>
void ForEachLinkedId(std::string_view text, Visit visit) {
    size_t bar = text.find('|');
    while (bar != std::string_view::npos) {
        const size_t next = text.find('|', bar + 1);
        const size_t end = next == std::string_view::npos ? text.size() : next;
        if (!visit(text.substr(bar + 1, end - bar - 1)))
            return;
        bar = next;
    }
}

// Two numbers packed into one, which sorts as the pair does.
std::uint64_t Pair(int first, int second) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
           static_cast<std::uint32_t>(second);
}

int Second(std::uint64_t pair) {
    return static_cast<int>(pair & 0xFFFFFFFFu);
}

int First(std::uint64_t pair) {
    return static_cast<int>(pair >> 32);
}

}  // namespace

int GedcomRecordNumbers::GetTableSize(int count) {
    long long b = std::max<long long>(static_cast<long long>(count) * 5 / 2, 50097);
    if (b % 2 == 0)
        --b;
    long long j = 1;
    while (j * j < b)
        ++j;
    for (long long k = 3; k < j;) {
        if (b % k == 0) {
            b -= 2;
            k = 3;
        } else {
            k += 2;
        }
    }
    return static_cast<int>(b);
}

void GedcomRecordNumbers::Build(int famRecords, int famsPointers) {
    // Records are numbered in file order. A repeated id keeps the links of its first record: the second pass
    // leaves the later one out. An entry of a record without an id ("|F3") is filed under the whole entry,
    // as it always was. A record with neither id nor spouse family has the empty entry, which each later
    // such record took over with its parent families.
    std::vector<size_t> repeated;
    size_t firstEmpty = 0, lastEmpty = 0;
    indiNumbers.Reserve(indiByNumber.size());
    for (size_t k = 1; k < indiByNumber.size(); ++k) {
        const std::string_view entry = indiByNumber[k];
        if (indiNumbers.Insert(RecordKey(entry), indiCounter + 1) > indiCounter) {
            ++indiCounter;
            firstEmpty = entry.empty() ? k : firstEmpty;
        } else {
            repeated.push_back(k);
            lastEmpty = entry.empty() ? k : lastEmpty;
        }
    }
    if (lastEmpty != 0)
        parentFamiliesByNumber.CopyText(firstEmpty, lastEmpty);
    if (!repeated.empty()) {
        indiByNumber.Remove(repeated);
        parentFamiliesByNumber.Remove(repeated);
    }
    definedIndi = indiCounter;
    repeated.clear();
    famNumbers.Reserve(famByNumber.size());
    for (size_t k = 1; k < famByNumber.size(); ++k) {
        if (famNumbers.Insert(RecordKey(famByNumber[k]), famCounter + 1) > famCounter)
            ++famCounter;
        else
            repeated.push_back(k);
    }
    if (!repeated.empty()) {
        famByNumber.Remove(repeated);
        spousesByNumber.Remove(repeated);
    }
    definedFam = famCounter;
    relationCount.assign(indiCounter + 1, 0);
    indiWritten.assign(indiCounter + 1, false);
    husband.assign(famCounter + 1, 0);
    wife.assign(famCounter + 1, 0);
    famWritten.assign(famCounter + 1, false);
    // Family numbers are the ids of marriage rows; every family id the file can name gets a number
    // below the first child row.
    int famLimit = std::max(GetTableSize(famRecords + 1), famRecords + famsPointers + 1);
    nextChildRelation = famLimit + 1;
    LinkOneSidedChildren();
}

int GedcomRecordNumbers::LookupIndividual(std::string_view id, bool insert) {
    if (!insert)
        return indiNumbers.Find(id);
    const int n = indiNumbers.Insert(id, indiCounter + 1);
    if (n <= indiCounter)
        return n;
    indiCounter = n;
    indiByNumber.resize(n + 1);
    parentFamiliesByNumber.resize(n + 1);
    relationCount.resize(n + 1, 0);
    indiWritten.resize(n + 1, false);
    return n;
}

int GedcomRecordNumbers::LookupFamily(std::string_view id, bool insert) {
    if (!insert)
        return famNumbers.Find(id);
    const int n = famNumbers.Insert(id, famCounter + 1);
    if (n <= famCounter)
        return n;
    famCounter = n;
    famByNumber.resize(n + 1);
    husband.resize(n + 1, 0);
    wife.resize(n + 1, 0);
    famWritten.resize(n + 1, false);
    return n;
}

int& GedcomRecordNumbers::SpouseRow(int family, int person) {
    // The two persons of a family in slots by its number; a third and further ones by the pair.
    if (family >= 0 && person >= 1) {
        if (static_cast<size_t>(family) >= m_spouseSlots.size())
            m_spouseSlots.resize(std::max(static_cast<size_t>(family) + 1, famByNumber.size()));
        SpouseSlots& slots = m_spouseSlots[static_cast<size_t>(family)];
        for (int k = 0; k < 2; ++k) {
            if (slots.person[k] == person)
                return slots.row[k];
            if (slots.person[k] == 0) {
                slots.person[k] = person;
                return slots.row[k];
            }
        }
    }
    return m_spouseRows[(static_cast<long long>(family) << 32) | static_cast<unsigned>(person)];
}

int GedcomRecordNumbers::ParentRow(int child, int family, bool wife) {
    // The families the child's own record names come first, in its order, the husband before the wife; a
    // family it does not name comes after them.
    int position = 0, named = 0;
    // The family's own id, which its number is given for: the ids are compared instead of looked up.
    const std::string_view entry = famByNumber[family];
    const std::string_view id = RecordKey(entry);
    ForEachLinkedId(parentFamiliesByNumber[child], [&](std::string_view familyId) {
        ++named;
        if (position == 0 && (entry.empty() ? FindFamily(familyId) == family : familyId == id))
            position = named;
        return true;
    });
    if (position > 0)
        return 2 * position - (wife ? 0 : 1);
    return 2 * named + ++relationCount[child];
}

std::string_view GedcomRecordNumbers::RecordKey(std::string_view entry) {
    // The id before its first "|", or the whole entry of a record without one.
    const size_t bar = entry.find('|');
    return bar == std::string_view::npos || bar == 0 ? entry : entry.substr(0, bar);
}

int GedcomRecordNumbers::SpouseNumber(int family, std::string_view id) const {
    if (family < 0 || static_cast<size_t>(family) >= m_spouseSlots.size())
        return -1;
    for (const int person : m_spouseSlots[static_cast<size_t>(family)].person)
        if (person >= 1 && static_cast<size_t>(person) < indiByNumber.size() &&
            !indiByNumber[person].empty() && RecordKey(indiByNumber[person]) == id)
            return person;
    return -1;
}

bool GedcomRecordNumbers::RecordNumber(std::string_view id, const GedcomRecordLinks& byNumber, int& last) {
    const size_t next = static_cast<size_t>(last) + 1;
    if (id.empty() || next >= byNumber.size())
        return false;
    if (RecordKey(byNumber[next]) != id)
        return false;
    last = static_cast<int>(next);
    return true;
}

int GedcomRecordNumbers::GetChildRow(int parent, int child) {
    if (parent <= 0 || parent >= static_cast<int>(indiByNumber.size()))
        return 0;
    // All of a parent's child rows at once: looking each child up among the parent's children again would
    // grow with the square of a large family.
    if (m_childRows.size() <= static_cast<size_t>(parent))
        m_childRows.resize(indiByNumber.size());
    std::vector<std::pair<int, int>>& rows = m_childRows[parent];
    if (rows.empty()) {
        std::vector<std::pair<int, int>>& found = m_childRowsFound;
        found.clear();
        int running = 0;
        ForEachLinkedId(indiByNumber[parent], [&](std::string_view familyId) {
            const int g = FindFamily(familyId);
            if (g < 0)
                return false;
            ForEachLinkedId(famByNumber[g], [&](std::string_view childId) {
                ++running;
                if (const int n = FindIndividual(childId); n >= 0)
                    found.emplace_back(n, running);
                return true;
            });
            for (auto [at, end] = OneSidedOf(g); at != end; ++at)
                found.emplace_back(Second(*at), ++running);
            return true;
        });
        // By child, a child named twice first with its first row; the last entry only says they are made.
        std::sort(found.begin(), found.end());
        found.emplace_back(INT_MAX, 0);
        rows.assign(found.begin(), found.end());
    }
    const auto row = std::lower_bound(rows.begin(), rows.end(), std::pair<int, int>(child, INT_MIN));
    return row->first == child ? row->second : 0;
}

int GedcomRecordNumbers::FileSpouse(int family, bool wife) const {
    if (family < 1 || static_cast<size_t>(family) >= spousesByNumber.size())
        return 0;
    int spouse = 0;
    ForEachLinkedId(spousesByNumber[family], [&](std::string_view link) {
        if (link.empty() || link.front() != (wife ? 'W' : 'H'))
            return true;
        spouse = std::max(FindIndividual(link.substr(1)), -1);
        return false;
    });
    return spouse;
}

// One look at each CHIL line and each FAMC line: the CHIL lines sorted by child, and each FAMC line looked
// for among them. A file without one-sided links keeps nothing but the sorted list, which the adoptions ask
// before the second pass.
void GedcomRecordNumbers::LinkOneSidedChildren() {
    m_listed.clear();
    m_oneSided.clear();
    m_refused.clear();
    size_t lines = 0;
    for (int g = 1; g <= definedFam; ++g)
        lines += static_cast<size_t>(std::count(famByNumber[g].begin(), famByNumber[g].end(), '|'));
    m_listed.reserve(lines);
    for (int g = 1; g <= definedFam; ++g)
        ForEachLinkedId(famByNumber[g], [&](std::string_view childId) {
            if (const int n = FindIndividual(childId); n >= 1)
                m_listed.push_back(Pair(n, g));
            return true;
        });
    std::sort(m_listed.begin(), m_listed.end());
    // The partners of a family by its own lines, 0 for none.
    const auto partners = [this](int g) { return std::pair(FileSpouse(g, false), FileSpouse(g, true)); };
    // Of the person whose FAMC lines are read, made at its first FAMC line the CHIL lines leave out: the
    // partners of the families that have it as their child so far.
    std::vector<int> parents;
    for (int person = 1; person <= definedIndi; ++person) {
        // A person without an id shares its number and its parent families with every other such person;
        // no CHIL line can leave it out.
        const std::string_view entry = indiByNumber[static_cast<size_t>(person)];
        if (entry.empty() || entry.front() == '|')
            continue;
        bool parentsMade = false;
        const size_t taken = m_oneSided.size();  // where the person's one-sided links begin
        ForEachLinkedId(parentFamiliesByNumber[static_cast<size_t>(person)], [&](std::string_view familyId) {
            const int g = FindFamily(familyId);
            if (g < 1 || g > definedFam ||
                std::binary_search(m_listed.begin(), m_listed.end(), Pair(person, g)) ||
                std::find(m_oneSided.begin() + static_cast<long>(taken), m_oneSided.end(), Pair(g, person)) !=
                    m_oneSided.end())
                return true;
            if (!parentsMade) {
                parentsMade = true;
                parents.clear();
                for (auto at = std::lower_bound(m_listed.begin(), m_listed.end(), Pair(person, 0));
                     at != m_listed.end() && First(*at) == person; ++at) {
                    const auto [husband, wife] = partners(Second(*at));
                    parents.insert(parents.end(), {husband, wife});
                }
            }
            const auto [husband, wife] = partners(g);
            // A family whose every partner has the child already (a couple married twice) would give it a
            // second row to each.
            const auto has = [&parents](int parent) {
                return parent == 0 || std::find(parents.begin(), parents.end(), parent) != parents.end();
            };
            FamcLink link = FamcLink::OneSided;
            if (person == husband || person == wife)
                link = FamcLink::Spouse;
            else if (husband == 0 && wife == 0)
                link = FamcLink::NoParents;
            else if (has(husband) && has(wife))
                link = FamcLink::ParentsHaveIt;
            if (link != FamcLink::OneSided) {
                m_refused.emplace_back(Pair(person, g), link);
                return true;
            }
            m_oneSided.push_back(Pair(g, person));
            parents.insert(parents.end(), {husband, wife});
            return true;
        });
    }
    std::sort(m_oneSided.begin(), m_oneSided.end());
    std::sort(m_refused.begin(), m_refused.end());
}

GedcomRecordNumbers::FamcLink GedcomRecordNumbers::LinkOfFamc(int person, int family) const {
    if (family < 1 || family > definedFam)
        return FamcLink::NoFamily;
    if (std::binary_search(m_oneSided.begin(), m_oneSided.end(), Pair(family, person)))
        return FamcLink::OneSided;
    const auto refused = std::lower_bound(m_refused.begin(), m_refused.end(),
                                          std::pair(Pair(person, family), FamcLink::Listed));
    if (refused != m_refused.end() && refused->first == Pair(person, family))
        return refused->second;
    return FamcLink::Listed;
}

std::pair<GedcomRecordNumbers::PairIterator, GedcomRecordNumbers::PairIterator>
GedcomRecordNumbers::OneSidedOf(int family) const {
    return {std::lower_bound(m_oneSided.begin(), m_oneSided.end(), Pair(family, 0)),
            std::lower_bound(m_oneSided.begin(), m_oneSided.end(), Pair(family + 1, 0))};
}

std::vector<int> GedcomRecordNumbers::OneSidedChildren(int family) const {
    std::vector<int> children;
    for (auto [at, end] = OneSidedOf(family); at != end; ++at)
        children.push_back(Second(*at));
    return children;
}

void GedcomRecordNumbers::ReleaseChildChecks() {
    std::vector<std::uint64_t>().swap(m_listed);
    spousesByNumber.clear();
}

bool GedcomRecordNumbers::IsChildOf(int family, int person) const {
    return std::binary_search(m_listed.begin(), m_listed.end(), Pair(person, family)) ||
           std::binary_search(m_oneSided.begin(), m_oneSided.end(), Pair(family, person));
}
