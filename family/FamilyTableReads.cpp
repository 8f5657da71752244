/*
 * Reads the numbered families (WorkFamily and WorkFamilyRelation) and the units, relations and
 * notices around them. Small answers come back as a value or a vector, longer walks hand each row
 * to a visitor while the recordset is still open, and the last three methods return cursors over a
 * whole table. Where a person may stand on either side of a family, the lookup is split into
 * branches of a union, one per column, so that an index can serve each. Columns are taken by
 * position: a SELECT and the code that reads it must change together.
 */
#include "family/FamilyTableReads.h"

#include "family/RelationTags.h"
#include "family/XmlFamily.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace {

// The ids as a list for IN: only numbers the caller read itself, never text from outside.
// Appended in place: a table of a couple married thousands of times lists as many ids, and a list formatted
// anew for each id copies all that came before.
wxString IdList(const std::vector<int>& ids) {
    // Ids 3, 7 and 12 give "3,7,12". No ids give an empty list, so the callers return before
    // building their query.
    wxString list;
    for (int id : ids) {
        if (!list.empty())
            list += ',';
        list << id;
    }
    return list;
}

// Made wxStrings once: a report runs the descendant reads for every table, and a string made from a narrow
// literal at each call goes through the C library's locale.
wxString Sql(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// Takes the first row alone, and expects subject, father, mother and sex in that order from both
// callers' SELECTs.
std::optional<WorkFamilySubject> ReadSubject(db::Recordset rs) {
    if (rs.IsEOF())
        return std::nullopt;
    return WorkFamilySubject{rs[0].AsInt(), rs[1].AsInt(), rs[2].AsInt(), rs[3].AsString()};
}

}  // namespace

FamilyTableReads::FamilyTableReads(db::Connection& connection) : m_connection(connection) {}

std::optional<WorkFamilySubject> FamilyTableReads::WorkFamilyOfTable(int tableNumber) {
    // The LEFT JOIN keeps a family whose subject has no unit row; only its sex is then null.
    return ReadSubject(
        m_connection.Query("SELECT F.SubjectId, F.FatherId, F.MotherId, U.Sex FROM WorkFamily AS F "
                           "LEFT JOIN Units AS U ON U.UnitId = F.SubjectId WHERE F.TableNumber=?",
                           {tableNumber}));
}

std::optional<WorkFamilySubject> FamilyTableReads::WorkFamilyOfSubject(int subjectId) {
    return ReadSubject(
        m_connection.Query("SELECT F.SubjectId, F.FatherId, F.MotherId, U.Sex FROM WorkFamily AS F "
                           "LEFT JOIN Units AS U ON U.UnitId = F.SubjectId WHERE F.SubjectId=?",
                           {subjectId}));
}

std::vector<WorkFamilyRow> FamilyTableReads::WorkFamilyRows(int personId, size_t limit) {
    // Two indexed lookups (as husband; as wife and not husband) in place of an OR across the join.
    const auto isGroup = [](const char* column) {
        // Yields 1 when the unit in the given column exists and is not a person, a null verdict
        // counting as not a person. A missing spouse finds no unit and yields 0.
        return wxString::Format("EXISTS (SELECT 1 FROM Units AS S WHERE S.UnitId = F.%s AND NOT coalesce(",
                                column) +
               family::PersonUnitSql("S") + ", 0))";
    };
    // The constant 1 or 0 in column 11 tells which side the person was found on, and columns 9, 10
    // and 14 are taken to suit that side. IS NOT also holds for a null father, where <> would give
    // null and lose the family. The ORDER BY covers both branches by position: the child's order
    // under this person, then family, then relation. SQLite sorts nulls first, so families without
    // children lead.
    static const wxString sql =
        Sql("SELECT F.FatherId, F.MotherId, F.TableNumber, F.SubjectId, F.Generation, R.ChildId, R.ChildSex, "
            "R.TableNumber, F.HusbandRow, R.FatherRow, 1, F.FamilyId, R.FamilyRelationId, ") +
        isGroup("MotherId") +
        Sql(" FROM WorkFamily AS F LEFT JOIN WorkFamilyRelation AS R ON F.FamilyId = R.FamilyId WHERE "
            "F.FatherId = ?1 "
            "UNION ALL "
            "SELECT F.FatherId, F.MotherId, F.TableNumber, F.SubjectId, F.Generation, R.ChildId, R.ChildSex, "
            "R.TableNumber, F.WifeRow, R.MotherRow, 0, F.FamilyId, R.FamilyRelationId, ") +
        isGroup("FatherId") +
        Sql(" FROM WorkFamily AS F LEFT JOIN WorkFamilyRelation AS R ON F.FamilyId = R.FamilyId "
            "WHERE F.MotherId = ?1 AND F.FatherId IS NOT ?1 "
            "ORDER BY 10, 12, 13");
    std::vector<WorkFamilyRow> rows;
    // The limit stops the reading rather than the query, so it keeps the first rows of the sorted
    // result; a limit of 0 gives none.
    for (db::Recordset rs = m_connection.Query(sql, {personId}); !rs.IsEOF() && rows.size() < limit;
         rs.MoveNext()) {
        WorkFamilyRow r;
        r.fatherId = rs[0].AsInt();
        r.motherId = rs[1].AsInt();
        r.familyTable = rs[2].AsInt();
        r.subjectId = rs[3].AsInt();
        r.generation = rs[4].AsInt();
        r.childId = rs[5].AsInt();
        r.childSex = rs[6].AsString();
        r.childTable = rs[7].AsInt();
        r.row1 = rs[8].AsInt();
        r.row2 = rs[9].AsInt();
        r.husband = rs[10].AsInt() != 0;
        r.familyId = rs[11].AsInt64();
        // Column 12, the relation's id, is selected for the sort alone and is skipped here.
        r.spouseIsGroup = rs[13].AsInt() != 0;
        rows.push_back(std::move(r));
    }
    return rows;
}

bool FamilyTableReads::HasNumberedFamily(int personId) {
    // The two tables are joined without a condition between them, so a row comes back only if the
    // person is the subject of some family and a WorkFamilyDate is set as well. Either one missing
    // gives false.
    return !m_connection
                .Query(
                    "SELECT workfamily.TableNumber, VemoVariables.WorkFamilyDate FROM workfamily, "
                    "VemoVariables "
                    "WHERE workfamily.SubjectId=? AND VemoVariables.WorkFamilyDate Is Not Null",
                    {personId})
                .IsEOF();
}

int FamilyTableReads::SubjectOfTable(int table) {
    // When several families carry the same table number, the one with the lowest FamilyId that has
    // a subject decides.
    static const wxString sql =
        Sql("SELECT SubjectId FROM WorkFamily WHERE TableNumber = ? AND SubjectId IS NOT NULL "
            "ORDER BY FamilyId LIMIT 1");
    db::Recordset rs = m_connection.Query(sql, {table});
    // 0 stands for no such table.
    return rs.IsEOF() ? 0 : db::VariantToInt(rs[0]);
}

void FamilyTableReads::ForEachFamilyRow(int unitId, const std::function<void(const XmlFamily&)>& visit) {
    // Two indexed lookups (as father; as mother and not father) in place of an OR across the join.
    static const wxString rows =
        Sql("SELECT f.FamilyId, f.FatherId, f.MotherId, f.HusbandRow, f.WifeRow, f.TableNumber, f.SubjectId, "
            "f.Generation, r.ChildId, r.ChildSex, r.FatherRow, r.MotherRow, r.TableNumber, r.Description, "
            "r.FamilyRelationId FROM WorkFamily AS f LEFT JOIN WorkFamilyRelation AS r ON f.FamilyId = "
            "r.FamilyId ");
    // Position 1 is the family and 15 the relation, so the rows of one family reach the visitor
    // together. A family with three children is visited three times with the same couple; one
    // without children is visited once, with a ChildId of 0.
    static const wxString sql = rows + Sql("WHERE f.FatherId = ?1 UNION ALL ") + rows +
                                Sql("WHERE f.MotherId = ?1 AND f.FatherId IS NOT ?1 ORDER BY 1, 15");
    for (db::Recordset rs = m_connection.Query(sql, {unitId}); !rs.IsEOF(); rs.MoveNext()) {
        XmlFamily row;
        row.FamilyId = db::VariantToInt(rs[0]);
        row.FatherId = db::VariantToInt(rs[1]);
        row.MotherId = db::VariantToInt(rs[2]);
        row.HusbandRow = db::VariantToInt(rs[3]);
        row.WifeRow = db::VariantToInt(rs[4]);
        row.TableNumber = db::VariantToInt(rs[5]);
        row.SubjectId = db::VariantToInt(rs[6]);
        row.Generation = db::VariantToInt(rs[7]);
        row.ChildId = db::VariantToInt(rs[8]);
        row.ChildSex = db::VariantToString(rs[9]);
        row.FatherRow = db::VariantToInt(rs[10]);
        row.MotherRow = db::VariantToInt(rs[11]);
        row.ChildTableNumber = db::VariantToInt(rs[12]);
        row.Description = db::VariantToString(rs[13]);
        visit(row);
    }
}

// Visits the families in which either person stands on either side, by FamilyId, and not just the
// couple's own. For 5 and 9 that takes in 5 with 9, 5 with another spouse, and 9 entered as the
// father.
void FamilyTableReads::ForEachParentFamily(int fatherId, int motherId,
                                           const std::function<void(const ParentFamily&)>& visit) {
    if (fatherId <= 0 && motherId <= 0)
        return;
    // Indexed lookups: an OR of the two columns would read every family. A family of both parents comes
    // once (UNION).
    static const wxString columns = Sql(
        "SELECT FamilyId, TableNumber, FatherId, MotherId, SubjectId, HusbandRow, WifeRow FROM WorkFamily ");
    // UNION drops rows that are equal in all columns; FamilyId among them keeps two different
    // families of one couple apart.
    static const wxString sql = columns + Sql("WHERE FatherId IN (?1, ?2) UNION ") + columns +
                                Sql("WHERE MotherId IN (?1, ?2) ORDER BY 1");
    // A parent not asked for matches no row: ids are above 0.
    const int father = fatherId > 0 ? fatherId : -1;
    // With father 5 and mother 0 the list becomes (5, -1), and the same statement serves one
    // parent or two.
    const int mother = motherId > 0 ? motherId : -1;
    for (db::Recordset rs = m_connection.Query(sql, {father, mother}); !rs.IsEOF(); rs.MoveNext()) {
        ParentFamily row;
        // Starts at column 1: FamilyId is there for the sort and for telling families apart.
        row.tableNumber = db::VariantToInt(rs[1]);
        row.fatherId = db::VariantToInt(rs[2]);
        row.motherId = db::VariantToInt(rs[3]);
        row.subjectId = db::VariantToInt(rs[4]);
        row.husbandRow = db::VariantToInt(rs[5]);
        row.wifeRow = db::VariantToInt(rs[6]);
        visit(row);
    }
}

// Calls the visitor once per joined row and not once per table: a family with three children
// reports its table three times, so a caller that wants each table once must drop the repeats. A
// family whose TableNumber is null is left out, because a comparison with null is never true.
void FamilyTableReads::ForEachOtherTable(int unitId, int exclude,
                                         const std::function<void(int table)>& visit) {
    // Three indexed lookups (as father; as mother and not father; as child and neither) in place of one OR
    // across the join, which would read every family on each call.
    static const wxString sql =
        Sql("SELECT f.TableNumber, f.FamilyId, r.FamilyRelationId "
            "FROM WorkFamily AS f LEFT JOIN WorkFamilyRelation AS r ON f.FamilyId = r.FamilyId "
            "WHERE f.FatherId = ? AND f.TableNumber <> ? "
            "UNION ALL "
            "SELECT f.TableNumber, f.FamilyId, r.FamilyRelationId "
            "FROM WorkFamily AS f LEFT JOIN WorkFamilyRelation AS r ON f.FamilyId = r.FamilyId "
            "WHERE f.MotherId = ? AND f.FatherId IS NOT ? AND f.TableNumber <> ? "
            "UNION ALL "
            "SELECT f.TableNumber, f.FamilyId, r.FamilyRelationId "
            "FROM WorkFamilyRelation AS r JOIN WorkFamily AS f ON f.FamilyId = r.FamilyId "
            "WHERE r.ChildId = ? AND f.FatherId IS NOT ? AND f.MotherId IS NOT ? AND f.TableNumber <> ? "
            "ORDER BY 2, 3");
    // The nine values fill the placeholders from left to right: for unit 5 and excluded table 2
    // the branches take 5, 2, then 5, 5, 2, then 5, 5, 5, 2. A change to a branch must be matched
    // here.
    for (db::Recordset rs = m_connection.Query(
             sql, {unitId, exclude, unitId, unitId, exclude, unitId, unitId, unitId, exclude});
         !rs.IsEOF(); rs.MoveNext())
        visit(db::VariantToInt(rs[0]));
}

// A marriage between two of the listed persons comes once, since both sides are tested on the same
// row. The rows have no set order, so a caller that needs one must sort them.
std::vector<MarriageRows> FamilyTableReads::MarriagesOfAny(const std::vector<int>& personIds, size_t limit) {
    std::vector<MarriageRows> marriages;
    if (personIds.empty())
        return marriages;
    // The list goes into the text because the number of ids varies from call to call; it is used
    // twice, once for each side.
    const wxString list = IdList(personIds);
    for (db::Recordset rs =
             m_connection.Query("SELECT UnitIdA, UnitIdB, RelationRowA, RelationRowB FROM Relations WHERE " +
                                family::MarriageRowSql() +
                                wxString::Format(" AND ( UnitIdA In (%s) OR UnitIdB In (%s)) ", list, list));
         !rs.IsEOF() && marriages.size() < limit; rs.MoveNext())
        marriages.push_back({rs[0].AsInt(), rs[1].AsInt(), rs[2].AsInt(), rs[3].AsInt()});
    return marriages;
}

// Pairs each child of the person with each relation that has the child on side A and a person on
// side B. Child 8 with parents 3 and 4, asked for with 3, gives (8, 3) and (8, 4). The second
// relation may have any tag, so a son's marriages come too, and its tag is returned to tell them
// apart.
std::vector<ChildRelation> FamilyTableReads::ChildrenWithParents(int personId) {
    std::vector<ChildRelation> rows;
    // The EXISTS belongs to the join condition: moved to the WHERE it would drop a child with no
    // such relation, who now stays with a null other side.
    for (db::Recordset rs =
             m_connection.Query("Select a.unitida as ida,a.tag as taga, b.unitidb as idb, b.tag as tagb "
                                "FROM relations AS a LEFT JOIN Relations AS b ON a.UnitIdA = b.UnitIdA "
                                "AND EXISTS (SELECT 1 FROM Units AS p WHERE p.UnitId = b.UnitIdB AND " +
                                    family::PersonUnitSql("p") + ") where a.unitidb = ? and (" +
                                    family::ChildRowSql("a") + ") order by a.relationrowb",
                                {personId});
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back(ChildRelation{rs[0].AsInt(), rs[2].AsInt(), rs[3].AsString()});
    return rows;
}

// Gives one row per notice, with the person's own columns repeated on each. A person without
// notices still gets one row, its notice columns null, while an id that is not a person's gets
// none. The order keeps a person's rows together, so a reader can start a new person when unitId
// changes.
std::vector<PersonNoticeRow> FamilyTableReads::PersonNotices(const std::vector<int>& unitIds) {
    std::vector<PersonNoticeRow> rows;
    if (unitIds.empty())
        return rows;
    for (db::Recordset rs = m_connection.Query(wxString::Format(
             "select U.unitid,U.givenname,U.prefix,U.surname,U.postfix,U.groupId,N.tag,N.FromDate,N.Place,"
             "N.Description,N.mediafilename from units as U LEFT JOIN Notices as N ON U.UnitId = N.UnitId "
             "where " +
                 family::PersonUnitSql("U") + " and U.unitid in (%s) order by U.UnitId,N.NoticeRow",
             IdList(unitIds)));
         !rs.IsEOF(); rs.MoveNext()) {
        PersonNoticeRow row;
        row.unitId = rs[0].AsInt();
        row.givenName = rs[1].AsString();
        row.prefix = rs[2].AsString();
        row.surname = rs[3].AsString();
        row.postfix = rs[4].AsString();
        row.groupId = rs[5].AsInt();
        row.tag = rs[6].AsString();
        row.fromDate = rs[7].AsString();
        row.place = rs[8].AsString();
        row.description = rs[9].AsString();
        row.mediaFilename = rs[10].AsString();
        rows.push_back(std::move(row));
    }
    return rows;
}

WorkFamilyCouple WorkFamilyCouple::FromRow(const db::Statement& row) {
    // Braced initialisation refuses a narrowing conversion, hence the casts to int; the family's
    // id is passed on uncast.
    return {row.FieldInt(0), static_cast<int>(row.FieldInt(1)), static_cast<int>(row.FieldInt(2)),
            static_cast<int>(row.FieldInt(3)), static_cast<int>(row.FieldInt(4))};
}

WorkFamilyChild WorkFamilyChild::FromRow(const db::Statement& row) {
    // Column 2 is the description, or the NULL that Children selects in its place.
    return {row.FieldInt(0), static_cast<int>(row.FieldInt(1)), row.FieldText(2)};
}

// FromRow below takes these two by position.
const char WorkFamilyTable::kColumns[] = "SubjectId, TableNumber";

WorkFamilyTable WorkFamilyTable::FromRow(const db::Statement& row) {
    return {static_cast<int>(row.FieldInt(0)), static_cast<int>(row.FieldInt(1))};
}

// Ordered by FamilyId like Children, so that a reader can step through the two cursors side by
// side and match children to couples without a lookup.
RecordCursor<WorkFamilyCouple> FamilyTableReads::Couples() {
    return RecordCursor<WorkFamilyCouple>(m_connection.Prepare(
        "SELECT FamilyId, FatherId, MotherId, HusbandRow, WifeRow FROM WorkFamily ORDER BY FamilyId"));
}

RecordCursor<WorkFamilyChild> FamilyTableReads::Children() {
    // The table may lack the Description column, and naming it would then fail the statement. NULL
    // selected in its place keeps three columns for FromRow.
    const bool pedigrees = m_connection.ColumnExists("WorkFamilyRelation", "Description");
    return RecordCursor<WorkFamilyChild>(
        m_connection.Prepare(wxString("SELECT FamilyId, ChildId, ") + (pedigrees ? "Description" : "NULL") +
                             " FROM WorkFamilyRelation ORDER BY FamilyId, FatherRow, MotherRow, rowid"));
}

RecordCursor<WorkFamilyTable> FamilyTableReads::TableSubjects() {
    // No order is asked for: a reader must not count on subjects or table numbers ascending.
    return RecordCursor<WorkFamilyTable>(
        m_connection.Prepare(wxString("SELECT ") + WorkFamilyTable::kColumns + " FROM WorkFamily"));
}
