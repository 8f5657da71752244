#include "family/KinshipReads.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "family/RelationTags.h"
#include "platform/db/Connection.h"

namespace family {

namespace {

// Walks the statement's rows; its columns are read by the visitor.
void ForEachRow(db::Connection& connection, const wxString& sql,
                const std::function<void(db::Statement&)>& visit) {
    db::Statement s = connection.Prepare(sql);
    while (s.Step())
        visit(s);
}

int Int(db::Statement& s, int column) {
    return static_cast<int>(s.FieldInt(column));
}

}  // namespace

UnitIdRange ReadUnitIdRange(db::Connection& connection) {
    UnitIdRange range;
    ForEachRow(connection, "SELECT max(UnitId), count(*) FROM Units", [&range](db::Statement& s) {
        range.highest = Int(s, 0);
        range.count = Int(s, 1);
    });
    return range;
}

void ForEachPersonSex(db::Connection& connection,
                      const std::function<void(int unitId, const wxString& sex)>& visit) {
    static const wxString sql = "SELECT UnitId, Sex FROM Units WHERE " + PersonUnitSql() + " ORDER BY UnitId";
    ForEachRow(connection, sql, [&visit](db::Statement& s) { visit(Int(s, 0), s.FieldText(1)); });
}

// The marriages are read in table order and sorted by the engine: the index's order would look every row up
// at a random place of the table.
void ForEachMarriageByWife(db::Connection& connection,
                           const std::function<void(int husband, int wife)>& visit) {
    static const wxString sql = "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED WHERE " +
                                MarriageRowSql() + " ORDER BY UnitIdB, RelationRowB, RelationId";
    ForEachRow(connection, sql, [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachMarriageByHusband(db::Connection& connection,
                              const std::function<void(int husband, int wife)>& visit) {
    static const wxString sql = "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED WHERE " +
                                MarriageRowSql() + " ORDER BY UnitIdA, RelationRowA, RelationId";
    ForEachRow(connection, sql, [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

std::vector<OwnParentRow> ReadOwnParentRows(db::Connection& connection) {
    // Read in table order and sorted by the engine: a walk of an index would look each row up at a random
    // place of a table that outgrows the page cache in a large database.
    static const wxString sql = "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED WHERE " +
                                OwnChildRowSql() +
                                " AND UnitIdA IS NOT NULL ORDER BY UnitIdA, RelationRowA, RelationId";
    std::vector<OwnParentRow> rows;
    ForEachRow(connection, sql, [&rows](db::Statement& s) { rows.push_back({s.FieldInt(0), Int(s, 1)}); });
    return rows;
}

std::vector<OwnPersonParentRow> ReadOwnPersonParentRows(db::Connection& connection) {
    std::vector<OwnPersonParentRow> rows;
    db::Recordset rs = connection.Query(
        "SELECT r.UnitIdA, r.UnitIdB, r.RelationId, u.Sex FROM Relations AS r INNER JOIN Units AS u ON "
        "r.UnitIdB = u.UnitId WHERE " +
        OwnChildRowSql("r") + " AND " + PersonUnitSql("u") +
        " ORDER BY r.UnitIdA, r.RelationRowA, r.RelationId");
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(
            {rs.Field(0).AsInt64(), rs.Field(1).AsInt64(), rs.Field(2).AsInt64(), rs.Field(3).AsString()});
    return rows;
}

void ForEachOwnChild(db::Connection& connection, const std::vector<OwnParentRow>& rows,
                     const std::function<void(int parent, int child, int coParent)>& visit) {
    // A join of the relations with themselves walks an index and looks each row up in the table, at random
    // places. Instead a second scan in table order (NOT INDEXED), sorted by the engine, walked against the
    // child's parents as read in its order.
    // Each child's rows as a range, found by a binary search in a small array rather than a hash map
    // spread over memory. The engine's order is ascending for integer ids; a value of another type may
    // break it, so the ranges are sorted once more when it does.
    struct Range {
        long long child;
        size_t begin, end;
    };
    std::vector<Range> ranges;
    for (size_t begin = 0, end = 0; begin < rows.size(); begin = end) {
        for (end = begin + 1; end < rows.size() && rows[end].child == rows[begin].child; ++end) {
        }
        ranges.push_back({rows[begin].child, begin, end});
    }
    const auto byChild = [](const Range& a, const Range& b) { return a.child < b.child; };
    if (!std::is_sorted(ranges.begin(), ranges.end(), byChild))
        std::stable_sort(ranges.begin(), ranges.end(), byChild);
    static const wxString sql = "SELECT UnitIdB, UnitIdA FROM Relations NOT INDEXED WHERE " +
                                OwnChildRowSql() +
                                " AND UnitIdA IS NOT NULL ORDER BY UnitIdB, RelationRowB, RelationId";
    ForEachRow(connection, sql, [&](db::Statement& s) {
        const Range key{s.FieldInt(1), 0, 0};
        const auto found = std::lower_bound(ranges.begin(), ranges.end(), key, byChild);
        if (found == ranges.end() || found->child != key.child)
            return;
        for (size_t i = found->begin; i < found->end; ++i)
            visit(Int(s, 0), Int(s, 1), rows[i].parent);
    });
}

void ForEachUnit(db::Connection& connection,
                 const std::function<void(int unitId, const wxString& sex, const wxString& tag)>& visit) {
    ForEachRow(connection, "SELECT UnitId, Sex, Tag FROM Units ORDER BY UnitId",
               [&visit](db::Statement& s) { visit(Int(s, 0), s.FieldText(1), s.FieldText(2)); });
}

void ForEachChildByParent(db::Connection& connection,
                          const std::function<void(int child, int parent)>& visit) {
    static const wxString sql = "SELECT UnitIdA, UnitIdB FROM Relations WHERE " + ChildRowSql() +
                                " ORDER BY UnitIdB, RelationRowB, RelationId";
    ForEachRow(connection, sql, [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachChildByChild(db::Connection& connection,
                         const std::function<void(int child, int parent)>& visit) {
    static const wxString sql = "SELECT UnitIdA, UnitIdB FROM Relations WHERE " + ChildRowSql() +
                                " ORDER BY UnitIdA, RelationRowA, RelationId";
    ForEachRow(connection, sql, [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachTableSubject(db::Connection& connection,
                         const std::function<void(int subjectId, int table)>& visit) {
    ForEachRow(connection, "SELECT SubjectId, TableNumber FROM WorkFamily",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

}  // namespace family
