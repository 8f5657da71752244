#include "family/RefnIds.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "family/JoinedTransaction.h"
#include "platform/db/Connection.h"

namespace {

const char kWithoutId[] = "SELECT UnitId FROM Units WHERE UserREFN IS NULL";
const char kInView[] = " AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
// Names in the program's collation, as the lists show them; a unit without a birth date comes first.
const char kByName[] = " ORDER BY Surname COLLATE PELLORAN, Givenname COLLATE PELLORAN, FirstDate, UnitId";
const char kByBirth[] = " ORDER BY FirstDate, Surname COLLATE PELLORAN, Givenname COLLATE PELLORAN, UnitId";
const char kByUnitId[] = " ORDER BY UnitId";

// The column's NOCASE folds ASCII letters only.
std::string Folded(const wxString& id) {
    std::string text = id.utf8_string();
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

wxString RefnText(const RefnNumbering& numbering, long long number) {
    wxString digits = wxString::Format("%lld", number);
    // Anything wider than the column is refused anyway; the cap keeps a mistyped count from filling memory.
    const size_t width = static_cast<size_t>(std::min<long long>(std::max(numbering.digits, 0), 1000));
    if (digits.length() < width)
        digits.Prepend(wxString('0', width - digits.length()));
    const bool withPrefix = numbering.digits >= 3 && numbering.digits <= 9;
    return withPrefix ? numbering.prefix + digits : digits;
}

RefnResult CreateRefnIds(db::Connection& connection, const RefnNumbering& numbering) {
    wxString sql = kWithoutId;
    db::Params params;
    if (numbering.viewId > 0) {
        sql += kInView;
        params.push_back(numbering.viewId);
    }
    sql += numbering.method == RefnNumbering::ByName    ? kByName
           : numbering.method == RefnNumbering::ByBirth ? kByBirth
                                                        : kByUnitId;
    JoinedTransaction transaction(connection);
    std::vector<long long> units;
    for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        units.push_back(rs[0].AsInt64());

    std::unordered_set<std::string> inUse;
    for (db::Recordset rs = connection.Query("SELECT UserREFN FROM Units WHERE UserREFN IS NOT NULL");
         !rs.IsEOF(); rs.MoveNext())
        inUse.insert(Folded(rs[0].AsString()));

    RefnResult result;
    std::vector<long long> written;
    std::vector<wxString> ids;
    written.reserve(units.size());
    ids.reserve(units.size());
    long long number = std::max<long long>(numbering.firstNumber, 1);
    for (long long unit : units) {
        wxString id;
        if (numbering.method == RefnNumbering::ByUnitId) {
            id = RefnText(numbering, unit);
            if (inUse.count(Folded(id))) {
                ++result.skipped;
                continue;
            }
        } else {
            for (id = RefnText(numbering, number++); inUse.count(Folded(id));
                 id = RefnText(numbering, number++))
                ++result.skipped;
        }
        inUse.insert(Folded(id));
        if (id.length() > kRefnWidth && (!result.tooLong || id.length() > result.tooLong->length()))
            result.tooLong = id;
        written.push_back(unit);
        ids.push_back(id);
    }
    if (result.tooLong) {
        result.skipped = 0;
        return result;
    }
    db::Statement update = connection.Prepare("UPDATE Units SET UserREFN = ? WHERE UnitId = ?");
    for (size_t i = 0; i < written.size(); ++i)
        update.Execute({db::Value(ids[i]), db::Value(written[i])});
    transaction.Commit();
    result.written = static_cast<int>(written.size());
    return result;
}

long long CountRefnIds(db::Connection& connection, int viewId) {
    const db::Value count =
        viewId > 0
            ? connection.QueryValue(
                  "SELECT count(*) FROM Units WHERE UserREFN IS NOT NULL AND UnitId IN (SELECT UnitId FROM "
                  "ViewUnits WHERE ViewId = ?)",
                  {viewId})
            : connection.QueryValue("SELECT count(*) FROM Units WHERE UserREFN IS NOT NULL");
    return count.AsInt64();
}

long long RemoveRefnIds(db::Connection& connection, int viewId) {
    JoinedTransaction transaction(connection);
    const long long changed =
        viewId > 0 ? connection.Execute(
                         "UPDATE Units SET UserREFN = NULL WHERE UserREFN IS NOT NULL AND UnitId IN "
                         "(SELECT UnitId FROM ViewUnits WHERE ViewId = ?)",
                         {viewId})
                   : connection.Execute("UPDATE Units SET UserREFN = NULL WHERE UserREFN IS NOT NULL");
    transaction.Commit();
    return changed;
}

std::vector<std::pair<int, wxString>> ReadRefnIds(db::Connection& connection) {
    std::vector<std::pair<int, wxString>> ids;
    for (db::Recordset rs =
             connection.Query("SELECT UnitId, ifnull(UserREFN, '') FROM Units ORDER BY UnitId");
         !rs.IsEOF(); rs.MoveNext())
        ids.emplace_back(static_cast<int>(rs[0].AsInt64()), rs[1].AsString());
    return ids;
}
