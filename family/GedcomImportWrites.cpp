#include "family/GedcomImportWrites.h"

#include "family/FamilyTables.h"
#include "platform/db/Connection.h"

void GedcomImportWrites::FoldSharedNotes() {
    const long long changed = m_c.Execute(
        "UPDATE Notices AS a SET NoteText = b.NoteText FROM Notices AS b "
        "WHERE b.NoticeType = a.NoticeType AND a.Tag = 'NOTE' AND a.UnitId > 0 AND b.UnitId = 0");
    if (changed > 0)
        m_c.Execute("UPDATE Notices SET NoticeType = NULL WHERE Tag = 'NOTE' AND UnitId > 0");
    // Shared note records are never shown on their own; they must not stay behind unreferenced.
    m_c.Execute("DELETE FROM Notices WHERE Tag = 'NOTE' AND UnitId = 0");
}

void GedcomImportWrites::NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows) {
    db::Transaction transaction(m_c);
    db::Statement update =
        m_c.Prepare("UPDATE Relations SET RelationRowA = ?, RelationRowB = ? WHERE RelationId = ?");
    for (const auto& [relationId, rowA, rowB] : rows)
        update.Execute({rowA, rowB, relationId});
    MarkFamilyTablesStale(m_c);
    transaction.Commit();
}
