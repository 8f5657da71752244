/*
 * Hands each CHIL row of Relations to a callback straight from the open statement, collecting none
 * first, so visit runs while the read is still under way.
 */
#include "family/ChildRows.h"

#include "platform/db/Connection.h"

void ForEachChildRow(db::Connection& connection,
                     const std::function<void(int child, int parent, int childRow, int parentRow)>& visit) {
    for (db::Statement rows = connection.Prepare(
             "SELECT UnitIdA, UnitIdB, RelationRowA, RelationRowB FROM Relations WHERE Tag = 'CHIL'");
         rows.Step();)
        visit(static_cast<int>(rows.FieldInt(0)), static_cast<int>(rows.FieldInt(1)),
              static_cast<int>(rows.FieldInt(2)), static_cast<int>(rows.FieldInt(3)));
}
