#include "family/GedcomImportWrites.h"

#include "family/FamilyTables.h"
#include "platform/db/Connection.h"

void GedcomImportWrites::NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows) {
    db::Transaction transaction(m_c);
    db::Statement update =
        m_c.Prepare("UPDATE Relations SET RelationRowA = ?, RelationRowB = ? WHERE RelationId = ?");
    for (const auto& [relationId, rowA, rowB] : rows)
        update.Execute({rowA, rowB, relationId});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
}
