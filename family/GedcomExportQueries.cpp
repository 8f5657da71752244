#include "family/GedcomExportQueries.h"

#include <optional>

#include "family/PersonSets.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"

wxString GedcomExportQueries::ExportViewSql(int viewId) {
    // Only the marriage rows of the family's couple at the family's orders belong to it: another relation of
    // the same two persons would repeat the family's lines. A row naming the wife the husband is read turned
    // to the family's sides, and an order of 0 as the first, as the family tables read them. Where two
    // marriages of a couple stand at the same orders the family's rows are both: the n-th family of those
    // orders takes the n-th by RelationId (family/Couples.h). The export writes its families from
    // MarriageRows; the query is kept for the tools that read it.
    wxString sql =
        "SELECT F.FamilyId, R.Description, R.Tag, R.NoteText, "
        "R.BeginFromDatePrefix, R.BeginFromDate, R.BeginToDate, R.BeginType, R.BeginPlace, "
        "R.EndFromDatePrefix, R.EndFromDate, R.EndToDate, R.EndType, R.EndPlace, S.SourceNote , "
        "R.SourceText, "
        "R.SourceId, R.RelationId "
        "FROM (WorkFamily AS F LEFT JOIN Relations AS R "
        "ON ((F.FatherId = R.UnitIdA AND F.MotherId = R.UnitIdB "
        "AND F.HusbandRow = coalesce(nullif(R.RelationRowA, 0), 1) "
        "AND F.WifeRow = coalesce(nullif(R.RelationRowB, 0), 1)) "
        "OR (F.FatherId = R.UnitIdB AND F.MotherId = R.UnitIdA "
        "AND F.HusbandRow = coalesce(nullif(R.RelationRowB, 0), 1) "
        "AND F.WifeRow = coalesce(nullif(R.RelationRowA, 0), 1))) AND " +
        family::MarriageRowSql("R") +
        ") "
        "LEFT JOIN Sources AS S ON R.SourceId = S.SourceId ";
    if (viewId > 0)
        sql += "WHERE " + PersonSets::MemberSql("R.UnitIdA", viewId) + "AND " +
               PersonSets::MemberSql("R.UnitIdB", viewId);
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

const char FamilyMarriageTexts::kColumns[] =
    "RelationId, Description, Tag, NoteText, BeginFromDatePrefix, BeginFromDate, BeginToDate, BeginType, "
    "BeginPlace, EndFromDatePrefix, EndFromDate, EndToDate, EndType, EndPlace, SourceText, SourceId";

FamilyMarriageTexts FamilyMarriageTexts::FromRow(const db::Statement& row) {
    FamilyMarriageTexts m;
    m.RelationId = row.FieldInt(0);
    m.Description = RowText(row, 1);
    m.Tag = RowText(row, 2);
    m.NoteText = RowText(row, 3);
    m.BeginFromDatePrefix = RowText(row, 4);
    m.BeginFromDate = RowText(row, 5);
    m.BeginToDate = RowText(row, 6);
    m.BeginType = RowText(row, 7);
    m.BeginPlace = RowText(row, 8);
    m.EndFromDatePrefix = RowText(row, 9);
    m.EndFromDate = RowText(row, 10);
    m.EndToDate = RowText(row, 11);
    m.EndType = RowText(row, 12);
    m.EndPlace = RowText(row, 13);
    m.SourceText = RowText(row, 14);
    m.SourceId = row.FieldInt(15);
    return m;
}

RecordCursor<family::CoupleMarriage> GedcomExportQueries::MarriageRows() {
    // Read in table order: the index by husband would look each row up at a random place of the table.
    wxString sql =
        "SELECT RelationId, UnitIdA, UnitIdB, RelationRowA, RelationRowB FROM Relations NOT INDEXED "
        "WHERE " +
        family::MarriageRowSql();
    if (m_nViewId > 0)
        sql += " AND " + PersonSets::MemberSql("UnitIdA", m_nViewId) + "AND " +
               PersonSets::MemberSql("UnitIdB", m_nViewId);
    return RecordCursor<family::CoupleMarriage>(m_c.Prepare(sql), [](const db::Statement& row) {
        return family::CoupleMarriage{row.FieldInt(0), static_cast<int>(row.FieldInt(1)),
                                      static_cast<int>(row.FieldInt(2)), static_cast<int>(row.FieldInt(3)),
                                      static_cast<int>(row.FieldInt(4))};
    });
}

RecordCursor<FamilyMarriageTexts> GedcomExportQueries::MarriageTexts() {
    return RecordCursor<FamilyMarriageTexts>(m_c.Prepare(wxString("SELECT ") + FamilyMarriageTexts::kColumns +
                                                         " FROM Relations WHERE RelationId = ?"));
}
