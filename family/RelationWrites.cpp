/*
 * Writes the Relations table: adds child and marriage links, renumbers the orders the units on
 * both sides keep, and changes or deletes rows. Both kinds of link are added through Insert, which
 * takes each side's row number as given or fetches the next one. The writes run inside a
 * JoinedTransaction, which can nest, as when AddOtherParent adds its child, and they mark the
 * family tables stale before the commit.
 */
#include "family/RelationWrites.h"

#include <algorithm>
#include <functional>

#include "core/PathArray.h"
#include "family/FamilyTables.h"
#include "family/JoinedTransaction.h"
#include "family/ParentGraph.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

namespace {

// Pairs with UnitColumn: RelationRowA is the place of the row in the order of the unit in UnitIdA,
// RelationRowB in that of UnitIdB.
const char* RowColumn(RelationSide side) {
    return side == RelationSide::A ? "RelationRowA" : "RelationRowB";
}

const char* UnitColumn(RelationSide side) {
    return side == RelationSide::A ? "UnitIdA" : "UnitIdB";
}

// A column name can't be bound as a parameter, so it is formatted in; it only comes from the two
// constants of RowColumn.
wxString RowUpdateSql(RelationSide side) {
    return wxString::Format("UPDATE Relations SET %s = ? WHERE RelationId = ?", RowColumn(side));
}

// The children in their order by birth. The Units rows of both ends are joined, so a relation whose child or
// parent is gone keeps its number.
wxString ChildrenInBirthOrder() {
    // RenumberChildrenByBirth reads these columns by position (0 relation, 1 parent, 2 present
    // row) and appends the view condition, if any, and then the order.
    return "SELECT R.RelationId, R.UnitIdB, R.RelationRowB FROM Relations AS R "
           "INNER JOIN Units AS P ON P.UnitId = R.UnitIdB INNER JOIN Units AS C ON C.UnitId = R.UnitIdA "
           "WHERE " +
           family::ChildRowSql("R") + " ";
}
const char kParentInView[] = "AND P.UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?) ";
// The row number and the key close the order, so that equal dates keep the children where they stand.
const char kBirthOrder[] = "ORDER BY P.UnitId, C.FirstDate, R.RelationRowB, R.RelationId";

constexpr int kFirstChildRow = 64;

// The rows written lie all over the relations and their parent index: in SQLite's default page cache of a
// few megabytes the same pages would be read, spilled to the journal and read again.
constexpr int kRenumberCacheKiB = 64 * 1024;

}  // namespace

// One more than the highest number the unit has on that side under that tag: rows 1, 2 and 5 give
// 6, so gaps are not refilled. Child and marriage rows are counted apart.
int RelationWrites::NextRow(const char* tag, RelationSide side, int unitId) {
    return db::VariantToInt(
               m_c.QueryValue(wxString::Format("SELECT max(%s) FROM Relations WHERE Tag = '%s' AND %s = ?",
                                               RowColumn(side), tag, UnitColumn(side)),
                              {unitId})) +
           1;
}

int RelationWrites::Insert(const char* tag, int unitA, int unitB, SideRow sideA, SideRow sideB,
                           const wxString& description) {
    JoinedTransaction transaction(m_c);
    // Each side is numbered on its own: a child with one parent, added to a parent whose last
    // child is 4, gets row 2 on side A and row 5 on side B.
    const int rowA = sideA.Given() ? *sideA.Given() : NextRow(tag, RelationSide::A, unitA);
    const int rowB = sideB.Given() ? *sideB.Given() : NextRow(tag, RelationSide::B, unitB);
    m_c.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {wxString(tag), unitA, unitB, rowA, rowB, db::Value::TextOrNull(description)});
    // Read straight after the insert, before another statement could change the last id.
    const int id = static_cast<int>(m_c.LastInsertId());
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
    return id;
}

int RelationWrites::AddChild(int childId, int parentId, SideRow childSide, SideRow parentSide,
                             const wxString& description) {
    return Insert(relation_tag::kChild, childId, parentId, childSide, parentSide, description);
}

int RelationWrites::AddMarriage(int husbandId, int wifeId, SideRow husbandSide, SideRow wifeSide) {
    return Insert(relation_tag::kMarriage, husbandId, wifeId, husbandSide, wifeSide, wxString());
}

int RelationWrites::AddSpouse(int personId, const wxString& personSex, int spouseId, SideRow personSide,
                              SideRow spouseSide) {
    // A sex of exactly "M" or "F" needs no look at stored marriages; for anything else the roles
    // the person already has in them are read to help choose the side.
    const family::MarriageRoles::Role role = personSex == "M" || personSex == "F"
                                                 ? family::MarriageRoles::Role()
                                                 : family::MarriageRoles(m_c).Of(personId);
    if (family::MarriageSideFor(personSex, role.husband, role.wife) == RelationSide::A)
        return AddMarriage(personId, spouseId, personSide, spouseSide);
    // The row numbers change places along with the ids, so each stays with its own person.
    return AddMarriage(spouseId, personId, spouseSide, personSide);
}

// Adds the link, then deals the row numbers this parent's common children already hold out again
// in the first parent's order. If they hold 3, 5 and 8 and the first parent has them as a, b, c,
// then a gets 3, b 5 and c 8. Children the two don't share keep their numbers.
int RelationWrites::AddOtherParent(int childId, int parentId, int firstParentId, bool adoptive) {
    JoinedTransaction transaction(m_c);
    // Comes before the reads below, so that the new row and its number take part in the dealing.
    const int id = AddChild(childId, parentId, SideRow::Next(), SideRow::Next(), adoptive ? "adopted" : "");
    // The common children as (row on the parent's side, child), each parent's rows in its own order.
    const wxString common = "SELECT RelationRowB, UnitIdA FROM Relations WHERE " + family::ChildRowSql() +
                            " AND UnitIdB = ? AND UnitIdA IN (SELECT UnitIdA FROM Relations WHERE " +
                            family::ChildRowSql() + " AND UnitIdB = ?) ORDER BY RelationRowB";
    // Both lists are read to the end before any update, as the updates change the column the query
    // orders by.
    std::vector<int> rows;
    for (db::Recordset rs = m_c.Query(common, {parentId, firstParentId}); !rs.IsEOF(); rs.MoveNext())
        rows.push_back(db::VariantToInt(rs[0]));
    std::vector<int> children;
    for (db::Recordset rs = m_c.Query(common, {firstParentId, parentId}); !rs.IsEOF(); rs.MoveNext())
        children.push_back(db::VariantToInt(rs[1]));
    // The lowest row number to the first child; a child beyond the numbers there are goes to the end.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int child : children) {
        int row = 99999999;
        // The numbers are sorted downwards, so the last is the lowest and can be popped cheaply.
        // They run out when a child has more CHIL rows to the first parent than to this one.
        if (!rows.empty()) {
            row = rows.back();
            rows.pop_back();
        }
        m_c.Execute("UPDATE Relations SET RelationRowB = ? WHERE UnitIdA = ? AND UnitIdB = ? AND " +
                        family::ChildRowSql(),
                    {row, child, parentId});
    }
    transaction.Commit();
    return id;
}

// Numbers the relations 1, 2, 3 in the order given. Relations not in the list keep their numbers,
// so a partial list can leave two rows with the same one.
void RelationWrites::Renumber(RelationSide side, const std::vector<int>& relationIds) {
    JoinedTransaction transaction(m_c);
    const wxString sql = RowUpdateSql(side);
    int row = 0;
    for (int id : relationIds)
        m_c.Execute(sql, {++row, id});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
}

// The person may be husband in one marriage and wife in another, so each row picks the side to
// number and writes the other back unchanged. A row where the person isn't on side A is taken as
// having it on side B, so the ids must be of this person's marriages.
void RelationWrites::RenumberMarriages(int personId, const std::vector<int>& relationIds) {
    JoinedTransaction transaction(m_c);
    int row = 0;
    for (int id : relationIds)
        m_c.Execute(
            "UPDATE Relations SET RelationRowA = CASE WHEN UnitIdA = ?1 THEN ?2 ELSE RelationRowA END, "
            "RelationRowB = CASE WHEN UnitIdA = ?1 THEN RelationRowB ELSE ?2 END WHERE RelationId = ?3",
            {personId, ++row, id});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
}

// Returns the number of rows rewritten, while moved, if given, receives the number of children
// whose place among their siblings changed. The two can differ widely.
int RelationWrites::RenumberChildrenByBirth(int viewId, int* moved) {
    const db::ScopedPageCache cache(m_c, kRenumberCacheKiB);
    JoinedTransaction transaction(m_c);
    struct Renumbered {
        long long relationId;
        int row;
    };
    // Changes are gathered first and written after the block below has closed its read, which
    // orders by the very column they alter.
    std::vector<Renumbered> changes;
    {
        wxString sql = ChildrenInBirthOrder();
        db::Params params;
        // A view of 0 or less takes in every parent.
        if (viewId > 0) {
            sql += kParentInView;
            params.push_back(viewId);
        }
        sql += kBirthOrder;
        int previousParent = 0, row = 0;
        bool first = true;
        // One parent's children in the new order, each with its place in the order the lists showed
        // (RelationRowB, nulls first, then the key): a child moved when the two places differ. Renumbering
        // 1, 2, 3 to 64, 65, 66 writes rows but moves nobody.
        struct Sibling {
            bool rowIsNull;
            int row;
            long long relationId;
        };
        std::vector<Sibling> siblings;
        int movedCount = 0;
        // The siblings stand in birth order, so an index is a new place and before lists those
        // indexes by old place. Birth order B, A, C with old rows 2, 1, 3 gives before = 1, 0, 2:
        // two children moved. With no siblings, as on the first row, it counts nothing.
        const auto countMoved = [&siblings, &movedCount] {
            std::vector<size_t> before(siblings.size());
            for (size_t k = 0; k < before.size(); ++k)
                before[k] = k;
            std::sort(before.begin(), before.end(), [&siblings](size_t a, size_t b) {
                const Sibling &x = siblings[a], &y = siblings[b];
                if (x.rowIsNull != y.rowIsNull)
                    return x.rowIsNull;
                if (x.row != y.row)
                    return x.row < y.row;
                return x.relationId < y.relationId;
            });
            for (size_t place = 0; place < before.size(); ++place)
                movedCount += before[place] != place;
            siblings.clear();
        };
        for (db::Recordset rs = m_c.Query(sql, params); !rs.IsEOF(); rs.MoveNext()) {
            const int parent = db::VariantToInt(rs[1]);
            if (first || parent != previousParent)
                countMoved();
            // Numbers start afresh at each parent, 64, 65, 66, which relies on the query keeping a
            // parent's rows together.
            row = !first && parent == previousParent ? row + 1 : kFirstChildRow;
            first = false;
            previousParent = parent;
            const db::Value current = rs[2];
            siblings.push_back(
                {current.IsNull(), current.IsNull() ? 0 : db::VariantToInt(current), rs[0].AsInt64()});
            // A null row is written whatever its new number; a row that already has the right one
            // is left alone.
            if (current.IsNull() || db::VariantToInt(current) != row)
                changes.push_back({rs[0].AsInt64(), row});
        }
        // The last parent has no following row to trigger its count.
        countMoved();
        if (moved)
            *moved = movedCount;
    }
    if (!changes.empty()) {
        db::Statement update = m_c.Prepare(RowUpdateSql(RelationSide::B));
        for (const Renumbered& change : changes) {
            update.Execute({change.row, change.relationId});
        }
        MarkFamilyTablesStale(m_c);
    }
    transaction.Commit();
    return static_cast<int>(changes.size());
}

void RelationWrites::NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows) {
    JoinedTransaction transaction(m_c);
    // IS NOT treats null as a value, so a row with a null number is updated too, where <> would
    // skip it. Rows that already hold both numbers are not written.
    db::Statement update = m_c.Prepare(
        "UPDATE Relations SET RelationRowA = ?1, RelationRowB = ?2 WHERE RelationId = ?3 AND "
        "(RelationRowA IS NOT ?1 OR RelationRowB IS NOT ?2)");
    for (const auto& [relationId, rowA, rowB] : rows)
        update.Execute({rowA, rowB, relationId});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
}

long long RelationWrites::Update(int relationId, const wxString& tag, const CPathArray& columns) {
    // An update without columns would be invalid SQL; there is nothing to write.
    if (columns.GetCount() == 0)
        return 0;
    JoinedTransaction transaction(m_c);
    db::ColumnValues row;
    // The id and the tag together pick the row, so an id that belongs to a relation of another tag
    // changes nothing and gives 0.
    row.Set("RelationId", relationId);
    row.Set("Tag", tag);
    const long long changed = m_c.UpdateRow("Relations", columns.ToColumnValues(), row);
    // An adoption mark or a date changes what the family tables hold.
    if (changed > 0)
        MarkFamilyTablesStale(m_c);
    transaction.Commit();
    return changed;
}

// False means there was no such relation; the family tables are then not marked.
bool RelationWrites::Remove(int relationId) {
    JoinedTransaction transaction(m_c);
    if (m_c.Execute("DELETE FROM Relations WHERE RelationId = ?", {relationId}) < 1)
        return false;
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
    return true;
}

// Adoptive links to the same parents stay. The result counts rows, not parents: two own rows to
// one parent count as two. The remaining rows keep their numbers, so 1, 2, 3 without the second
// leaves 1 and 3.
int RelationWrites::RemoveOwnParents(int childId, const std::vector<int>& parentIds) {
    JoinedTransaction transaction(m_c);
    long long removed = 0;
    for (int parentId : parentIds)
        removed += m_c.Execute(
            "DELETE FROM Relations WHERE UnitIdA = ? AND UnitIdB = ? AND " + family::OwnChildRowSql(),
            {childId, parentId});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
    return static_cast<int>(removed);
}

// Takes the unit's child, parent and marriage rows on either side, leaving the unit's own row in
// place; relatives' remaining rows are not renumbered.
void RelationWrites::RemoveAllOf(int unitId) {
    JoinedTransaction transaction(m_c);
    MarkFamilyTablesStale(m_c);
    m_c.Execute("DELETE FROM Relations WHERE UnitIdA = ? OR UnitIdB = ?", {unitId, unitId});
    transaction.Commit();
}
