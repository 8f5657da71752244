#include "family/GedcomExportQueries.h"

#include <algorithm>
#include <optional>

#include "family/RelationTags.h"
#include "platform/db/Connection.h"

namespace {

wxString ViewCondition(const char* column, int viewId) {
    return wxString::Format("%s IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d) ", column, viewId);
}

// A range of units bound as 1 and 2 (both included), in the person set when there is one. The upper bound
// is "below the next": a unit id stored as a fraction belongs with the whole one before it, as when one
// ordered pass read all units.
// The person set's own list is limited to the range too, or each range would go through all of it.
wxString UnitRangeWhere(int viewId) {
    const wxString range = "UnitId >= ?1 AND UnitId < ?2 + 1 ";
    if (viewId <= 0)
        return "WHERE " + range;
    return wxString::Format("WHERE %sAND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d AND %s) ",
                            range, viewId, range);
}

}  // namespace

wxString GedcomExportQueries::ExportViewSql(int viewId) {
    // Only the couple's marriage row belongs to the family: another relation of the same two persons would
    // repeat the family's lines. A marriage stored with row 0 is the first marriage, as the family tables
    // count it.
    wxString sql =
        "SELECT F.FamilyId, R.Description, R.Tag, R.NoteText, "
        "R.BeginFromDatePrefix, R.BeginFromDate, R.BeginToDate, R.BeginType, R.BeginPlace, "
        "R.EndFromDatePrefix, R.EndFromDate, R.EndToDate, R.EndType, R.EndPlace, S.SourceNote , "
        "R.SourceText, "
        "R.SourceId "
        "FROM (WorkFamily AS F LEFT JOIN Relations AS R "
        "ON F.FatherId = R.UnitIdA AND F.MotherId = R.UnitIdB AND " +
        family::MarriageRowSql("R") +
        " AND F.HusbandRow = coalesce(nullif(R.RelationRowA, 0), 1)) "
        "LEFT JOIN Sources AS S ON R.SourceId = S.SourceId ";
    if (viewId > 0)
        sql += "WHERE " + ViewCondition("R.UnitIdA", viewId) + "AND " + ViewCondition("R.UnitIdB", viewId);
    return sql;
}

void GedcomExportQueries::CreateExportView() {
    wxString create = "CREATE VIEW zzGedExport AS " + ExportViewSql(m_nViewId);
    create.Trim(true);  // as SQLite keeps the statement
    // The view the last export of the same person set made is left as it is: a change of the schema is a
    // commit of its own, synced to the disk, and makes every prepared statement of every connection prepare
    // itself again. Names of views compare without regard to case in SQLite, so an older "ZZGEDEXPORT" is
    // another view and goes.
    {
        db::Statement views = m_c.Prepare(
            "SELECT name, sql FROM sqlite_master WHERE type = 'view' AND name = 'zzGedExport' COLLATE "
            "NOCASE");
        if (views.Step() && views.FieldUtf8(0) == "zzGedExport" && views.FieldText(1) == create &&
            !views.Step())
            return;
    }
    // Dropped and made in one commit.
    const bool own = !m_c.InTransaction();
    std::optional<db::Transaction> transaction;
    if (own)
        transaction.emplace(m_c);
    m_c.Execute("DROP VIEW IF EXISTS zzGedExport");
    m_c.Execute(create);
    if (own)
        transaction->Commit();
}

db::Statement GedcomExportQueries::Persons() {
    return m_c.Prepare(
        "SELECT UnitId, Prefix, Surname, Givenname, Postfix, Sex, SourceText, SourceId, UserREFN FROM "
        "Units " +
        UnitRangeWhere(m_nViewId) + "ORDER BY UnitId");
}

db::Statement GedcomExportQueries::Notices() {
    return m_c.Prepare(
        "SELECT UnitId, Tag, FromDatePrefix, FromDate, ToDate, Place, NoteText, SourceText, SourceId, "
        "Description, NoticeType, Address, PostOffice, PostalCode, Country, Email, MediaFilename, "
        "MediaTitle, "
        "Prefix, Givenname, Surname, Postfix FROM Notices " +
        UnitRangeWhere(m_nViewId) + "ORDER BY UnitId, NoticeRow, NoticeId");
}

std::pair<long long, long long> GedcomExportQueries::UnitIdRange() {
    // Apart, each is read at one end of the key; together they were a scan of the table.
    db::Statement range =
        m_c.Prepare("SELECT (SELECT min(UnitId) FROM Units), (SELECT max(UnitId) FROM Units)");
    if (!range.Step() || range.FieldIsNull(0))
        return {0, -1};
    return {range.FieldInt(0), range.FieldInt(1)};
}

int GedcomExportQueries::UnitCountForProgress() {
    return std::max(1, m_c.QueryValue("SELECT count(UnitId) FROM Units").AsInt());
}

db::Statement GedcomExportQueries::Adoptions() {
    wxString sql =
        "SELECT R.UnitIdA, R.UnitIdB, R.Description, R.BeginFromDatePrefix, R.BeginFromDate, R.BeginToDate, "
        "R.BeginPlace, R.NoteText, U.Sex, R.BeginType, R.SourceId, R.SourceText "
        "FROM Units AS U INNER JOIN Relations AS R NOT INDEXED ON U.UnitId = R.UnitIdB "
        "WHERE " +
        family::ChildRowSql("R") + " AND R.Description IS NOT NULL ";
    if (m_nViewId > 0)
        sql += "AND " + ViewCondition("U.UnitId", m_nViewId);
    // The few adoptive rows are found in one pass over the relations and sorted: walked in the order of the
    // index by child, every child row was looked up in the table for its description. Rows of one child and
    // parent keep the order that walk gave them, by the child's row and the relation.
    return m_c.Prepare(sql + "ORDER BY R.UnitIdA, R.UnitIdB, R.RelationRowA, R.RelationId");
}

std::unordered_set<int> GedcomExportQueries::Wives() {
    std::unordered_set<int> wives;
    for (db::Statement rows =
             m_c.Prepare("SELECT DISTINCT UnitIdB FROM Relations WHERE " + family::MarriageRowSql());
         rows.Step();)
        wives.insert(static_cast<int>(rows.FieldInt(0)));
    return wives;
}

bool GedcomExportQueries::IsMarriedCouple(int husbandId, int wifeId) {
    return m_c.QueryValue("SELECT count(*) FROM Relations WHERE " + family::MarriageRowSql() +
                              " AND UnitIdA = ? AND UnitIdB = ?",
                          {husbandId, wifeId})
               .AsInt() >= 1;
}

db::Statement GedcomExportQueries::Families() {
    return m_c.Prepare(
        "SELECT FamilyId, FatherId, MotherId, HusbandRow, WifeRow FROM WorkFamily ORDER BY FamilyId");
}

db::Statement GedcomExportQueries::FamilyChildren() {
    // Databases made before the family tables kept adoptions have no pedigree column.
    const bool pedigrees = m_c.ColumnExists("WorkFamilyRelation", "Description");
    return m_c.Prepare(wxString("SELECT FamilyId, ChildId, ") + (pedigrees ? "Description" : "NULL") +
                       " FROM WorkFamilyRelation ORDER BY FamilyId, FatherRow, MotherRow, rowid");
}

db::Statement GedcomExportQueries::ChildRelationRows() {
    return m_c.Prepare("SELECT UnitIdA, UnitIdB, RelationRowA, RelationRowB FROM Relations WHERE " +
                       family::ChildRowSql());
}

db::Statement GedcomExportQueries::Marriages() {
    return m_c.Prepare(
        "SELECT FamilyId, Description, Tag, NoteText, BeginFromDatePrefix, BeginFromDate, BeginToDate, "
        "BeginType, BeginPlace, EndFromDatePrefix, EndFromDate, EndToDate, EndType, EndPlace, SourceText, "
        "SourceId FROM zzGedExport ORDER BY FamilyId");
}

std::unordered_set<long long> GedcomExportQueries::CitedSourceIds() {
    wxString sql = "SELECT SourceId FROM Sources";
    if (m_nViewId > 0) {
        const wxString units = ViewCondition("UnitId", m_nViewId);
        sql += " WHERE SourceId IN (SELECT SourceId FROM Units WHERE " + units +
               "UNION SELECT SourceId FROM Notices WHERE " + units +
               "UNION SELECT SourceId FROM Relations WHERE " + ViewCondition("UnitIdA", m_nViewId) + ")";
    }
    std::unordered_set<long long> ids;
    for (db::Statement rows = m_c.Prepare(sql); rows.Step();)
        ids.insert(rows.FieldInt(0));
    return ids;
}

db::Statement GedcomExportQueries::Sources() {
    return m_c.Prepare("SELECT SourceId, SourceNote FROM Sources ORDER BY SourceId");
}

db::Statement GedcomExportQueries::Owner() {
    return m_c.Prepare(
        "SELECT OwnerName, OwnerAddress, OwnerPostOffice, OwnerPostalCode, OwnerCountry, OwnerEmail, "
        "OwnerInfo, "
        "mediapath FROM VemoVariables");
}
