#include "family/RelationReads.h"

#include <algorithm>
#include <climits>

#include "family/Couples.h"
#include "family/PersonSets.h"
#include "family/RecordCursor.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// The rows of one kind of relative: a condition on one unit id and the order of that unit's side.
struct Selection {
    wxString where;
    const char* order;
};

const Selection kParents = {"UnitIdA = ? AND " + family::ChildRowSql(), "RelationRowA, RelationId"};
const Selection kChildren = {"UnitIdB = ? AND " + family::ChildRowSql(), "RelationRowB, RelationId"};
// A person's marriages on either side, by its own row on the side it stands on. ?1 is the person.
const Selection kMarriages = {"(UnitIdA = ?1 OR UnitIdB = ?1) AND " + family::MarriageRowSql(),
                              "CASE WHEN UnitIdA = ?1 THEN RelationRowA ELSE RelationRowB END, RelationId"};
// The same of the marriages whose other side is a person.
const Selection kMarriagesToPersons = {
    kMarriages.where +
        " AND EXISTS (SELECT 1 FROM Units AS S WHERE S.UnitId = CASE WHEN UnitIdA = ?1 THEN "
        "UnitIdB ELSE UnitIdA END AND " +
        family::PersonUnitSql("S") + ")",
    kMarriages.order};

wxString Select(const wxString& columns, const Selection& s) {
    return "SELECT " + columns + " FROM Relations WHERE " + s.where + " ORDER BY " + s.order;
}

}  // namespace

std::vector<RelationRecord> RelationReads::Records(db::Recordset rs) {
    std::vector<RelationRecord> records;
    for (; !rs.IsEOF(); rs.MoveNext())
        records.push_back(RelationRecord::FromRow(rs));
    return records;
}

std::vector<RelationRecord> RelationReads::Parents(int childId) {
    return Records(m_c.Query(Select(RelationRecord::kColumns, kParents), {childId}));
}

std::vector<RelationRecord> RelationReads::Children(int parentId) {
    return Records(m_c.Query(Select(RelationRecord::kColumns, kChildren), {parentId}));
}

std::vector<RelationRecord> RelationReads::Marriages(int personId) {
    return Records(m_c.Query(Select(RelationRecord::kColumns, kMarriages), {personId}));
}

std::vector<RelationRecord> RelationReads::MarriagesToPersons(int personId) {
    return Records(m_c.Query(Select(RelationRecord::kColumns, kMarriagesToPersons), {personId}));
}

std::vector<RelationRecord> RelationReads::Of(int unitId) {
    return Records(m_c.Query(wxString("SELECT ") + RelationRecord::kColumns +
                                 " FROM Relations WHERE UnitIdA = ? OR UnitIdB = ? ORDER BY RelationId",
                             {unitId, unitId}));
}

std::vector<RelationRecord> RelationReads::CoupleMarriages(int husbandId, int wifeId) {
    static const wxString sql = wxString("SELECT ") + RelationRecord::kColumns +
                                " FROM Relations WHERE UnitIdA = ? AND UnitIdB = ? AND " +
                                family::MarriageRowSql() + " ORDER BY RelationId";
    return Records(m_c.Query(sql, {husbandId, wifeId}));
}

std::vector<RelationRecord> RelationReads::MarriagesBetween(int personId, int spouseId) {
    static const wxString sql = wxString("SELECT ") + RelationRecord::kColumns +
                                " FROM Relations WHERE ((UnitIdA = ?1 AND UnitIdB = ?2) OR (UnitIdA = ?2 AND "
                                "UnitIdB = ?1)) AND " +
                                family::MarriageRowSql() + " ORDER BY RelationId";
    std::vector<RelationRecord> rows = Records(m_c.Query(sql, {personId, spouseId}));
    if (rows.size() < 2)
        return rows;
    // The rows are read by RelationId, so each sorted row is found again by a binary search: a couple may be
    // married thousands of times.
    std::vector<family::CoupleMarriage> order;
    for (const RelationRecord& r : rows)
        order.push_back({r.RelationId, r.UnitIdA, r.UnitIdB, r.RelationRowA, r.RelationRowB});
    family::SortCoupleMarriages(order);
    std::vector<RelationRecord> inOrder;
    inOrder.reserve(rows.size());
    for (const family::CoupleMarriage& m : order)
        inOrder.push_back(*std::lower_bound(
            rows.begin(), rows.end(), m.relationId,
            [](const RelationRecord& r, long long relationId) { return r.RelationId < relationId; }));
    return inOrder;
}

std::optional<RelationRecord> RelationReads::FamilyMarriage(int fatherId, int husbandRow, int motherId,
                                                            int wifeRow, size_t nth) {
    // Either way round, an order of 0 read as the first, as the family tables read them.
    static const wxString sql =
        wxString("SELECT ") + RelationRecord::kColumns +
        " FROM Relations WHERE ((UnitIdA = ?1 AND UnitIdB = ?3 AND coalesce(nullif(RelationRowA, 0), 1) = ?2 "
        "AND coalesce(nullif(RelationRowB, 0), 1) = ?4) OR (UnitIdA = ?3 AND UnitIdB = ?1 AND "
        "coalesce(nullif(RelationRowA, 0), 1) = ?4 AND coalesce(nullif(RelationRowB, 0), 1) = ?2)) AND " +
        family::MarriageRowSql() + " ORDER BY RelationId LIMIT 1 OFFSET ?5";
    std::vector<RelationRecord> rows =
        Records(m_c.Query(sql, {fatherId, husbandRow, motherId, wifeRow,
                                static_cast<long long>(std::min<size_t>(nth, INT_MAX))}));
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<RelationRecord> RelationReads::Relation(int relationId) {
    return RecordById<RelationRecord>(m_c, "Relations", "RelationId", relationId);
}

RecordCursor<AdoptiveRelation> RelationReads::Adoptions(int viewId) {
    // The few adoptive rows are found in one pass over the relations and sorted: walked in the order of the
    // index by child, every child row was looked up in the table for its description.
    wxString sql =
        wxString("SELECT ") + RelationRecord::kColumns +
        ", (SELECT Sex FROM Units AS U WHERE U.UnitId = R.UnitIdB) FROM Relations AS R NOT INDEXED "
        "WHERE " +
        family::AdoptiveChildRowSql("R") + " AND R.UnitIdB IN (SELECT UnitId FROM Units";
    if (viewId > 0)
        sql += " WHERE " + PersonSets::MemberSql("UnitId", viewId);
    return RecordCursor<AdoptiveRelation>(
        m_c.Prepare(sql + ") ORDER BY R.UnitIdA, R.UnitIdB, R.RelationRowA, R.RelationId"),
        [](const db::Statement& row) {
            return AdoptiveRelation{RelationRecord::FromRow(row), row.FieldText(22)};
        });
}

const char ParentLink::kColumns[] = "UnitIdA, UnitIdB, RelationRowA, RelationRowB";

ParentLink ParentLink::FromRow(const db::Statement& row) {
    return {static_cast<int>(row.FieldInt(0)), static_cast<int>(row.FieldInt(1)),
            static_cast<int>(row.FieldInt(2)), static_cast<int>(row.FieldInt(3))};
}

RecordCursor<ParentLink> RelationReads::ParentLinks() {
    return RecordCursor<ParentLink>(m_c.Prepare(wxString("SELECT ") + ParentLink::kColumns +
                                                " FROM Relations WHERE " + family::ChildRowSql()));
}

RecordCursor<ParentLink> RelationReads::ParentLinksByParent() {
    static const wxString sql = wxString("SELECT ") + ParentLink::kColumns + " FROM Relations WHERE " +
                                family::ChildRowSql() + " ORDER BY UnitIdB, RelationRowB, RelationId";
    return RecordCursor<ParentLink>(m_c.Prepare(sql));
}

RecordCursor<ParentLink> RelationReads::ParentLinksByChild() {
    static const wxString sql = wxString("SELECT ") + ParentLink::kColumns + " FROM Relations WHERE " +
                                family::ChildRowSql() + " ORDER BY UnitIdA, RelationRowA, RelationId";
    return RecordCursor<ParentLink>(m_c.Prepare(sql));
}

const char Spouses::kColumns[] = "UnitIdA, UnitIdB";

Spouses Spouses::FromRow(const db::Statement& row) {
    return {static_cast<int>(row.FieldInt(0)), static_cast<int>(row.FieldInt(1))};
}

// The marriages are read in table order and sorted by the engine: the index's order would look every row up
// at a random place of the table.
RecordCursor<Spouses> RelationReads::MarriagesByWife() {
    static const wxString sql = wxString("SELECT ") + Spouses::kColumns +
                                " FROM Relations NOT INDEXED WHERE " + family::MarriageRowSql() +
                                " ORDER BY UnitIdB, RelationRowB, RelationId";
    return RecordCursor<Spouses>(m_c.Prepare(sql));
}

RecordCursor<Spouses> RelationReads::MarriagesByHusband() {
    static const wxString sql = wxString("SELECT ") + Spouses::kColumns +
                                " FROM Relations NOT INDEXED WHERE " + family::MarriageRowSql() +
                                " ORDER BY UnitIdA, RelationRowA, RelationId";
    return RecordCursor<Spouses>(m_c.Prepare(sql));
}

std::vector<OwnParentRow> RelationReads::OwnParentRows() {
    // Read in table order and sorted by the engine: a walk of an index would look each row up at a random
    // place of a table that outgrows the page cache in a large database.
    static const wxString sql = "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED WHERE " +
                                family::OwnChildRowSql() +
                                " AND UnitIdA IS NOT NULL ORDER BY UnitIdA, RelationRowA, RelationId";
    std::vector<OwnParentRow> rows;
    db::Statement s = m_c.Prepare(sql);
    while (s.Step())
        rows.push_back({s.FieldInt(0), static_cast<int>(s.FieldInt(1))});
    return rows;
}

std::vector<OwnPersonParentRow> RelationReads::OwnPersonParentRows() {
    std::vector<OwnPersonParentRow> rows;
    db::Recordset rs = m_c.Query(
        "SELECT r.UnitIdA, r.UnitIdB, r.RelationId, u.Sex FROM Relations AS r INNER JOIN Units AS u ON "
        "r.UnitIdB = u.UnitId WHERE " +
        family::OwnChildRowSql("r") + " AND " + family::PersonUnitSql("u") +
        " ORDER BY r.UnitIdA, r.RelationRowA, r.RelationId");
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(
            {rs.Field(0).AsInt64(), rs.Field(1).AsInt64(), rs.Field(2).AsInt64(), rs.Field(3).AsString()});
    return rows;
}

void RelationReads::ForEachOwnChild(const std::vector<OwnParentRow>& rows,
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
                                family::OwnChildRowSql() +
                                " AND UnitIdA IS NOT NULL ORDER BY UnitIdB, RelationRowB, RelationId";
    db::Statement s = m_c.Prepare(sql);
    while (s.Step()) {
        const Range key{s.FieldInt(1), 0, 0};
        const auto found = std::lower_bound(ranges.begin(), ranges.end(), key, byChild);
        if (found == ranges.end() || found->child != key.child)
            continue;
        for (size_t i = found->begin; i < found->end; ++i)
            visit(static_cast<int>(s.FieldInt(0)), static_cast<int>(s.FieldInt(1)), rows[i].parent);
    }
}

RecordCursor<StoredRelation> RelationReads::Stored() {
    return StoredRecords<StoredRelation>(
        m_c, "Relations",
        m_c.Prepare(wxString("SELECT ") + StoredRelation::kColumns + " FROM Relations ORDER BY RelationId"));
}

long long RelationReads::Count() {
    return m_c.QueryValue("SELECT count(*) FROM Relations").AsInt64();
}

namespace {

std::vector<NamedRelative> NamedRelatives(db::Recordset rs) {
    std::vector<NamedRelative> relatives;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        NamedRelative relative;
        relative.unitId = db::VariantToInt(rs[0]);
        relative.name.prefix = db::VariantToString(rs[1]);
        relative.name.surname = db::VariantToString(rs[2]);
        relative.name.givenName = db::VariantToString(rs[3]);
        relative.name.postfix = db::VariantToString(rs[4]);
        relative.name.sex = db::VariantToString(rs[5]);
        relatives.push_back(std::move(relative));
    }
    return relatives;
}

}  // namespace

std::vector<NamedRelative> RelationReads::OwnChildrenNamed(int parentId) {
    return NamedRelatives(m_c.Query(
        "SELECT U.UnitId, U.Prefix, U.Surname, U.Givenname, U.Postfix, U.Sex FROM Units AS U INNER JOIN "
        "Relations AS R ON U.UnitId = R.UnitIdA WHERE " +
            family::OwnChildRowSql("R") + " AND R.UnitIdB = ? ORDER BY R.RelationRowB, R.RelationId",
        {parentId}));
}

std::vector<NamedRelative> RelationReads::SpousesNamed(int personId) {
    static const wxString sql =
        "SELECT U.UnitId, U.Prefix, U.Surname, U.Givenname, U.Postfix, U.Sex FROM Relations AS R INNER JOIN "
        "Units AS U ON U.UnitId = CASE WHEN R.UnitIdA = ?1 THEN R.UnitIdB ELSE R.UnitIdA END WHERE "
        "(R.UnitIdA = ?1 OR R.UnitIdB = ?1) AND " +
        family::MarriageRowSql("R") + " AND " + family::PersonUnitSql("U") +
        " ORDER BY CASE WHEN R.UnitIdA = ?1 THEN R.RelationRowA ELSE R.RelationRowB END, R.RelationId";
    return NamedRelatives(m_c.Query(sql, {personId}));
}

bool RelationReads::HasParents(int unitId) {
    return db::VariantToInt(m_c.QueryValue(
               "SELECT count(*) FROM Relations WHERE UnitIdA = ? AND " + family::ChildRowSql(), {unitId})) >
           0;
}

bool RelationReads::HasChildren(int unitId) {
    return db::VariantToInt(m_c.QueryValue(
               "SELECT count(*) FROM Relations WHERE UnitIdB = ? AND " + family::ChildRowSql(), {unitId})) >
           0;
}

bool RelationReads::IsMarried(int unitId) {
    return db::VariantToInt(
               m_c.QueryValue("SELECT count(*) FROM Relations WHERE (UnitIdA = ? OR UnitIdB = ?) AND " +
                                  family::MarriageRowSql(),
                              {unitId, unitId})) > 0;
}

// A child has a few rows of its own, a parent as many as children and marriages: a parent married thousands
// of times, asked about each child, would be searched whole each time. The "+" keeps SQLite, which has no
// statistics to tell the two indexes apart, from seeking by the parent.
bool RelationReads::IsOwnChild(int childId, int parentId) {
    return db::VariantToInt(
               m_c.QueryValue("SELECT count(*) FROM Relations WHERE UnitIdA = ? AND +UnitIdB = ? AND " +
                                  family::OwnChildRowSql(),
                              {childId, parentId})) == 1;
}

bool RelationReads::HasParent(int childId, int parentId) {
    return db::VariantToInt(
               m_c.QueryValue("SELECT count(*) FROM Relations WHERE UnitIdA = ? AND +UnitIdB = ? AND " +
                                  family::ChildRowSql(),
                              {childId, parentId})) > 0;
}

bool RelationReads::IsAncestor(int ancestorId, int unitId) {
    // UNION (not UNION ALL) keeps each unit once, which ends the walk; each step goes through the index on
    // (UnitIdA, Tag).
    return db::VariantToInt(m_c.QueryValue(
               "WITH RECURSIVE Up(UnitId) AS (SELECT ? UNION SELECT r.UnitIdB FROM Relations AS r "
               "INNER JOIN Up ON r.UnitIdA = Up.UnitId WHERE " +
                   family::ChildRowSql("r") +
                   ") "
                   "SELECT EXISTS (SELECT 1 FROM Up WHERE UnitId = ?)",
               {unitId, ancestorId})) != 0;
}

std::vector<int> RelationReads::OwnParentsAmongSpouses(int childId, int personId) {
    static const wxString sql =
        "SELECT UnitIdB FROM Relations WHERE UnitIdA = ?1 AND " + family::OwnChildRowSql() +
        " AND UnitIdB IN (SELECT CASE WHEN s.UnitIdA = ?2 THEN s.UnitIdB ELSE s.UnitIdA "
        "END FROM Relations AS s WHERE (s.UnitIdA = ?2 OR s.UnitIdB = ?2) AND " +
        family::MarriageRowSql("s") + ")";
    std::vector<int> parents;
    for (db::Recordset rs = m_c.Query(sql, {childId, personId}); !rs.IsEOF(); rs.MoveNext())
        parents.push_back(db::VariantToInt(rs[0]));
    return parents;
}

int RelationReads::LentRelative(int unitId) {
    // A lent spouse, parent or child keeps its relations, so those of the unit cannot change.
    static const char* const kRelatives[] = {
        "SELECT u.CheckOutId FROM Units AS u INNER JOIN Relations AS r ON u.UnitId = r.UnitIdB "
        "WHERE u.CheckOutId IS NOT NULL AND u.CheckOutId <> 0 AND r.UnitIdA = ? LIMIT 1",
        "SELECT u.CheckOutId FROM Units AS u INNER JOIN Relations AS r ON u.UnitId = r.UnitIdA "
        "WHERE u.CheckOutId IS NOT NULL AND u.CheckOutId <> 0 AND r.UnitIdB = ? LIMIT 1"};
    for (const char* sql : kRelatives) {
        db::Recordset relative = m_c.Query(sql, {unitId});
        if (!relative.IsEOF())
            return db::VariantToInt(relative[0]);
    }
    return 0;
}

std::vector<wxString> RelationReads::TagsBetween(int unitId, int otherId) {
    std::vector<wxString> tags;
    for (db::Recordset rs = m_c.Query(
             "SELECT Tag FROM Relations WHERE (UnitIdA = ? AND UnitIdB = ?) OR (UnitIdA = ? AND UnitIdB = ?) "
             "ORDER BY CASE WHEN " +
                 family::ChildRowSql() + " THEN 0 ELSE 1 END, RelationId",
             {unitId, otherId, otherId, unitId});
         !rs.IsEOF(); rs.MoveNext())
        tags.push_back(db::VariantToString(rs[0]));
    return tags;
}
