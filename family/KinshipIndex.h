#pragma once
// The kinship of a whole family database in memory, for the reports that number ancestors or walk a family:
// an XmlAncPerson for every person (Units.Tag "INDI" in any case) with the unit's father and mother by the
// parent graph's rule (ParentGraph.h), its spouses in the order of its marriages (as a wife first, then as a
// husband) and its own children in its order of children, each with the child's other own parent. Adoptive
// relations (a CHIL row with a description) take no part, and a relation is taken only when both its units
// are persons, so every id an entry names in its parents, spouses or children has an entry of its own.
//
// The whole database is read with four statements (five with the descendant tables' numbers) before anything
// is written, so a report pays no query per relation. The index is kept by unit id in one slot per id while
// the highest id stays within a bound tied to the number of units, and in a map otherwise: a restored or
// foreign database may hold ids up to 2^31 - 1, and nothing is sized by an id alone.
#include <deque>
#include <unordered_map>
#include <vector>

#include "family/XmlAncPerson.h"

namespace db {
class Connection;
}
namespace family {
class MarriageRoles;
}

class KinshipIndex {
public:
    // Empties the index and reads it again; with tableNumbers each subject of a WorkFamily row gets that
    // row's table (of several rows, the last read). A database error is thrown (db::DbError) and the index
    // keeps what was read up to it.
    void Load(db::Connection& connection, bool tableNumbers);
    // The father lines' index: an entry for every unit of any type with its sex, and its father and mother
    // by the parent graph's rule (a group is no one's parent). Nothing else is filled. A database error is
    // thrown as by Load.
    void LoadFatherLines(db::Connection& connection);
    // The register's index: an entry for every unit with its sex and tag; every unit's spouses as Load reads
    // them; a group's members (m_children of a unit that is no person, family::IsPersonTag) in the group's
    // order; a person's children from every child relation, adoptive ones too, in unit-id order; its father
    // and mother by birth as Load gives them (a group is no parent). Thrown as by Load.
    void LoadRegister(db::Connection& connection);
    void Clear();

    // The entry of a unit id; null for an id without one (any id, negative and huge ones too).
    XmlAncPerson* Find(int unitId);
    const XmlAncPerson* Find(int unitId) const;
    size_t Count() const { return m_entries.size(); }

private:
    XmlAncPerson* Add(int unitId, const wxString& sex);
    // Empties the index and chooses slots or the map for the database's range of unit ids.
    void Prepare(db::Connection& connection);
    // The spouses of every person; with roles, the marriages of the persons whose sex does not place them.
    // byTag: the index holds groups too, and a spouse must be tagged a person.
    void LoadSpouses(db::Connection& connection, family::MarriageRoles* roles, bool byTag);

    std::deque<XmlAncPerson> m_entries;  // a deque: the slots point into it while it grows
    bool m_bDense = true;
    std::vector<XmlAncPerson*> m_slots;  // by unit id, while dense
    std::unordered_map<int, XmlAncPerson*> m_byId;
};
