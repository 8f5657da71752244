#include "family/PlacedNotices.h"

#include "platform/db/Connection.h"

namespace {

// A blank first character is tested with substr, not with like(), which folds case in a function call per
// row and would dominate the scan of a large database.
const char kPlaced[] = "place IS NOT NULL AND substr(place, 1, 1) <> ' '";

wxString InSet(const char* unitColumn, int viewId) {
    return viewId > 0 ? wxString::Format(" AND %s IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d)",
                                         unitColumn, viewId)
                      : wxString();
}

}  // namespace

std::vector<PlacedNotices::TagCount> PlacedNotices::CountByTag(int viewId) {
    const wxString sql = wxString(
                             "SELECT n.Tag, count(*) FROM Notices AS n, Units AS u WHERE n.UnitId = u.UnitId "
                             "AND u.Tag = 'INDI' AND n.") +
                         kPlaced + InSet("n.UnitId", viewId) + " GROUP BY n.Tag ORDER BY n.Tag";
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
    const wxString sql = wxString("SELECT Place, Tag, count(*) FROM Notices WHERE ") + kPlaced +
                         " AND Tag IN (" + marks + ")" + InSet("UnitId", viewId) +
                         " GROUP BY Place, Tag ORDER BY Place, Tag";
    for (db::Recordset r = m_c.Query(sql, params); !r.IsEOF(); r.MoveNext())
        rows.push_back({db::VariantToString(r[0]), db::VariantToString(r[1]), db::VariantToInt(r[2])});
    return rows;
}
