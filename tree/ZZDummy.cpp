#include "tree/ZZDummy.h"

const pf::ArchiveClass CZZDummy::s_class{"CZZDummy", 0, false,
                                         []() -> pf::ArchiveObject* { return new CZZDummy; }};

CZZDummy::CZZDummy(CZZUnit* unit)
    : CZZUnit(unit->m_pDocument, unit->GetPosition().x, unit->GetPosition().y),
      m_nKind(unit->IsPerson()),
      m_nId(unit->GetId(3)),
      m_nSubjectId(unit->GetId(1)) {}

bool IsSameUnit(const CZZUnit& placeholder, const CZZUnit& unit) {
    if (unit.IsPerson() != placeholder.IsPerson() || unit.GetId(3) != placeholder.GetId(3))
        return false;
    return unit.IsPerson() != 2 || unit.GetId(3) != 0 || unit.GetId(1) == placeholder.GetId(1);
}
