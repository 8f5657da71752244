#include "family/RegisterCandidates.h"

#include "platform/db/Connection.h"

std::vector<RegisterCandidate> ReadRegisterCandidates(db::Connection& connection, bool withDead, int viewId) {
    wxString sql =
        "SELECT UserREFN, FirstDate, FirstTag, LastDate, Surname, Prefix, Givenname FROM Units "
        "WHERE FirstDate IS NOT NULL AND FirstDate > '1870' AND length(FirstDate) = 8";
    db::Params params;
    if (!withDead)
        sql += " AND LastDate IS NULL";
    if (viewId > 0) {
        sql += " AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
        params.push_back(viewId);
    }
    // The key last, so that namesakes come in one order every time.
    sql += " ORDER BY Surname COLLATE PELLORAN, Givenname COLLATE PELLORAN, UnitId";
    std::vector<RegisterCandidate> rows;
    for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        rows.push_back({db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToString(rs[2]),
                        db::VariantToString(rs[3]), db::VariantToString(rs[4]), db::VariantToString(rs[5]),
                        db::VariantToString(rs[6])});
    return rows;
}
