/*
 * Has the database rank a column's distinct texts once and keeps each text with its rank in a hash
 * map, so later lookups need no collation.
 */
#include "family/CollatedRanks.h"

#include "platform/db/Connection.h"

CollatedRanks::CollatedRanks(db::Connection& connection, const char* unitColumn) {
    // dense_rank's peers are the rows its ORDER BY holds equal, with the collation named there.
    const wxString sql = wxString::Format(
        "SELECT %s, dense_rank() OVER (ORDER BY %s COLLATE PELLORAN) FROM (SELECT DISTINCT %s FROM Units "
        "WHERE "
        "%s IS NOT NULL)",
        unitColumn, unitColumn, unitColumn, unitColumn);
    for (db::Recordset rs = connection.Query(sql); !rs.IsEOF(); rs.MoveNext())
        m_ranks.emplace(rs.FieldText(0), rs[1].AsInt64());
}

long long CollatedRanks::Of(const db::Value& value) const {
    if (value.IsNull())
        return 0;
    // Found by exact text: one that was not in the column when the ranks were read answers 0, like
    // null.
    const auto found = m_ranks.find(value.AsString());
    return found == m_ranks.end() ? 0 : found->second;
}
