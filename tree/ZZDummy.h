#pragma once
// A placeholder unit that the undo records keep for a unit that was moved: where it stood, its kind and its
// id, so the unit can be found again and put back.
#include "tree/ZZItem.h"

class CZZDummy : public CZZUnit {
public:
    CZZDummy() = default;
    // In the unit's document at the unit's position, with its IsPerson value and its id for kind 3.
    explicit CZZDummy(CZZUnit* unit);

    int IsPerson() const override { return m_nKind; }
    int GetId(int) const override { return m_nId; }

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }

    int m_nKind = 0;
    int m_nId = 0;
};
