#pragma once
// The reads of the kinship index (KinshipIndex) and of the ancestor report's couples: each statement walks
// its rows in the order the index depends on and hands them over one at a time. A database error reaches the
// caller as db::DbError; the rows handed over before it stay handed over.
#include <functional>
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

namespace family {

// The highest unit id and the number of units (of every type); both 0 for an empty database.
struct UnitIdRange {
    int highest = 0;
    int count = 0;
};
UnitIdRange ReadUnitIdRange(db::Connection& connection);

// Every person (Tag "INDI") with its sex text as stored, by unit id.
void ForEachPersonSex(db::Connection& connection,
                      const std::function<void(int unitId, const wxString& sex)>& visit);

// Every marriage row as (husband, wife): ordered by wife and her order of marriages, or by husband and his.
void ForEachMarriageByWife(db::Connection& connection,
                           const std::function<void(int husband, int wife)>& visit);
void ForEachMarriageByHusband(db::Connection& connection,
                              const std::function<void(int husband, int wife)>& visit);

// Every own (not adoptive) child relation whose child is given, as (child, parent), a child's rows together
// in the child's order of parents. The parent may be of any type and need not exist.
struct OwnParentRow {
    long long child = 0;
    int parent = 0;
};
std::vector<OwnParentRow> ReadOwnParentRows(db::Connection& connection);

// The same of the own child relations whose parent is a person, with the parent's sex as stored and the
// relation's id, the ids read whole (64 bits).
struct OwnPersonParentRow {
    long long child = 0;
    long long parent = 0;
    long long relationId = 0;
    wxString sex;
};
std::vector<OwnPersonParentRow> ReadOwnPersonParentRows(db::Connection& connection);

// Every pair of the own child relations `rows` (ReadOwnParentRows') of one child: the parent, the child and
// a co-parent, which is the parent itself on the row that pairs a relation with itself. Ordered by parent and
// the parent's order of children.
void ForEachOwnChild(db::Connection& connection, const std::vector<OwnParentRow>& rows,
                     const std::function<void(int parent, int child, int coParent)>& visit);

// Every unit of any type with its sex and tag texts as stored, by unit id.
void ForEachUnit(db::Connection& connection,
                 const std::function<void(int unitId, const wxString& sex, const wxString& tag)>& visit);

// Every child relation, own and adoptive, as (child, parent): ordered by parent and the parent's order of
// children (a group's order of members), or by child and the child's order of parents.
void ForEachChildByParent(db::Connection& connection,
                          const std::function<void(int child, int parent)>& visit);
void ForEachChildByChild(db::Connection& connection, const std::function<void(int child, int parent)>& visit);

// Every WorkFamily row's subject and table, in the order stored.
void ForEachTableSubject(db::Connection& connection,
                         const std::function<void(int subjectId, int table)>& visit);

}  // namespace family
