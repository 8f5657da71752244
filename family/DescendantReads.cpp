#include "family/DescendantReads.h"

#include "core/Utilities.h"
#include "platform/db/Connection.h"

namespace family {

namespace {

// Made wxStrings once: a report runs these for every table, and a string made from a narrow literal at each
// call goes through the C library's locale.
wxString Sql(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

}  // namespace

TableSubject ReadTableSubject(db::Connection& connection, int table) {
    static const wxString sql =
        Sql("SELECT SubjectId, FatherId FROM WorkFamily WHERE TableNumber = ? AND SubjectId IS NOT NULL "
            "ORDER BY FamilyId LIMIT 1");
    TableSubject subject;
    db::Recordset rs = connection.Query(sql, {table});
    if (!rs.IsEOF()) {
        subject.subjectId = VariantToInt(rs[0]);
        subject.fatherId = VariantToInt(rs[1]);
    }
    return subject;
}

void ForEachFamilyRow(db::Connection& connection, int unitId, bool asFather,
                      const std::function<void(const XmlFamily&)>& visit) {
    static const wxString rows =
        Sql("SELECT f.FamilyId, f.FatherId, f.MotherId, f.HusbandRow, f.WifeRow, f.TableNumber, f.SubjectId, "
            "f.Generation, r.ChildId, r.ChildSex, r.FatherRow, r.MotherRow, r.TableNumber, r.Description "
            "FROM WorkFamily AS f LEFT JOIN WorkFamilyRelation AS r ON f.FamilyId = r.FamilyId ");
    static const wxString order = Sql(" = ? ORDER BY f.FamilyId, r.FamilyRelationId");
    static const wxString byFather = rows + Sql("WHERE f.FatherId") + order;
    static const wxString byMother = rows + Sql("WHERE f.MotherId") + order;
    for (db::Recordset rs = connection.Query(asFather ? byFather : byMother, {unitId}); !rs.IsEOF();
         rs.MoveNext()) {
        XmlFamily row;
        row.FamilyId = VariantToInt(rs[0]);
        row.FatherId = VariantToInt(rs[1]);
        row.MotherId = VariantToInt(rs[2]);
        row.HusbandRow = VariantToInt(rs[3]);
        row.WifeRow = VariantToInt(rs[4]);
        row.TableNumber = VariantToInt(rs[5]);
        row.SubjectId = VariantToInt(rs[6]);
        row.Generation = VariantToInt(rs[7]);
        row.ChildId = VariantToInt(rs[8]);
        row.ChildSex = VariantToString(rs[9]);
        row.FatherRow = VariantToInt(rs[10]);
        row.MotherRow = VariantToInt(rs[11]);
        row.ChildTableNumber = VariantToInt(rs[12]);
        row.Description = VariantToString(rs[13]);
        visit(row);
    }
}

void ForEachParentFamily(db::Connection& connection, int fatherId, int motherId,
                         const std::function<void(const ParentFamily&)>& visit) {
    if (fatherId <= 0 && motherId <= 0)
        return;
    // Two indexed lookups: an OR of the two columns would read every family. A family of both parents
    // comes once.
    static const wxString sql = Sql(
        "SELECT FamilyId, TableNumber, FatherId, MotherId, SubjectId, HusbandRow, WifeRow FROM WorkFamily "
        "WHERE FatherId = ? "
        "UNION ALL "
        "SELECT FamilyId, TableNumber, FatherId, MotherId, SubjectId, HusbandRow, WifeRow FROM WorkFamily "
        "WHERE MotherId = ? AND FatherId IS NOT ? "
        "ORDER BY 1");
    // A parent not asked for matches no row: ids are above 0.
    const int father = fatherId > 0 ? fatherId : -1;
    const int mother = motherId > 0 ? motherId : -1;
    for (db::Recordset rs = connection.Query(sql, {father, mother, father}); !rs.IsEOF(); rs.MoveNext()) {
        ParentFamily row;
        row.tableNumber = VariantToInt(rs[1]);
        row.fatherId = VariantToInt(rs[2]);
        row.motherId = VariantToInt(rs[3]);
        row.subjectId = VariantToInt(rs[4]);
        row.husbandRow = VariantToInt(rs[5]);
        row.wifeRow = VariantToInt(rs[6]);
        visit(row);
    }
}

void ForEachOtherTable(db::Connection& connection, int unitId, int exclude,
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
    for (db::Recordset rs = connection.Query(
             sql, {unitId, exclude, unitId, unitId, exclude, unitId, unitId, unitId, exclude});
         !rs.IsEOF(); rs.MoveNext())
        visit(VariantToInt(rs[0]));
}

}  // namespace family
