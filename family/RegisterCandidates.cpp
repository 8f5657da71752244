#include "family/RegisterCandidates.h"

#include <algorithm>

#include "family/CollatedRanks.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

namespace {

// The units are found through the index of their first dates, which lists them in no order of the file: in
// SQLite's default page cache of a few megabytes every unit would be read from the file again.
constexpr int kReadCacheKiB = 64 * 1024;

}  // namespace

std::vector<RegisterCandidate> ReadRegisterCandidates(db::Connection& connection, bool withDead, int viewId) {
    wxString sql =
        "SELECT UserREFN, FirstDate, FirstTag, LastDate, Surname, Prefix, Givenname, UnitId FROM Units "
        "WHERE FirstDate IS NOT NULL AND FirstDate > '1870' AND length(FirstDate) = 8";
    db::Params params;
    if (!withDead)
        sql += " AND LastDate IS NULL";
    if (viewId > 0) {
        sql += " AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
        params.push_back(viewId);
    }
    const db::ScopedPageCache cache(connection, kReadCacheKiB);
    // Sorted here by the names' places, the key last, so that namesakes come in one order every time.
    const CollatedRanks surnames(connection, "Surname"), givennames(connection, "Givenname");
    struct Row {
        long long surname, givenname, unit;
        RegisterCandidate candidate;
    };
    std::vector<Row> rows;
    for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        rows.push_back({surnames.Of(rs[4]),
                        givennames.Of(rs[6]),
                        rs[7].AsInt64(),
                        {db::VariantToString(rs[0]), db::VariantToString(rs[1]), db::VariantToString(rs[2]),
                         db::VariantToString(rs[3]), db::VariantToString(rs[4]), db::VariantToString(rs[5]),
                         db::VariantToString(rs[6])}});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.surname != b.surname)
            return a.surname < b.surname;
        if (a.givenname != b.givenname)
            return a.givenname < b.givenname;
        return a.unit < b.unit;
    });
    std::vector<RegisterCandidate> candidates;
    candidates.reserve(rows.size());
    for (Row& row : rows)
        candidates.push_back(std::move(row.candidate));
    return candidates;
}
