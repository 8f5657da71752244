/*
 * Runs the SQL on Groups and on the GroupId column through which Units rows point at a group. The
 * listings share Read and differ only in the sort text they hand it. Membership is stored in the
 * unit's row alone, so it is counted, cleared and repaired by statements on Units. Remove is the
 * one method that writes both tables, and so it brackets its statements in a transaction.
 */
#include "family/UnitGroups.h"

#include "family/JoinedTransaction.h"
#include "family/RecordCursor.h"
#include "platform/db/Connection.h"

namespace {

// The end test comes first because FromRow needs a current row; rows after the first are ignored.
std::optional<GroupRecord> First(db::Recordset rs) {
    if (rs.IsEOF())
        return std::nullopt;
    return GroupRecord::FromRow(rs);
}

}  // namespace

std::optional<GroupRecord> UnitGroups::Group(int groupId) {
    return RecordById<GroupRecord>(m_c, "Groups", "GroupId", groupId);
}

wxString UnitGroups::Name(int groupId) {
    return db::VariantToString(m_c.QueryValue("SELECT Name FROM Groups WHERE GroupId = ?", {groupId}));
}

// The sort text is spliced into the statement, since a bound parameter cannot name a column: pass
// fixed text only, as the three callers do.
std::vector<GroupRecord> UnitGroups::Read(const char* order) {
    std::vector<GroupRecord> groups;
    for (db::Recordset rs =
             m_c.Query(wxString("SELECT ") + GroupRecord::kColumns + " FROM Groups ORDER BY " + order);
         !rs.IsEOF(); rs.MoveNext())
        groups.push_back(GroupRecord::FromRow(rs));
    return groups;
}

std::vector<GroupRecord> UnitGroups::All() {
    return Read("Name COLLATE PELLORAN, GroupId");
}

// The name alone sorts here, so the order among groups of equal name is left open; in All the id
// settles it.
std::vector<GroupRecord> UnitGroups::AllInByteOrder() {
    return Read("Name");
}

std::vector<GroupRecord> UnitGroups::AllById() {
    return Read("GroupId");
}

int UnitGroups::Add(const wxString& name, const wxString& description) {
    db::ColumnValues columns;
    columns.Set("Name", db::Value::TextOrNull(name));
    columns.Set("Description", db::Value::TextOrNull(description));
    return static_cast<int>(m_c.InsertRow("Groups", columns));
}

// Both columns are written each time: a caller changing only the name must pass the present
// description too, or it is replaced.
long long UnitGroups::Update(int groupId, const wxString& name, const wxString& description) {
    return m_c.Execute("UPDATE Groups SET Name = ?, Description = ? WHERE GroupId = ?",
                       {db::Value::TextOrNull(name), db::Value::TextOrNull(description), groupId});
}

int UnitGroups::Members(int groupId) {
    return db::VariantToInt(m_c.QueryValue("SELECT count(*) FROM Units WHERE GroupId = ?", {groupId}));
}

void UnitGroups::Remove(int groupId) {
    // A unit keeps no group id that names nothing.
    JoinedTransaction transaction(m_c);
    m_c.Execute("UPDATE Units SET GroupId = NULL WHERE GroupId = ?", {groupId});
    m_c.Execute("DELETE FROM Groups WHERE GroupId = ?", {groupId});
    transaction.Commit();
}

long long UnitGroups::DeleteUnused() {
    // The null test matters: one null in the list would make NOT IN true for no row, and nothing
    // would be deleted. A 0 counts as no group.
    return m_c.Execute(
        "DELETE FROM Groups WHERE GroupId NOT IN "
        "(SELECT DISTINCT GroupId FROM Units WHERE GroupId IS NOT NULL AND GroupId <> 0)");
}

// With groups 3 and 7, and units holding 3, 5 and null, only the 5 is cleared and the result is 1.
long long UnitGroups::ClearMissingGroupIds() {
    // Without the first test every unit without a group would count as changed: against an empty Groups
    // table, NOT IN holds even for null.
    return m_c.Execute(
        "UPDATE Units SET GroupId = NULL WHERE GroupId IS NOT NULL AND GroupId NOT IN "
        "(SELECT DISTINCT GroupId FROM Groups)");
}

long long UnitGroups::LargestIdGiven() {
    return family::LargestIdGiven(m_c, "Groups", "GroupId");
}

std::vector<family::SameTextIds> UnitGroups::SameNameBelow(long long first) {
    return family::SameTextBelow(m_c, "Groups", "GroupId", "Name", first);
}

// A missing unit or a null GroupId makes the subquery null, which equals no id, so both cases give
// no group.
std::optional<GroupRecord> UnitGroups::OfUnit(int unitId) {
    return First(m_c.Query(wxString("SELECT ") + GroupRecord::kColumns +
                               " FROM Groups WHERE GroupId = (SELECT GroupId FROM Units WHERE UnitId = ?)",
                           {unitId}));
}
