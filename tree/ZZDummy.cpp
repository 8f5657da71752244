/*
 * Reduces a unit to what finds it again: its IsPerson value, GetId(3) and GetId(1).
 */
#include "tree/ZZDummy.h"

const pf::ArchiveClass CZZDummy::s_class{"CZZDummy", 0, false,
                                         []() -> pf::ArchiveObject* { return new CZZDummy; }};

CZZDummy::CZZDummy(CZZUnit* unit)
    : CZZUnit(unit->m_pDocument, unit->GetPosition().x, unit->GetPosition().y),
      m_nKind(unit->IsPerson()),
      m_nId(unit->GetId(3)),
      m_nSubjectId(unit->GetId(1)) {}

UnitIdentity IdentityOf(const CZZUnit& unit) {
    const int kind = unit.IsPerson(), id = unit.GetId(3);
    // Table number 7 gives {2, 7, 0}; number 0 with subject 12 gives {2, 0, 12}.
    return {kind, id, kind == 2 && id == 0 ? unit.GetId(1) : 0};
}
