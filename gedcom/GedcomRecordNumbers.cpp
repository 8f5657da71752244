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
    if (!repeated.empty())
        famByNumber.Remove(repeated);
    relationCount.assign(indiCounter + 1, 0);
    indiWritten.assign(indiCounter + 1, false);
    husband.assign(famCounter + 1, 0);
    wife.assign(famCounter + 1, 0);
    famWritten.assign(famCounter + 1, false);
    // Family numbers are the ids of marriage rows; every family id the file can name gets a number
    // below the first child row.
    int famLimit = std::max(GetTableSize(famRecords + 1), famRecords + famsPointers + 1);
    nextChildRelation = famLimit + 1;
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
