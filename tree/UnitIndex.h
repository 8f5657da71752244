#pragma once
// The units of a tree by what a relation line stores of its ends: the unit's kind (IsPerson) and its id for
// that kind. Built once for a whole load, so each loaded line finds its ends without walking the unit list.
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <vector>

class CZZPerson;
class CZZUnit;

class CUnitIndex {
public:
    explicit CUnitIndex(const std::list<CZZUnit*>& units);
    // The first unit in list order of that kind whose id for the kind is id, or null.
    CZZUnit* Find(int kind, int id) const;

private:
    static uint64_t Key(int kind, int id) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32) | static_cast<uint32_t>(id);
    }
    std::unordered_map<uint64_t, CZZUnit*> m_units;
};

// The person boxes of a tree by UnitId, for work that looks a person's boxes up over and over (building
// ancestor pages).
class CPersonBoxIndex {
public:
    explicit CPersonBoxIndex(const std::list<CZZUnit*>& units);
    // The boxes of that person in list order; empty when there is none.
    std::span<CZZPerson* const> Find(int unitId) const;

private:
    // Sorted by UnitId, boxes of one person in list order: one block however many boxes there are.
    std::vector<int> m_ids;
    std::vector<CZZPerson*> m_boxes;
};
