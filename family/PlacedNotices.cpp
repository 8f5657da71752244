#include "family/PlacedNotices.h"

#include "platform/db/Connection.h"

namespace {

// A blank first character is tested with substr, not with like(), which folds case in a function call per
// row and would dominate the scan of a large database.
const char kPlaced[] = "Place IS NOT NULL AND substr(Place, 1, 1) <> ' '";

wxString InSet(int viewId) {
    return viewId > 0
               ? wxString::Format(" AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d)", viewId)
               : wxString();
}

}  // namespace

// Nearly every notice takes part in these counts. Reached through the tag index, each would be a random read
// of the table, which on a large database is many times slower than reading the table once in order: the
// unary plus keeps the tag and the unit from choosing an index without changing the tag's collation, and the
// persons are a set made once from Units instead of a lookup per notice.
std::vector<PlacedNotices::TagCount> PlacedNotices::CountByTag(int viewId) {
    const wxString sql = wxString(
                             "SELECT +Tag, count(*) FROM Notices WHERE +UnitId IN (SELECT UnitId FROM Units "
                             "WHERE Tag = 'INDI') AND ") +
                         kPlaced + InSet(viewId) + " GROUP BY +Tag ORDER BY +Tag";
    std::vector<TagCount> rows;
    for (db::Recordset r = m_c.Query(sql); !r.IsEOF(); r.MoveNext())
        rows.push_back({db::VariantToString(r[0]), db::VariantToInt(r[1])});
    return rows;
}

std::vector<PlacedNotices::PlaceCount> PlacedNotices::CountByPlace(const std::vector<wxString>& tags,
                                                                   int viewId) {
    std::vector<PlaceCount> rows;
    if (tags.empty())
        return rows;
    wxString marks;
    db::Params params;
    for (const wxString& tag : tags) {
        marks += marks.empty() ? "?" : ",?";
        params.emplace_back(tag);
    }
    const wxString sql = wxString("SELECT Place, +Tag, count(*) FROM Notices WHERE ") + kPlaced +
                         " AND +Tag IN (" + marks + ")" + InSet(viewId) +
                         " GROUP BY Place, +Tag ORDER BY Place, +Tag";
    for (db::Recordset r = m_c.Query(sql, params); !r.IsEOF(); r.MoveNext())
        rows.push_back({db::VariantToString(r[0]), db::VariantToString(r[1]), db::VariantToInt(r[2])});
    return rows;
}
