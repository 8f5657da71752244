#pragma once
// The person boxes of a tree by UnitId and its family tables by their subject's UnitId, for growing: a grown
// tree looks every parent, spouse and child up before it adds a box, and a walk of the unit list for each
// would make growing quadratic. The grower adds each box it makes, so the index stays true while it runs.
#include <list>
#include <unordered_map>

class CZZUnit;

class CBoxIndex {
public:
    explicit CBoxIndex(const std::list<CZZUnit*>& units);
    // The first person box of that UnitId in list order, or null.
    CZZUnit* FindBox(int unitId) const;
    // The first family table whose subject is that person, or null.
    CZZUnit* FindTableOfSubject(int unitId) const;
    // A unit appended to the list: it becomes the answer only where there was none.
    void Add(CZZUnit* unit);

private:
    std::unordered_map<int, CZZUnit*> m_boxes;
    std::unordered_map<int, CZZUnit*> m_tables;
};
