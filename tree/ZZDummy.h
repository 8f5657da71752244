#pragma once
// A placeholder unit that the undo records keep for a unit that was moved: where it stood, its kind and its
// id, so the unit can be found again and put back.
#include "tree/ZZItem.h"

class CZZDummy : public CZZUnit {
public:
    CZZDummy() = default;
    // In the unit's document at the unit's position, with its IsPerson value, its id for kind 3 and for
    // kind 1 (a family table's subject: tables filled without numbers all have number 0).
    explicit CZZDummy(CZZUnit* unit);

    int IsPerson() const override { return m_nKind; }
    int GetId(int kind) const override { return kind == 1 ? m_nSubjectId : m_nId; }

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }

    int m_nKind = 0;
    int m_nId = 0;
    int m_nSubjectId = 0;
};

// What tells a unit from the others for a placeholder: its kind and id, and for a family table without a
// number its subject. Ordered, so that an undo can look up the units of many placeholders at once.
struct UnitIdentity {
    int kind = 0, id = 0, subject = 0;
    auto operator<=>(const UnitIdentity&) const = default;
};
UnitIdentity IdentityOf(const CZZUnit& unit);
