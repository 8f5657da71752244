#pragma once
// The reads of a unit's relations (family/FamilyRecords.h says what the sides and rows mean): its parents,
// children and marriages in its own order of them, own and adoptive links, and the relations between two
// units; and the whole-table reads of every child and marriage relation in the orders the kinship index, the
// parent rule's whole-database loader and the repair tool take them. Every read throws db::DbError; the
// caller decides how a failure is shown.
#include <functional>
#include <optional>
#include <vector>
#include <wx/string.h>

#include "family/FamilyRecords.h"
#include "family/RecordCursor.h"
#include "family/StoredRecords.h"
#include "family/UnitName.h"

namespace db {
class Connection;
class Recordset;
class Statement;
}  // namespace db

// A relative's unit id and name columns.
struct NamedRelative {
    int unitId = 0;
    family::UnitName name;
};

// An adoptive CHIL row with the sex of its parent (side B).
struct AdoptiveRelation {
    RelationRecord relation;
    wxString parentSex;
};

// Where a parent relation stands in both orders: the child's row (the order it has its parents in) and the
// parent's (the order the parent has its children in).
struct ParentLink {
    int ChildId = 0;
    int ParentId = 0;
    int ChildRow = 0;
    int ParentRow = 0;

    static const char kColumns[];
    static ParentLink FromRow(const db::Statement& row);
};

// A marriage row's husband (side A) and wife (side B).
struct Spouses {
    int HusbandId = 0;
    int WifeId = 0;

    static const char kColumns[];
    static Spouses FromRow(const db::Statement& row);
};

// An own (not adoptive) child relation whose child is given: the child, the parent of any type (it need not
// exist).
struct OwnParentRow {
    long long child = 0;
    int parent = 0;
};

// An own child relation whose parent is a person, with the parent's sex as stored and the relation's id, the
// ids read whole (64 bits).
struct OwnPersonParentRow {
    long long child = 0;
    long long parent = 0;
    long long relationId = 0;
    wxString sex;
};

class RelationReads {
public:
    explicit RelationReads(db::Connection& connection) : m_c(connection) {}

    // The orders below end with the RelationId, so rows of equal row numbers keep one order from read to
    // read. A unit's parents, own and adoptive, in its order of them (side A).
    std::vector<RelationRecord> Parents(int childId);
    // A unit's children, own and adoptive, in its order of them (side B).
    std::vector<RelationRecord> Children(int parentId);
    // A person's marriages on either side (the marriage rule of family/ParentGraph.h), in the person's order
    // of them: its row on the side it stands on in each.
    std::vector<RelationRecord> Marriages(int personId);
    // The same of the marriages whose spouse is a person: what a report, a table or a tree names as spouses
    // (a group a file named as husband or wife is nobody's spouse).
    std::vector<RelationRecord> MarriagesToPersons(int personId);
    // Every relation the unit stands in, on either side, by RelationId.
    std::vector<RelationRecord> Of(int unitId);
    // The marriages of one couple, the husband on side A and the wife on side B, by RelationId.
    std::vector<RelationRecord> CoupleMarriages(int husbandId, int wifeId);
    // The marriages of two persons either way round, in the couple's order (family/Couples.h): which of
    // them is the husband is the rows' to say, not their sexes'.
    std::vector<RelationRecord> MarriagesBetween(int personId, int spouseId);
    // The marriage of a family of the work tables: of the marriages of its father and mother either way
    // round whose orders, turned to the family's sides and an order of 0 read as the first, are the family's,
    // the nth (from 0) as stored; the nth family of those parents and orders takes it (family/Couples.h).
    // None when there is no such.
    std::optional<RelationRecord> FamilyMarriage(int fatherId, int husbandRow, int motherId, int wifeRow,
                                                 size_t nth);
    // One relation; none when there is no such relation.
    std::optional<RelationRecord> Relation(int relationId);

    // The adoptive CHIL rows whose parent has a unit row, a member of the person set viewId (0: any unit), by
    // child and parent, then by the child's row and RelationId.
    RecordCursor<AdoptiveRelation> Adoptions(int viewId);
    // Every parent relation, own and adoptive, in no particular order.
    RecordCursor<ParentLink> ParentLinks();
    // The same ordered by parent and the parent's order of children (a group's order of members), or by
    // child and the child's order of parents.
    RecordCursor<ParentLink> ParentLinksByParent();
    RecordCursor<ParentLink> ParentLinksByChild();
    // Every marriage row, ordered by wife and her order of marriages, or by husband and his.
    RecordCursor<Spouses> MarriagesByWife();
    RecordCursor<Spouses> MarriagesByHusband();
    // Every own child relation whose child is given, a child's rows together in the child's order of parents.
    std::vector<OwnParentRow> OwnParentRows();
    // The same of the own child relations whose parent is a person.
    std::vector<OwnPersonParentRow> OwnPersonParentRows();
    // Every pair of the own child relations `rows` (OwnParentRows') of one child: the parent, the child and
    // a co-parent, which is the parent itself on the row that pairs a relation with itself. Ordered by parent
    // and the parent's order of children. A visitor, not a cursor: a relation gives as many pairs as its
    // child has own parents.
    void ForEachOwnChild(const std::vector<OwnParentRow>& rows,
                         const std::function<void(int parent, int child, int coParent)>& visit);
    // Every relation, whole, by RelationId, its texts as stored; and their number.
    RecordCursor<StoredRelation> Stored();
    long long Count();

    // A parent's own children (not adoptive ones), and a person's spouses (its marriages as
    // MarriagesToPersons reads them), each with its name columns, in the parent's or the person's own order:
    // what growing a tree makes its boxes of, one read for all of them. A relative without a unit row is left
    // out.
    std::vector<NamedRelative> OwnChildrenNamed(int parentId);
    std::vector<NamedRelative> SpousesNamed(int personId);

    // Whether the unit is the child of a CHIL row, own or adoptive.
    bool HasParents(int unitId);
    // Whether the unit is the parent of a CHIL row, own or adoptive.
    bool HasChildren(int unitId);
    // Whether the unit stands in a marriage on either side.
    bool IsMarried(int unitId);
    // Whether the child has exactly one own (not adoptive) CHIL row to the parent.
    bool IsOwnChild(int childId, int parentId);
    // Whether a CHIL row, own or adoptive, makes the unit a child of the parent.
    bool HasParent(int childId, int parentId);
    // Whether the ancestor is reached walking up the CHIL rows, own and adoptive, from the unit (the unit
    // itself counts). The walk visits each unit once, so a database that already holds a loop ends too.
    bool IsAncestor(int ancestorId, int unitId);
    // The child's own parents among the person's spouses, on either side of the marriages.
    std::vector<int> OwnParentsAmongSpouses(int childId, int personId);
    // The CheckOutId of a lent unit on the other side of one of the unit's relations; 0 when none is lent.
    int LentRelative(int unitId);
    // The tags of the relations between two units either way round: parent-child rows first, then by
    // RelationId.
    std::vector<wxString> TagsBetween(int unitId, int otherId);

private:
    std::vector<RelationRecord> Records(db::Recordset rs);

    db::Connection& m_c;
};
