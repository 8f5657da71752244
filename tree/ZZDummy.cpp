#include "tree/ZZDummy.h"

const pf::ArchiveClass CZZDummy::s_class{"CZZDummy", 0, false,
                                         []() -> pf::ArchiveObject* { return new CZZDummy; }};

CZZDummy::CZZDummy(CZZUnit* unit)
    : CZZUnit(unit->m_pDocument, unit->GetPosition().x, unit->GetPosition().y),
      m_nKind(unit->IsPerson()),
      m_nId(unit->GetId(3)) {}
