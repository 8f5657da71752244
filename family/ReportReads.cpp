/*
 * Free functions that gather what a report needs about a unit: its name, citation, notices,
 * children and places in the family work tables, with lookups by reference number, source and
 * place name. Each runs one query with its values bound and copies the columns out by position, so
 * a SELECT list and the assignments below it must change together. Where a missing row has to be
 * told from empty fields, the answer is an optional. Notices are handed to a callback one at a
 * time instead of being collected.
 */
#include "family/ReportReads.h"

#include "family/RelationTags.h"
#include "platform/db/Connection.h"

namespace family {

std::optional<UnitName> ReadUnitName(db::Connection& connection, int unitId) {
    db::Recordset rs = connection.Query(
        "SELECT Givenname, Prefix, Surname, Postfix, Sex FROM Units WHERE UnitId = ?", {unitId});
    if (rs.IsEOF())
        return std::nullopt;
    UnitName name;
    name.givenName = db::VariantToString(rs[0]);
    name.prefix = db::VariantToString(rs[1]);
    name.surname = db::VariantToString(rs[2]);
    name.postfix = db::VariantToString(rs[3]);
    name.sex = db::VariantToString(rs[4]);
    return name;
}

// Lists the families a unit appears in, as parent or as child. A unit that is both in one family
// gives two placements, the parent one first, since the sort is by family id and then by the
// parent flag descending.
std::vector<FamilyPlacement> ReadFamilyPlacements(db::Connection& connection, int unitId) {
    // Three indexed lookups in place of one OR across a join, which would read every family.
    db::Recordset rs = connection.Query(
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 1, NULL FROM WorkFamily F WHERE F.FatherId = ? "
        "UNION ALL "
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 1, NULL FROM WorkFamily F "
        "WHERE F.MotherId = ? AND F.FatherId IS NOT ? "
        "UNION ALL "
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 0, R.TableNumber "
        "FROM WorkFamilyRelation R JOIN WorkFamily F ON F.FamilyId = R.FamilyId WHERE R.ChildId = ? "
        "ORDER BY 1, 4 DESC",
        {unitId, unitId, unitId, unitId});
    std::vector<FamilyPlacement> placements;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        FamilyPlacement p;
        p.tableNumber = db::VariantToInt(rs[1]);
        p.subjectId = db::VariantToInt(rs[2]);
        p.asParent = db::VariantToInt(rs[3]) != 0;
        p.asChild = !p.asParent;
        p.childTable = db::VariantToInt(rs[4]);
        placements.push_back(p);
    }
    return placements;
}

RefnMatch FindUnitByRefn(db::Connection& connection, const wxString& refn) {
    // The lowest UnitId wins when several units share the number. PELLORAN is not one of SQLite's
    // built-in collations, so the connection must have it registered or the statement fails.
    db::Recordset rs = connection.Query(
        "SELECT UnitId, Sex FROM Units WHERE UserREFN = ? COLLATE PELLORAN ORDER BY UnitId LIMIT 1", {refn});
    // Returned with its default values when nothing matches.
    RefnMatch match;
    if (!rs.IsEOF()) {
        match.unitId = db::VariantToInt(rs[0]);
        match.sex = db::VariantToString(rs[1]);
    }
    return match;
}

std::optional<UnitCitation> ReadUnitCitation(db::Connection& connection, int unitId) {
    const char* const sql = "SELECT privacy, SourceId, SourceText FROM Units WHERE UnitId = ?";
    db::Recordset rs = connection.Query(sql, {unitId});
    if (rs.IsEOF())
        return std::nullopt;
    UnitCitation citation;
    citation.privacy = rs.FieldText(0);
    citation.sourceId = db::VariantToInt(rs[1]);
    citation.sourceText = rs.FieldText(2);
    return citation;
}

void ForEachReportNotice(db::Connection& connection, int unitId,
                         const std::function<void(const ReportNotice&)>& visit) {
    // A null NoticeRow fails the > 0 test just as 0 and negative rows do, and any privacy value,
    // even an empty text, keeps a notice out. NoticeId orders notices that share a row number.
    const char* const sql =
        "SELECT Tag, NoticeType, Description, fromdateprefix, FromDate, todate, Place, NoteText, "
        "MediaFilename, MediaTitle, Address, postalcode, PostOffice, Country, Givenname, Prefix, Surname, "
        "Postfix, SourceId, SourceText FROM Notices "
        "WHERE UnitId = ? AND NoticeRow > 0 AND privacy IS NULL ORDER BY NoticeRow, NoticeId";
    db::Recordset rs = connection.Query(sql, {unitId});
    // One object serves all the rows, and each row overwrites every field. A visitor that wants to
    // keep a notice must copy it, not hold the reference.
    ReportNotice n;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        int c = 0;
        // The pointers stand in the order of the SELECT list: 18 texts take columns 0 to 17, which
        // leaves c at 18 for SourceId and 19 for SourceText.
        for (wxString* text :
             {&n.tag, &n.noticeType, &n.description, &n.datePrefix, &n.fromDate, &n.toDate, &n.place,
              &n.noteText, &n.mediaFilename, &n.mediaTitle, &n.address, &n.postalCode, &n.postOffice,
              &n.country, &n.givenName, &n.prefix, &n.surname, &n.postfix})
            *text = rs.FieldText(c++);
        n.sourceId = db::VariantToInt(rs[c++]);
        n.sourceText = rs.FieldText(c);
        // The query is still stepping during this call, so the visitor should not change Notices
        // rows.
        visit(n);
    }
}

wxString ReadSourceNote(db::Connection& connection, int sourceId) {
    const char* const sql = "SELECT SourceNote FROM Sources WHERE SourceId = ?";
    return db::VariantToString(connection.QueryValue(sql, {sourceId}));
}

std::optional<wxString> ReadInflectedPlace(db::Connection& connection, const wxString& place,
                                           const wxString& rule, const wxString& language) {
    // The lowest conversionid wins among equal entries. Place and rule are compared under
    // PELLORAN, while the language uses the column's own collation.
    db::Recordset rs = connection.Query(
        "SELECT ToText FROM conversions WHERE FromText = ? COLLATE PELLORAN AND Rule = ? COLLATE PELLORAN "
        "AND Language = ? ORDER BY conversionid LIMIT 1",
        {place, rule, language});
    // No entry is answered apart from an entry whose ToText is empty, so the caller can tell the
    // two cases.
    if (rs.IsEOF())
        return std::nullopt;
    return db::VariantToString(rs[0]);
}

int ReadMaxUnitId(db::Connection& connection) {
    return db::VariantToInt(connection.QueryValue("SELECT max(UnitId) FROM Units"));
}

namespace {

std::vector<int> ReadIds(db::Connection& connection, const wxString& sql, int unitId) {
    std::vector<int> ids;
    for (db::Recordset rs = connection.Query(sql, {unitId}); !rs.IsEOF(); rs.MoveNext())
        ids.push_back(db::VariantToInt(rs[0]));
    return ids;
}

}  // namespace

std::vector<int> ReadChildIds(db::Connection& connection, int unitId) {
    // Built once, on the first call, and reused. RelationId settles equal row numbers. Units is
    // not joined, so an id comes back even if its unit has no row there.
    static const wxString sql = "SELECT UnitIdA FROM Relations WHERE UnitIdB = ? AND " + ChildRowSql() +
                                " ORDER BY RelationRowB, RelationId";
    return ReadIds(connection, sql, unitId);
}

}  // namespace family
