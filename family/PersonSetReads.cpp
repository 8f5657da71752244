#include "family/PersonSetReads.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace {

wxArrayString FirstColumn(db::Recordset rs) {
    wxArrayString texts;
    for (; !rs.IsEOF(); rs.MoveNext())
        texts.Add(rs[0].AsString());
    return texts;
}

}  // namespace

wxArrayString PersonSetsOf(db::Connection& connection, int unitId) {
    return FirstColumn(connection.Query(
        "SELECT V.Description FROM Views AS V INNER JOIN ViewUnits AS U ON V.ViewId = U.ViewId "
        "WHERE U.UnitId = ? ORDER BY V.ViewId",
        {unitId}));
}

wxArrayString PersonSetNames(db::Connection& connection) {
    return FirstColumn(
        connection.Query("select description from views order by description COLLATE PELLORAN"));
}
