#pragma once
// The kinship of a whole family database in memory, for the reports that number ancestors or walk a family:
// an XmlAncPerson for every person (Units.Tag "INDI") with the unit's own father and mother, its spouses in
// the order of its marriages (as a wife first, then as a husband) and its own children in its order of
// children, each with the child's other own parent. Adoptive relations (a CHIL row with a description) take
// no part, and a relation is taken only when both its units are persons, so every id an entry names in its
// parents, spouses or children has an entry of its own. A parent whose sex is not exactly "M" is a mother;
// of two fathers (or two mothers) the one read last, the higher unit id, counts.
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

class KinshipIndex {
public:
    // Empties the index and reads it again; with tableNumbers each subject of a WorkFamily row gets that
    // row's table (of several rows, the last read). A database error is thrown (db::DbError) and the index
    // keeps what was read up to it.
    void Load(db::Connection& connection, bool tableNumbers);
    void Clear();

    // The entry of a unit id; null for an id without one (any id, negative and huge ones too).
    XmlAncPerson* Find(int unitId);
    const XmlAncPerson* Find(int unitId) const;
    size_t Count() const { return m_entries.size(); }

private:
    XmlAncPerson* Add(int unitId, const wxString& sex);

    std::deque<XmlAncPerson> m_entries;  // a deque: the slots point into it while it grows
    bool m_bDense = true;
    std::vector<XmlAncPerson*> m_slots;  // by unit id, while dense
    std::unordered_map<int, XmlAncPerson*> m_byId;
};
