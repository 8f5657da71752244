#include "family/GedcomImportWrites.h"

#include "family/FamilyTables.h"
#include "platform/db/Connection.h"

void GedcomImportWrites::NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows) {
    db::Transaction transaction(m_c);
    // Most rows were written with their numbers already (the persons came before their families): those
    // are only looked at, not written again with their index entries.
    db::Statement update = m_c.Prepare(
        "UPDATE Relations SET RelationRowA = ?1, RelationRowB = ?2 WHERE RelationId = ?3 AND "
        "(RelationRowA IS NOT ?1 OR RelationRowB IS NOT ?2)");
    for (const auto& [relationId, rowA, rowB] : rows)
        update.Execute({rowA, rowB, relationId});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
}
