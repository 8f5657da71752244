#include "family/KinshipReads.h"

#include "platform/db/Connection.h"

namespace family {

namespace {

// Walks the statement's rows; its columns are read by the visitor.
void ForEachRow(db::Connection& connection, const char* sql,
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
    ForEachRow(connection, "SELECT UnitId, Sex FROM Units WHERE Tag = 'INDI' ORDER BY UnitId",
               [&visit](db::Statement& s) { visit(Int(s, 0), s.FieldText(1)); });
}

void ForEachMarriageByWife(db::Connection& connection,
                           const std::function<void(int husband, int wife)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations WHERE Tag = 'MARR' "
               "ORDER BY UnitIdB, RelationRowB, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachMarriageByHusband(db::Connection& connection,
                              const std::function<void(int husband, int wife)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations WHERE Tag = 'MARR' "
               "ORDER BY UnitIdA, RelationRowA, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachOwnChild(db::Connection& connection,
                     const std::function<void(int parent, int child, int coParent)>& visit) {
    // Both sides of the join are found through Relations_A (UnitIdA, Tag, ...); the parent's order comes
    // from the sort.
    ForEachRow(connection,
               "SELECT r.UnitIdB, r.UnitIdA, p.UnitIdB FROM Relations r INNER JOIN Relations p "
               "ON r.UnitIdA = p.UnitIdA "
               "WHERE r.Description IS NULL AND p.Description IS NULL AND r.Tag = 'CHIL' AND p.Tag = 'CHIL' "
               "ORDER BY r.UnitIdB, r.RelationRowB, r.RelationId, p.RelationRowA, p.RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1), Int(s, 2)); });
}

void ForEachUnit(db::Connection& connection,
                 const std::function<void(int unitId, const wxString& sex, const wxString& tag)>& visit) {
    ForEachRow(connection, "SELECT UnitId, Sex, Tag FROM Units ORDER BY UnitId",
               [&visit](db::Statement& s) { visit(Int(s, 0), s.FieldText(1), s.FieldText(2)); });
}

void ForEachOwnParent(db::Connection& connection,
                      const std::function<void(int child, int parent, const wxString& parentSex)>& visit) {
    ForEachRow(connection,
               "SELECT r.UnitIdA, r.UnitIdB, p.Sex FROM Relations r "
               "INNER JOIN Units c ON c.UnitId = r.UnitIdA INNER JOIN Units p ON p.UnitId = r.UnitIdB "
               "WHERE r.Tag = 'CHIL' AND r.Description IS NULL "
               "ORDER BY r.UnitIdA, r.RelationRowA, r.RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1), s.FieldText(2)); });
}

void ForEachChildByParent(db::Connection& connection,
                          const std::function<void(int child, int parent)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations WHERE Tag = 'CHIL' "
               "ORDER BY UnitIdB, RelationRowB, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachChildByChild(db::Connection& connection,
                         const std::function<void(int child, int parent)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations WHERE Tag = 'CHIL' "
               "ORDER BY UnitIdA, RelationRowA, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachTableSubject(db::Connection& connection,
                         const std::function<void(int subjectId, int table)>& visit) {
    ForEachRow(connection, "SELECT SubjectId, TableNumber FROM WorkFamily",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

db::Recordset QueryCoupleMarriages(db::Connection& connection, int husbandId, int wifeId) {
    return connection.Query(
        "SELECT * FROM Relations WHERE UnitIdA = ? AND UnitIdB = ? AND Tag = 'MARR' ORDER BY RelationId",
        {husbandId, wifeId});
}

}  // namespace family
