/*
 * Runs the SQL behind the repair commands: reads that copy whole result sets into vectors, and
 * writes that go by key or by one set-wide condition. Each read finishes stepping before it
 * returns, so a caller can compare the rows in memory and then write. Names go out through one
 * reader and come back as a before and after pair. The writes open no transaction here, so the
 * several statements of a source removal or merge hold together only through the caller's.
 */
#include "family/RepairQueries.h"

#include "family/RelationTags.h"
#include "platform/db/Connection.h"

long long RepairQueries::MaxUnitId() {
    // max over an empty table still gives one row, holding null, which becomes 0 here.
    const db::Value highest = m_c.QueryValue("SELECT max(UnitId) FROM Units");
    return highest.IsNull() ? 0 : highest.AsInt64();
}

std::vector<RepairQueries::ParentLink> RepairQueries::OwnParentLinks() {
    std::vector<ParentLink> links;
    // The inner join leaves out a relation whose parent has no Units row. RelationId settles the
    // order when two relations of a child share the same RelationRowA, so repeated runs list them
    // alike.
    db::Recordset rs = m_c.Query(
        "SELECT r.UnitIdA, r.UnitIdB, r.RelationId, u.Sex FROM Relations AS r INNER JOIN Units AS u ON "
        "r.UnitIdB = u.UnitId WHERE " +
        family::OwnChildRowSql("r") + " AND " + family::PersonUnitSql("u") +
        " ORDER BY r.UnitIdA, r.RelationRowA, r.RelationId");
    for (; !rs.IsEOF(); rs.MoveNext())
        links.push_back(
            {rs.Field(0).AsInt64(), rs.Field(1).AsInt64(), rs.Field(2).AsInt64(), rs.Field(3).AsString()});
    return links;
}

namespace {

// Fills NameRow by position: key, unit id, prefix, given name, surname, postfix. Both name queries
// must select in that order.
std::vector<RepairQueries::NameRow> ReadNames(db::Recordset rs) {
    std::vector<RepairQueries::NameRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back({rs.Field(0).AsInt64(), rs.Field(1).AsInt64(), rs.Field(2).AsString(),
                        rs.Field(3).AsString(), rs.Field(4).AsString(), rs.Field(5).AsString()});
    return rows;
}

db::Value TextOrNull(const wxString& text) {
    return text.empty() ? db::Value() : db::Value(text);
}

}  // namespace

std::vector<RepairQueries::NameRow> RepairQueries::NameNoticeNames() {
    return ReadNames(m_c.Query(
        "SELECT NoticeId, UnitId, Prefix, Givenname, Surname, Postfix FROM Notices WHERE Tag = 'NAME' "
        "ORDER BY NoticeId"));
}

std::vector<RepairQueries::NameRow> RepairQueries::UnitNames() {
    // UnitId is selected twice because a unit's row is its own key: the first fills key, the
    // second unitId.
    return ReadNames(
        m_c.Query("SELECT UnitId, UnitId, Prefix, Givenname, Surname, Postfix FROM Units ORDER BY UnitId"));
}

void RepairQueries::UpdateName(const char* table, const char* keyColumn, const NameRow& before,
                               const NameRow& after) {
    // Collects only the parts that differ, so a column left alone keeps its stored value. Changing
    // the given name from " Anna " to "Anna" sets Givenname and nothing else.
    db::ColumnValues values;
    if (after.prefix != before.prefix)
        values.Set("Prefix", TextOrNull(after.prefix));
    if (after.givenName != before.givenName)
        values.Set("Givenname", TextOrNull(after.givenName));
    if (after.surname != before.surname)
        values.Set("Surname", TextOrNull(after.surname));
    if (after.postfix != before.postfix)
        values.Set("Postfix", TextOrNull(after.postfix));
    // The row is found by before.key; the key in after is not read.
    m_c.UpdateRow(table, values, keyColumn, db::Value(before.key));
}

void RepairQueries::UpdateNoticeName(const NameRow& before, const NameRow& after) {
    UpdateName("Notices", "NoticeId", before, after);
}

void RepairQueries::UpdateUnitName(const NameRow& before, const NameRow& after) {
    UpdateName("Units", "UnitId", before, after);
}

long long RepairQueries::DeleteUnusedGroups() {
    // The subquery must leave out nulls: with one null in its list, NOT IN is never true and no
    // group would be deleted. Units with GroupId 0 count as having no group, so they keep no
    // Groups row alive.
    return m_c.Execute(
        "DELETE FROM Groups WHERE GroupId NOT IN "
        "(SELECT DISTINCT GroupId FROM Units WHERE GroupId IS NOT NULL AND GroupId <> 0)");
}

long long RepairQueries::ClearMissingGroupIds() {
    // Without the first test every unit without a group would count as changed: against an empty Groups
    // table, NOT IN holds even for null.
    return m_c.Execute(
        "UPDATE Units SET GroupId = NULL WHERE GroupId IS NOT NULL AND GroupId NOT IN "
        "(SELECT DISTINCT GroupId FROM Groups)");
}

long long RepairQueries::ClearZeroSourceIds() {
    // Only Units is changed; a 0 in Notices or Relations stays.
    return m_c.Execute("UPDATE Units SET SourceId = NULL WHERE SourceId = 0");
}

long long RepairQueries::DeleteOrphanMemberships() {
    // A membership with a null UnitId goes too, since null equals no unit's id.
    return m_c.Execute(
        "DELETE FROM ViewUnits WHERE NOT EXISTS (SELECT 1 FROM Units WHERE Units.UnitId = ViewUnits.UnitId)");
}

std::vector<RepairQueries::SourceNote> RepairQueries::SourceNotes() {
    std::vector<SourceNote> notes;
    db::Recordset rs = m_c.Query("SELECT SourceId, SourceNote FROM Sources ORDER BY SourceId");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const db::Value note = rs.Field(1);
        // isNull tells a note stored as null from one stored as an empty text.
        notes.push_back({rs.Field(0).AsInt64(), note.AsString(), note.IsNull()});
    }
    return notes;
}

long long RepairQueries::RemoveSource(long long sourceId) {
    const db::Params id{db::Value(sourceId)};
    // With three units, one notice and no relation citing the source, the answer is 3 + 1 + 0 + 1
    // = 5.
    return m_c.Execute("UPDATE Units SET SourceId = NULL WHERE SourceId = ?", id) +
           m_c.Execute("UPDATE Notices SET SourceId = NULL WHERE SourceId = ?", id) +
           m_c.Execute("UPDATE Relations SET SourceId = NULL WHERE SourceId = ?", id) +
           m_c.Execute("DELETE FROM Sources WHERE SourceId = ?", id);
}

long long RepairQueries::MergeSource(long long keep, long long drop) {
    // The order follows the placeholders: keep is the new value, drop the one searched for. The
    // two must be different ids, because the row of drop is deleted after the move.
    const db::Params ids{db::Value(keep), db::Value(drop)};
    const long long moved = m_c.Execute("UPDATE Units SET SourceId = ? WHERE SourceId = ?", ids) +
                            m_c.Execute("UPDATE Notices SET SourceId = ? WHERE SourceId = ?", ids) +
                            m_c.Execute("UPDATE Relations SET SourceId = ? WHERE SourceId = ?", ids);
    if (moved > 0)
        m_c.Execute("DELETE FROM Sources WHERE SourceId = ?", {db::Value(drop)});
    return moved;
}
