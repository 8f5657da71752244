/*
 * Joins the unit's member rows to Views, so a set that holds the unit twice gives its name twice,
 * and member rows without a Views row give none.
 */
#include "family/PersonSetReads.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

wxArrayString PersonSetsOf(db::Connection& connection, int unitId) {
    wxArrayString names;
    for (db::Recordset rs = connection.Query(
             "SELECT V.Description FROM Views AS V INNER JOIN ViewUnits AS U ON V.ViewId = U.ViewId "
             "WHERE U.UnitId = ? ORDER BY V.ViewId",
             {unitId});
         !rs.IsEOF(); rs.MoveNext())
        names.Add(rs[0].AsString());
    return names;
}
