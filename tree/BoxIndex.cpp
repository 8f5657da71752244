/*
 * Hashes units by id in two maps, one for each kind it tells apart, so that later lookups need no
 * list walk.
 */
#include "tree/BoxIndex.h"

#include "tree/ZZItem.h"

CBoxIndex::CBoxIndex(const std::list<CZZUnit*>& units) {
    for (CZZUnit* unit : units)
        Add(unit);
}

CZZUnit* CBoxIndex::FindBox(int unitId) const {
    const auto found = m_boxes.find(unitId);
    return found == m_boxes.end() ? nullptr : found->second;
}

CZZUnit* CBoxIndex::FindTableOfSubject(int unitId) const {
    const auto found = m_tables.find(unitId);
    return found == m_tables.end() ? nullptr : found->second;
}

void CBoxIndex::Add(CZZUnit* unit) {
    switch (unit->IsPerson()) {
        case 1:
            // emplace leaves an existing key alone, so of two boxes with id 7 the first stays.
            m_boxes.emplace(unit->GetId(1), unit);
            break;
        case 2:
            m_tables.emplace(unit->GetId(1), unit);
            break;
        default:
            break;
    }
}
