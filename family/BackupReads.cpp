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

db::Statement BackupReads::Units() {
    return m_c.Prepare("SELECT * FROM Units ORDER BY UnitId");
}

db::Statement BackupReads::NoticesByUnit() {
    return m_c.Prepare("SELECT * FROM Notices WHERE UnitId IS NOT NULL ORDER BY UnitId, NoticeRow");
}

long long BackupReads::RelationCount() {
    return m_c.QueryValue("SELECT count(*) FROM Relations").AsInt64();
}

db::Statement BackupReads::Relations() {
    return m_c.Prepare("SELECT * FROM Relations ORDER BY RelationId");
}

// SQLite's rule: a declared type naming INT gives integer affinity, else one naming CHAR, CLOB or TEXT text.
std::vector<wxString> BackupReads::TextColumns(const wxString& table) {
    std::vector<wxString> names;
    for (db::Recordset rs = m_c.Query("SELECT name, upper(type) FROM pragma_table_info(?)", {table});
         !rs.IsEOF(); rs.MoveNext()) {
        const wxString type = rs.Field(1).AsString();
        if (!type.Contains("INT") &&
            (type.Contains("CHAR") || type.Contains("CLOB") || type.Contains("TEXT")))
            names.push_back(rs.Field(0).AsString());
    }
    return names;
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
