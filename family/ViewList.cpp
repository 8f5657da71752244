/*
 * Copies the views into a list in the order the query gives them, leaving the sorting to the
 * connection's collation and the ids.
 */
#include "family/ViewList.h"

#include "platform/db/Connection.h"

std::vector<ViewListEntry> ReadViewList(db::Connection& connection) {
    std::vector<ViewListEntry> views;
    for (db::Recordset rs = connection.Query(
             "SELECT ViewId, Description FROM Views ORDER BY Description COLLATE PELLORAN, ViewId");
         !rs.IsEOF(); rs.MoveNext())
        views.push_back({db::VariantToInt(rs[0]), db::VariantToString(rs[1])});
    return views;
}
