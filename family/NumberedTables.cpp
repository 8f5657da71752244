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
