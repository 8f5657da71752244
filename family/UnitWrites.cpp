/*
 * Writes rows of Units and Notices, mostly from column lists that the caller builds. The overloads
 * that take a tag make it part of the row's key, and the name updates send only the parts that
 * changed. Delete is the one method that spans several tables, under a savepoint. None of the
 * notice writes recomputes the unit's first and last events; UpdateUnitEvents does that.
 */
#include "family/UnitWrites.h"

#include "core/PathArray.h"
#include "family/RelationWrites.h"
#include "platform/db/Connection.h"
#include "platform/db/Savepoint.h"

namespace {

// The name parts of `after` that differ from `before`.
db::ColumnValues ChangedNameParts(const NameParts& before, const NameParts& after) {
    // A surname changed from "Berg" to empty yields the single column Surname with null. Equal
    // parts yield no columns at all, which is why both callers compare the names before they build
    // an update.
    db::ColumnValues values;
    if (after.Prefix != before.Prefix)
        values.Set("Prefix", db::Value::TextOrNull(after.Prefix));
    if (after.GivenName != before.GivenName)
        values.Set("Givenname", db::Value::TextOrNull(after.GivenName));
    if (after.Surname != before.Surname)
        values.Set("Surname", db::Value::TextOrNull(after.Surname));
    if (after.Postfix != before.Postfix)
        values.Set("Postfix", db::Value::TextOrNull(after.Postfix));
    return values;
}

}  // namespace

long long UnitWrites::UpdateUnit(int unitId, const CPathArray& columns) {
    // An update without columns would be invalid SQL; there is nothing to write.
    if (columns.GetCount() == 0)
        return 0;
    return m_c.UpdateRow("Units", columns.ToColumnValues(), "UnitId", unitId);
}

long long UnitWrites::UpdateUnit(int unitId, const wxString& tag, const CPathArray& columns) {
    if (columns.GetCount() == 0)
        return 0;
    // Id and tag must both match: when the unit has meanwhile become another type, no row is
    // changed and the result is 0.
    db::ColumnValues row;
    row.Set("UnitId", unitId);
    row.Set("Tag", tag);
    return m_c.UpdateRow("Units", columns.ToColumnValues(), row);
}

int UnitWrites::AddUnit(const CPathArray& columns) {
    return static_cast<int>(m_c.InsertRow("Units", columns.ToColumnValues()));
}

int UnitWrites::AddNotice(int unitId, const wxString& tag, int row) {
    return AddNotice(unitId, tag, row, CPathArray());
}

int UnitWrites::AddNotice(int unitId, const wxString& tag, int row, const CPathArray& more) {
    CPathArray columns;
    columns.AddString("Tag", tag);
    columns.AddInt("UnitId", unitId);
    columns.AddInt("NoticeRow", row);
    // Names and values are parallel arrays, so one index serves both. The list is for columns
    // other than the three set above.
    for (int i = 0; i < more.GetCount(); ++i)
        columns.AddVariant(more.GetNames()[i], more.GetValues()[i]);
    return static_cast<int>(m_c.InsertRow("Notices", columns.ToColumnValues()));
}

long long UnitWrites::UpdateNotice(int noticeId, const wxString& tag, const CPathArray& columns) {
    if (columns.GetCount() == 0)
        return 0;
    db::ColumnValues row;
    row.Set("NoticeId", noticeId);
    row.Set("Tag", tag);
    return m_c.UpdateRow("Notices", columns.ToColumnValues(), row);
}

void UnitWrites::SetNoticeTag(int noticeId, const wxString& tag) {
    m_c.Execute("UPDATE Notices SET Tag = ? WHERE NoticeId = ?", {tag, noticeId});
}

long long UnitWrites::SetNoticeRow(int noticeId, int row) {
    return m_c.Execute("UPDATE Notices SET NoticeRow = ? WHERE NoticeId = ?", {row, noticeId});
}

bool UnitWrites::RemoveNotice(int noticeId) {
    // False means that the notice was already gone, not that the delete failed; a failure throws.
    return m_c.Execute("DELETE FROM Notices WHERE NoticeId = ?", {noticeId}) > 0;
}

void UnitWrites::UpdateUnitName(long long unitId, const NameParts& before, const NameParts& after) {
    if (before != after)
        m_c.UpdateRow("Units", ChangedNameParts(before, after), "UnitId", db::Value(unitId));
}

void UnitWrites::UpdateNoticeName(long long noticeId, const NameParts& before, const NameParts& after) {
    if (before != after)
        m_c.UpdateRow("Notices", ChangedNameParts(before, after), "NoticeId", db::Value(noticeId));
}

long long UnitWrites::ClearZeroSourceIds() {
    // CitationOf and ReadColumns give 0 for null as well, so they return the same source id before
    // and after.
    return m_c.Execute("UPDATE Units SET SourceId = NULL WHERE SourceId = 0");
}

void UnitWrites::Delete(int unitId) {
    // The savepoint also works inside a transaction the caller has open. The unit's row goes last,
    // after the rows that name it, and an exception on the way skips Release, so the steps are not
    // kept by halves. The unit's group stays, even when this was its last member.
    db::Savepoint savepoint(m_c);
    RelationWrites(m_c).RemoveAllOf(unitId);
    m_c.Execute("DELETE FROM Notices WHERE UnitId = ?", {unitId});
    m_c.Execute("DELETE FROM ViewUnits WHERE UnitId = ?", {unitId});
    m_c.Execute("DELETE FROM Units WHERE UnitId = ?", {unitId});
    savepoint.Release();
}
