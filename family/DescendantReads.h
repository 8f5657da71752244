#pragma once
// What the descendant-tables report reads of the numbered family work tables and the relations. Every read
// that decides which row counts has a fixed order (the family, then the relation row), so a table reads the
// same on every run even where the data are ambiguous: two subjects under one table number, a parent in
// several numbered families. Numbers are bound; a database error reaches the caller as db::DbError, and the
// rows visited before it stay visited.
#include <functional>
#include <vector>
#include <wx/string.h>

#include "family/XmlFamily.h"

namespace db {
class Connection;
}

namespace family {

// The subject of a table and the father of the family it was found in: of several families under the
// number, the first (lowest FamilyId) that has a subject. subjectId 0 when none has.
struct TableSubject {
    int subjectId = 0;
    int fatherId = 0;
};
TableSubject ReadTableSubject(db::Connection& connection, int table);

// The families of a unit as their father (asFather) or mother, each once per child row and once when it has
// none, by FamilyId and then the child row.
void ForEachFamilyRow(db::Connection& connection, int unitId, bool asFather,
                      const std::function<void(const XmlFamily&)>& visit);

// The work families of a father and of a mother (0: not asked for), by FamilyId.
struct ParentFamily {
    int tableNumber = 0;
    int fatherId = 0;
    int motherId = 0;
    int subjectId = 0;
    int husbandRow = 0;
    int wifeRow = 0;
};
void ForEachParentFamily(db::Connection& connection, int fatherId, int motherId,
                         const std::function<void(const ParentFamily&)>& visit);

// The numbered tables other than `exclude` of the families a unit stands in as father, as mother or as a
// child, by FamilyId and child row: a family in which it is a parent once per child row (once without
// children), one in which it is a child once.
void ForEachOtherTable(db::Connection& connection, int unitId, int exclude,
                       const std::function<void(int table)>& visit);

}  // namespace family
