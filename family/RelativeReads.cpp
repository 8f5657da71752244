/*
 * Reads the spouses or children of one unit by running one of three fixed SELECT statements
 * through a shared row reader. The public methods only choose the statement, and the bound unit id
 * and the sort column belong to the same side of the relation.
 */
#include "family/RelativeReads.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace {

const char kWives[] =
    "SELECT U.UnitId, U.Prefix, U.Surname, U.Givenname,U.Postfix, U.Sex FROM Units as U INNER JOIN "
    "Relations as R ON U.UnitId = R.UnitIdB WHERE R.Tag = 'MARR' and R.UnitIdA=? ORDER BY R.RelationRowA";
const char kHusbands[] =
    "SELECT U.UnitId, U.Prefix, U.Surname, U.Givenname,U.Postfix, U.Sex FROM Units as U INNER JOIN "
    "Relations as R ON U.UnitId = R.UnitIdA WHERE R.Tag = 'MARR' and R.UnitIdB=? ORDER BY R.RelationRowB";
// The null test on Description leaves adopted children out. The inner join also drops a relation
// whose child has no Units row.
const char kChildren[] =
    "SELECT UnitId, Prefix, Surname, Givenname,Postfix, Sex FROM Units as U INNER JOIN Relations as R ON "
    "U.UnitId = R.UnitIdA WHERE R.Tag = 'CHIL' and R.Description is null and R.UnitIdB=? ORDER BY "
    "R.RelationRowB";

std::vector<Relative> ReadRelatives(db::Connection& connection, const char* sql, int unitId) {
    std::vector<Relative> relatives;
    for (db::Recordset rs = connection.Query(sql, {unitId}); !rs.IsEOF(); rs.MoveNext()) {
        // Columns are read by position, so the three statements must keep the same order: id,
        // prefix, surname, given name, postfix, sex.
        Relative relative;
        relative.unitId = rs[0].AsInt();
        relative.name.prefix = rs[1].AsString();
        relative.name.surname = rs[2].AsString();
        relative.name.givenName = rs[3].AsString();
        relative.name.postfix = rs[4].AsString();
        relative.name.sex = rs[5].AsString();
        relatives.push_back(std::move(relative));
    }
    return relatives;
}

}  // namespace

RelativeReads::RelativeReads(db::Connection& connection) : m_connection(connection) {}

std::vector<Relative> RelativeReads::Spouses(int unitId, bool asHusband) {
    return ReadRelatives(m_connection, asHusband ? kWives : kHusbands, unitId);
}

std::vector<Relative> RelativeReads::OwnChildren(int unitId) {
    return ReadRelatives(m_connection, kChildren, unitId);
}
