#include "tree/UnitIndex.h"

#include "tree/ZZItem.h"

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
