#pragma once
// The writes of Relations rows, one function per kind of change, each keeping the table's rules itself
// (family/FamilyRecords.h says what the sides and rows mean):
// - the child goes on side A of a CHIL row and the parent on B; the husband on side A of a MARR row and the
//   wife on B, a spouse of a sex other than "M" counting as the wife;
// - a new row takes, on each side not given a row, the next row after the unit's highest on that side among
//   the relations of that tag, so it ends that unit's order;
// - the family work tables are marked stale (MarkFamilyTablesStale) in the transaction of the change, so
//   they are rebuilt before their next use.
// Each function joins a transaction the caller has open (family/JoinedTransaction.h) or runs in one of its
// own; a failure throws db::DbError and, in a transaction of its own, leaves nothing written.
#include <optional>
#include <tuple>
#include <vector>
#include <wx/string.h>

#include "family/FamilyRecords.h"

class CPathArray;
namespace db {
class Connection;
}

// The row a new relation takes on one side: the next one there, or one the caller gives (the person editor
// gives its own side a place-holder and then numbers that side as its list shows it).
class SideRow {
public:
    static SideRow Next() { return SideRow(); }
    static SideRow At(int row) { return SideRow(row); }
    const std::optional<int>& Given() const { return m_row; }

private:
    SideRow() = default;
    explicit SideRow(int row) : m_row(row) {}
    std::optional<int> m_row;
};

class RelationWrites {
public:
    explicit RelationWrites(db::Connection& connection) : m_c(connection) {}

    // A CHIL row: the new relation's id. A description makes the child an adoptive one.
    int AddChild(int childId, int parentId, SideRow childSide = SideRow::Next(),
                 SideRow parentSide = SideRow::Next(), const wxString& description = {});
    // A MARR row: the new relation's id.
    int AddMarriage(int husbandId, int wifeId, SideRow husbandSide = SideRow::Next(),
                    SideRow wifeSide = SideRow::Next());
    // A marriage of a person of the given sex: the person takes the side the marriage rule gives it
    // (family::MarriageSideFor), the spouse the other.
    int AddSpouse(int personId, const wxString& personSex, int spouseId, SideRow personSide = SideRow::Next(),
                  SideRow spouseSide = SideRow::Next());
    // A spouse of one of the child's parents becomes its other parent, adoptive when asked. The children the
    // two parents have in common then take, on the new parent's side, the row numbers the new parent already
    // had for them, in the order the first parent has them in.
    int AddOtherParent(int childId, int parentId, int firstParentId, bool adoptive);

    // Numbers one side of these relations 1, 2, 3... in the order given: a unit's new order of its parents,
    // children or marriages.
    void Renumber(RelationSide side, const std::vector<int>& relationIds);
    // The same of a person's marriages, each on the side the person stands on in it.
    void RenumberMarriages(int personId, const std::vector<int>& relationIds);
    // The order of a parent's children is RelationRowB of the CHIL rows, which the lists, the trees and the
    // reports follow. Renumbers it by birth date (Units.FirstDate, compared as text): undated children first,
    // a bare year before the full dates of that year; children with equal dates keep their present order.
    // Each parent's children are numbered 64, 65, ...; a child with two parents has a row on each side,
    // numbered apart. Renumbers the children of every parent, or, with viewId above 0, of the parents in
    // that person set (their children need not be in it). Only rows whose number changes are written; the
    // family tables, which keep the children's order, are marked stale when one does. Answers the number
    // written; moved (when given) gets the number of children whose place among their siblings changed.
    int RenumberChildrenByBirth(int viewId, int* moved = nullptr);
    // Gives each marriage of `rows` (relation id, row on side A, row on side B) its numbers on both sides.
    // Only rows whose numbers change are written (an import that wrote most of them numbered already leaves
    // those and their index entries as they are); the family tables are marked stale all the same.
    void NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows);
    // Writes the listed columns of the relation with that id and tag (the editor's fields); the rows changed.
    long long Update(int relationId, const wxString& tag, const CPathArray& columns);

    // The row of that id; false when there was none, and then nothing is written, not even the stale mark.
    bool Remove(int relationId);
    // The child's own (not adoptive) CHIL rows to these parents; the rows removed.
    int RemoveOwnParents(int childId, const std::vector<int>& parentIds);
    // Every relation of the unit, on either side: the unit is being deleted.
    void RemoveAllOf(int unitId);

private:
    int NextRow(const char* tag, RelationSide side, int unitId);
    int Insert(const char* tag, int unitA, int unitB, SideRow sideA, SideRow sideB,
               const wxString& description);

    db::Connection& m_c;
};
