/*
 * Builds lookup tables over a tree's units, once, from the list as it then stands. They hold plain
 * pointers and do not follow later changes, so an index must be built anew once units are added or
 * deleted.
 */
#include "tree/UnitIndex.h"

#include <algorithm>

#include "tree/ZZItem.h"
#include "tree/ZZPerson.h"

CUnitIndex::CUnitIndex(const std::list<CZZUnit*>& units) {
    m_units.reserve(units.size());
    for (CZZUnit* unit : units) {
        const int kind = unit->IsPerson();
        m_units.emplace(Key(kind, unit->GetId(kind)), unit);  // the first of equal keys stays
    }
}

CZZUnit* CUnitIndex::Find(int kind, int id) const {
    const auto it = m_units.find(Key(kind, id));
    return it == m_units.end() ? nullptr : it->second;
}

CPersonBoxIndex::CPersonBoxIndex(const std::list<CZZUnit*>& units) {
    std::vector<std::pair<int, CZZPerson*>> boxes;
    // Asked first, the kind spares the slow cast for every other unit.
    for (CZZUnit* unit : units)
        if (unit->IsPerson() == 1)
            if (auto* box = dynamic_cast<CZZPerson*>(unit))
                boxes.emplace_back(box->UnitId, box);
    // Stable, so boxes with the same id keep their list order.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_ids.reserve(boxes.size());
    m_boxes.reserve(boxes.size());
    for (const auto& [id, box] : boxes) {
        m_ids.push_back(id);
        m_boxes.push_back(box);
    }
}

std::span<CZZPerson* const> CPersonBoxIndex::Find(int unitId) const {
    const auto [first, last] = std::equal_range(m_ids.begin(), m_ids.end(), unitId);
    // m_ids and m_boxes match place for place: with ids 3, 7, 7, 9, a search for 7 gives the two
    // boxes from place 1. An unknown id gives an empty span.
    return std::span<CZZPerson* const>(m_boxes.data() + (first - m_ids.begin()), last - first);
}
