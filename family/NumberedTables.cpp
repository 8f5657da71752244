#include "family/NumberedTables.h"

#include "platform/db/Connection.h"

bool NumberedTables::AreValid() {
    return !m_c.QueryValue("SELECT WorkFamilyDate FROM VemoVariables ORDER BY rowid LIMIT 1").IsNull();
}

int NumberedTables::CountFamilies() {
    return db::VariantToInt(m_c.QueryValue("SELECT count(*) FROM WorkFamily"));
}

void NumberedTables::Clear() {
    db::Transaction tx(m_c);
    m_c.Execute("UPDATE Reports SET FirstTableNumber = NULL, LastTableNumber = NULL, WorkFamilyDate = NULL");
    m_c.Execute("DELETE FROM WorkFamily");
    m_c.Execute("DELETE FROM WorkFamilyRelation");
    tx.Commit();
}

int NumberedTables::FirstTableOf(int unitId) {
    // Two indexed lookups in place of an OR, which would read every family.
    const db::Value first = m_c.QueryValue(
        "SELECT min(TableNumber) FROM ("
        "SELECT TableNumber FROM WorkFamily WHERE FatherId = ? AND SubjectId IS NOT NULL "
        "UNION ALL "
        "SELECT TableNumber FROM WorkFamily WHERE MotherId = ? AND SubjectId IS NOT NULL)",
        {unitId, unitId});
    return first.IsNull() ? -1 : db::VariantToInt(first);
}

int NumberedTables::HighestChildTable(int table) {
    return db::VariantToInt(m_c.QueryValue(
        "SELECT max(R.TableNumber) FROM WorkFamily AS F "
        "INNER JOIN WorkFamilyRelation AS R ON F.FamilyId = R.FamilyId WHERE F.TableNumber = ?",
        {table}));
}

std::vector<TablePlacement> NumberedTables::PlacementsOf(int unitId) {
    // Three indexed lookups in place of one OR across a join, which would read every family.
    db::Recordset rs = m_c.Query(
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 1, NULL FROM WorkFamily F WHERE F.FatherId = ? "
        "UNION ALL "
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 1, NULL FROM WorkFamily F "
        "WHERE F.MotherId = ? AND F.FatherId IS NOT ? "
        "UNION ALL "
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 0, R.TableNumber "
        "FROM WorkFamilyRelation R JOIN WorkFamily F ON F.FamilyId = R.FamilyId WHERE R.ChildId = ? "
        "ORDER BY 1, 4 DESC",
        {unitId, unitId, unitId, unitId});
    std::vector<TablePlacement> placements;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TablePlacement p;
        p.tableNumber = db::VariantToInt(rs[1]);
        p.subjectId = db::VariantToInt(rs[2]);
        p.asParent = db::VariantToInt(rs[3]) != 0;
        p.asChild = !p.asParent;
        p.childTable = db::VariantToInt(rs[4]);
        placements.push_back(p);
    }
    return placements;
}
