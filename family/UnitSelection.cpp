/*
 * Collects unit ids in ascending order from Units, testing them against ViewUnits when a view is
 * given, so that a view entry whose unit has no row yields no id.
 */
#include "family/UnitSelection.h"

#include "platform/db/Connection.h"

std::vector<int> ReadUnitIds(db::Connection& connection, int viewId) {
    std::vector<int> ids;
    db::Recordset rs = viewId > 0 ? connection.Query(
                                        "SELECT UnitId FROM Units WHERE UnitId IN "
                                        "(SELECT UnitId FROM ViewUnits WHERE ViewId = ?) ORDER BY UnitId",
                                        {viewId})
                                  : connection.Query("SELECT UnitId FROM Units ORDER BY UnitId");
    for (; !rs.IsEOF(); rs.MoveNext())
        ids.push_back(db::VariantToInt(rs[0]));
    return ids;
}
