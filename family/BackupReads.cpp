#include "family/BackupReads.h"

#include "platform/db/Connection.h"

std::vector<long long> BackupReads::SourceIds() {
    std::vector<long long> ids;
    for (db::Recordset rs = m_c.Query("SELECT SourceId FROM Sources ORDER BY SourceId"); !rs.IsEOF();
         rs.MoveNext())
        ids.push_back(rs.Field(0).AsInt64());
    return ids;
}

void BackupReads::KeepSourceNumbers(const std::unordered_map<long long, int>& numbers) {
    db::Transaction transaction(m_c);
    m_c.Execute("DELETE FROM ViewUnits WHERE ViewId = 0");
    db::Statement insert = m_c.Prepare("INSERT INTO ViewUnits (UnitId, ViewId, Value) VALUES (?, 0, ?)");
    for (const auto& [id, number] : numbers)
        insert.Execute({id, number});
    transaction.Commit();
}

db::Recordset BackupReads::Owner() {
    return m_c.Query("SELECT * FROM VemoVariables");
}

long long BackupReads::UnitCount() {
    return m_c.QueryValue("SELECT count(*) FROM Units").AsInt64();
}

RecordCursor<StoredUnit> BackupReads::Units() {
    return StoredRecords<StoredUnit>(
        m_c, "Units",
        m_c.Prepare(wxString("SELECT ") + StoredUnit::kColumns + " FROM Units ORDER BY UnitId"));
}

RecordCursor<StoredNotice> BackupReads::NoticesByUnit() {
    return StoredRecords<StoredNotice>(m_c, "Notices",
                                       m_c.Prepare(wxString("SELECT ") + StoredNotice::kColumns +
                                                   " FROM Notices WHERE UnitId IS NOT NULL ORDER BY UnitId, "
                                                   "NoticeRow"));
}

long long BackupReads::RelationCount() {
    return m_c.QueryValue("SELECT count(*) FROM Relations").AsInt64();
}

RecordCursor<StoredRelation> BackupReads::Relations() {
    return StoredRecords<StoredRelation>(
        m_c, "Relations",
        m_c.Prepare(wxString("SELECT ") + StoredRelation::kColumns + " FROM Relations ORDER BY RelationId"));
}

db::Recordset BackupReads::PlaceRules() {
    return m_c.Query("SELECT * FROM conversions ORDER BY Rule, FromText");
}

db::Recordset BackupReads::Checkouts() {
    return m_c.Query("SELECT * FROM checkouts ORDER BY CheckOutId");
}

db::Recordset BackupReads::Reports() {
    return m_c.Query("SELECT * FROM Reports ORDER BY ReportId");
}

db::Recordset BackupReads::Views() {
    return m_c.Query("SELECT * FROM Views ORDER BY ViewId");
}

db::Recordset BackupReads::ViewMembers(long long viewId) {
    return m_c.Query("SELECT UnitId FROM ViewUnits WHERE ViewId = ? ORDER BY UnitId", {viewId});
}
