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
const char kChildren[] =
    "SELECT UnitId, Prefix, Surname, Givenname,Postfix, Sex FROM Units as U INNER JOIN Relations as R ON "
    "U.UnitId = R.UnitIdA WHERE R.Tag = 'CHIL' and R.Description is null and R.UnitIdB=? ORDER BY "
    "R.RelationRowB";

std::vector<UnitName> ReadNames(db::Connection& connection, const char* sql, int unitId) {
    std::vector<UnitName> names;
    for (db::Recordset rs = connection.Query(sql, {unitId}); !rs.IsEOF(); rs.MoveNext()) {
        UnitName name;
        name.unitId = rs[0].AsInt();
        name.prefix = rs[1].AsString();
        name.surname = rs[2].AsString();
        name.givenName = rs[3].AsString();
        name.postfix = rs[4].AsString();
        name.sex = rs[5].AsString();
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

RelativeReads::RelativeReads(db::Connection& connection) : m_connection(connection) {}

std::vector<UnitName> RelativeReads::Spouses(int unitId, bool asHusband) {
    return ReadNames(m_connection, asHusband ? kWives : kHusbands, unitId);
}

std::vector<UnitName> RelativeReads::OwnChildren(int unitId) {
    return ReadNames(m_connection, kChildren, unitId);
}
