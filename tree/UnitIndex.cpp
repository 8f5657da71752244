#include "tree/UnitIndex.h"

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
    for (CZZUnit* unit : units)
        if (auto* box = dynamic_cast<CZZPerson*>(unit))
            m_boxes[box->UnitId].push_back(box);
}

const std::vector<CZZPerson*>& CPersonBoxIndex::Find(int unitId) const {
    static const std::vector<CZZPerson*> none;
    const auto it = m_boxes.find(unitId);
    return it == m_boxes.end() ? none : it->second;
}
