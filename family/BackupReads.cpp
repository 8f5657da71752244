/*
 * Reads the family tables for the backup over one borrowed connection, which must outlive this
 * object. Most tables are copied row by row into vectors, empty when the table is; units, notices
 * and relations go back as cursors over a prepared statement instead, so they are not gathered
 * here. Each list and cursor is sorted by its own query, and KeepSourceNumbers is the one method
 * that writes.
 */
#include "family/BackupReads.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

std::vector<long long> BackupReads::SourceIds() {
    std::vector<long long> ids;
    for (db::Recordset rs = m_c.Query("SELECT SourceId FROM Sources ORDER BY SourceId"); !rs.IsEOF();
         rs.MoveNext())
        ids.push_back(rs.Field(0).AsInt64());
    return ids;
}

// With the numbers {12: 1, 15: 2} set 0 ends as the rows (12, 0, 1) and (15, 0, 2); an empty map
// leaves the set empty.
void BackupReads::KeepSourceNumbers(const std::unordered_map<long long, int>& numbers) {
    // One transaction, so that no other connection sees the set emptied or half filled, and SQLite
    // need not commit each insert by itself.
    db::Transaction transaction(m_c);
    m_c.Execute("DELETE FROM ViewUnits WHERE ViewId = 0");
    db::Statement insert = m_c.Prepare("INSERT INTO ViewUnits (UnitId, ViewId, Value) VALUES (?, 0, ?)");
    for (const auto& [id, number] : numbers)
        insert.Execute({id, number});
    transaction.Commit();
}

long long BackupReads::UnitCount() {
    return m_c.QueryValue("SELECT count(*) FROM Units").AsInt64();
}

RecordCursor<StoredUnit> BackupReads::Units() {
    return StoredRecords<StoredUnit>(
        m_c, "Units",
        m_c.Prepare(wxString("SELECT ") + StoredUnit::kColumns + " FROM Units ORDER BY UnitId"));
}

// Sorted by UnitId as Units() is, so both cursors can advance side by side; changing one order
// alone would break the pairing. Notices without a unit are left out, and a unit without notices
// has no row here.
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

namespace {

wxString Text(const db::Recordset& rs, int column) {
    return db::VariantToString(rs.Field(column));
}

long long Number(const db::Recordset& rs, int column) {
    return rs.Field(column).AsInt64();
}

}  // namespace

std::vector<PlaceRuleRecord> BackupReads::PlaceRules() {
    std::vector<PlaceRuleRecord> rules;
    for (db::Recordset rs =
             m_c.Query("SELECT Language, FromText, Rule, ToText FROM conversions ORDER BY Rule, FromText");
         !rs.IsEOF(); rs.MoveNext())
        rules.push_back({Text(rs, 0), Text(rs, 1), Text(rs, 2), Text(rs, 3)});
    return rules;
}

std::vector<CheckoutRecord> BackupReads::Checkouts() {
    std::vector<CheckoutRecord> checkouts;
    for (db::Recordset rs =
             m_c.Query("SELECT CheckOutId, checkoutby, checkoutdate FROM checkouts ORDER BY CheckOutId");
         !rs.IsEOF(); rs.MoveNext())
        checkouts.push_back({Number(rs, 0), Text(rs, 1), Text(rs, 2)});
    return checkouts;
}

// The braces fill the record by position, four numbers and then five texts, as selected: two texts
// swapped in the query would still compile and land in the wrong fields.
std::vector<ReportRecord> BackupReads::Reports() {
    std::vector<ReportRecord> reports;
    for (db::Recordset rs = m_c.Query(
             "SELECT ReportId, FirstTableNumber, LastTableNumber, SubjectId, Description, NoteText, "
             "MediaFilename, MediaTitle, CreateDate FROM Reports ORDER BY ReportId");
         !rs.IsEOF(); rs.MoveNext())
        reports.push_back({Number(rs, 0), Number(rs, 1), Number(rs, 2), Number(rs, 3), Text(rs, 4),
                           Text(rs, 5), Text(rs, 6), Text(rs, 7), Text(rs, 8)});
    return reports;
}

std::vector<ViewRecord> BackupReads::Views() {
    std::vector<ViewRecord> views;
    for (db::Recordset rs =
             m_c.Query("SELECT ViewId, Description, Author, CreateDate FROM Views ORDER BY ViewId");
         !rs.IsEOF(); rs.MoveNext())
        views.push_back({Number(rs, 0), Text(rs, 1), Text(rs, 2), Text(rs, 3)});
    return views;
}

// An unknown id gives an empty list; 0 gives the source ids KeepSourceNumbers wrote, not units.
std::vector<long long> BackupReads::ViewMembers(long long viewId) {
    std::vector<long long> ids;
    for (db::Recordset rs =
             m_c.Query("SELECT UnitId FROM ViewUnits WHERE ViewId = ? ORDER BY UnitId", {viewId});
         !rs.IsEOF(); rs.MoveNext())
        ids.push_back(Number(rs, 0));
    return ids;
}
