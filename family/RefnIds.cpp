/*
 * Makes, counts, removes and looks up the user reference ids in Units. CreateRefnIds gathers the
 * units without an id in the order of the chosen method, then the ids in use, works out every new
 * id in memory and only then updates the table. RefnText shapes each number into an id, and Folded
 * gives the form in which ids are compared, so every lookup in the set of used ids and every
 * insert into it must go through Folded.
 */
#include "family/RefnIds.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "family/CollatedRanks.h"
#include "family/JoinedTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

namespace {

const char kWithoutId[] = "SELECT UnitId FROM Units WHERE UserREFN IS NULL";
// UnitsInNameOrBirthOrder reads these columns by position, so their order must stay as it is.
const char kWithoutIdNamed[] =
    "SELECT UnitId, Surname, Givenname, FirstDate FROM Units WHERE UserREFN IS NULL";
// Starts with AND, so it can only follow a statement that already has a WHERE, and it must come
// before any ORDER BY.
const char kInView[] = " AND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)";
const char kByUnitId[] = " ORDER BY UnitId";

// The column's NOCASE folds ASCII letters only.
std::string Folded(const wxString& id) {
    // In UTF-8 the bytes of other letters all lie above the ASCII range, so the loop leaves them
    // alone: "ÅB1" becomes "Åb1".
    std::string text = id.utf8_string();
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The sort keys of one unit. The names are held as ranks, so a comparison of two rows compares
// numbers and not texts; dated tells a null first date from an empty one.
struct Ordered {
    long long surname = 0, givenname = 0;
    bool dated = false;
    wxString firstDate;
    long long unit = 0;
};

// The units without an id in name order (surname, given names, first date, unit id) or birth order (first
// date, surname, given names, unit id); a unit without a first date comes first, as the database orders
// a null. First dates compare by code point, as the database compares their UTF-8 bytes.
std::vector<long long> UnitsInNameOrBirthOrder(db::Connection& connection, const RefnNumbering& numbering) {
    const CollatedRanks surnames(connection, "Surname"), givennames(connection, "Givenname");
    wxString sql = kWithoutIdNamed;
    db::Params params;
    if (numbering.viewId > 0) {
        sql += kInView;
        params.push_back(numbering.viewId);
    }
    std::vector<Ordered> rows;
    for (db::Recordset rs = connection.Query(sql, params); !rs.IsEOF(); rs.MoveNext()) {
        const db::Value date = rs[3];
        rows.push_back(
            {surnames.Of(rs[1]), givennames.Of(rs[2]), !date.IsNull(), date.AsString(), rs[0].AsInt64()});
    }
    const auto byName = [](const Ordered& a, const Ordered& b) {
        if (a.surname != b.surname)
            return a.surname < b.surname;
        if (a.givenname != b.givenname)
            return a.givenname < b.givenname;
        // Exactly one of the two has a date here, so a goes first when b is the dated one.
        if (a.dated != b.dated)
            return b.dated;
        if (const int c = a.firstDate.compare(b.firstDate))
            return c < 0;
        // Unit ids differ, so no two rows tie and std::sort, which is not stable, still gives the
        // same order every time.
        return a.unit < b.unit;
    };
    const auto byBirth = [](const Ordered& a, const Ordered& b) {
        if (a.dated != b.dated)
            return b.dated;
        if (const int c = a.firstDate.compare(b.firstDate))
            return c < 0;
        if (a.surname != b.surname)
            return a.surname < b.surname;
        if (a.givenname != b.givenname)
            return a.givenname < b.givenname;
        return a.unit < b.unit;
    };
    // Every method but ByName sorts by birth here; CreateRefnIds handles ByUnitId itself and does
    // not call this for it.
    if (numbering.method == RefnNumbering::ByName)
        std::sort(rows.begin(), rows.end(), byName);
    else
        std::sort(rows.begin(), rows.end(), byBirth);
    std::vector<long long> units;
    units.reserve(rows.size());
    for (const Ordered& row : rows)
        units.push_back(row.unit);
    return units;
}

// Every unit is written once, and the units and the id index are spread over the file: in SQLite's default
// page cache of a few megabytes the same pages would be read, spilled to the journal and read again.
constexpr int kWriteCacheKiB = 64 * 1024;

}  // namespace

wxString RefnText(const RefnNumbering& numbering, long long number) {
    wxString digits = wxString::Format("%lld", number);
    // Anything wider than the column is refused anyway; the cap keeps a mistyped count from filling memory.
    const size_t width = static_cast<size_t>(std::min<long long>(std::max(numbering.digits, 0), 1000));
    // With 5 digits 42 becomes "00042", while 123456 is already wider and stays whole.
    if (digits.length() < width)
        digits.Prepend(wxString('0', width - digits.length()));
    // With the prefix "A" the number 7 gives "07" for 2 digits, "A007" for 3, and twelve digits
    // without the prefix for 12.
    const bool withPrefix = numbering.digits >= 3 && numbering.digits <= 9;
    return withPrefix ? numbering.prefix + digits : digits;
}

RefnResult CreateRefnIds(db::Connection& connection, const RefnNumbering& numbering) {
    const db::ScopedPageCache cache(connection, kWriteCacheKiB);
    JoinedTransaction transaction(connection);
    std::vector<long long> units;
    if (numbering.method == RefnNumbering::ByUnitId) {
        wxString sql = kWithoutId;
        db::Params params;
        if (numbering.viewId > 0) {
            sql += kInView;
            params.push_back(numbering.viewId);
        }
        // The id comes from the unit's own number, so this order settles only the order of the
        // updates, not which id a unit gets.
        for (db::Recordset rs = connection.Query(sql + kByUnitId, params); !rs.IsEOF(); rs.MoveNext())
            units.push_back(rs[0].AsInt64());
    } else {
        units = UnitsInNameOrBirthOrder(connection, numbering);
    }

    // Read from all units even when a person set is chosen, since a new id must not meet one
    // outside the set either.
    std::unordered_set<std::string> inUse;
    for (db::Recordset rs = connection.Query("SELECT UserREFN FROM Units WHERE UserREFN IS NOT NULL");
         !rs.IsEOF(); rs.MoveNext())
        inUse.insert(Folded(rs[0].AsString()));

    RefnResult result;
    std::vector<long long> written;
    std::vector<wxString> ids;
    written.reserve(units.size());
    ids.reserve(units.size());
    // Declared outside the loop, so the count runs on from unit to unit and a number once tried is
    // not tried again.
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
            // Starting at 1 with "1" and "2" in use, the first unit gets "3", skipped becomes 2
            // and the next unit starts at 4.
            for (id = RefnText(numbering, number++); inUse.count(Folded(id));
                 id = RefnText(numbering, number++))
                ++result.skipped;
        }
        inUse.insert(Folded(id));
        // The loop goes on after the first id that is too long, so that the longest of them can be
        // reported; of equally long ones the first is kept.
        if (id.length() > kRefnWidth && (!result.tooLong || id.length() > result.tooLong->length()))
            result.tooLong = id;
        written.push_back(unit);
        ids.push_back(id);
    }
    // This must stay before the updates: one id that is too long refuses the whole run. The
    // skipped count is cleared because no numbering took place.
    if (result.tooLong) {
        result.skipped = 0;
        return result;
    }
    db::Statement update = connection.Prepare("UPDATE Units SET UserREFN = ? WHERE UnitId = ?");
    // written and ids run in parallel: the same index holds a unit and its new id, so both must be
    // filled together.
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

// The test for NOT NULL keeps units without an id from being rewritten, and from being counted in
// the answer.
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
    // ifnull turns a null into an empty text, so a caller cannot tell a null id from an empty one.
    for (db::Recordset rs =
             connection.Query("SELECT UnitId, ifnull(UserREFN, '') FROM Units ORDER BY UnitId");
         !rs.IsEOF(); rs.MoveNext())
        ids.emplace_back(static_cast<int>(rs[0].AsInt64()), rs[1].AsString());
    return ids;
}

// The comparison names its own collation in place of the column's, so what matches here is not
// decided by Folded. A unit whose id is null never matches, whatever refn is.
RefnMatch FindUnitByRefn(db::Connection& connection, const wxString& refn) {
    db::Recordset rs = connection.Query(
        "SELECT UnitId, Sex FROM Units WHERE UserREFN = ? COLLATE PELLORAN ORDER BY UnitId LIMIT 1", {refn});
    RefnMatch match;
    if (!rs.IsEOF()) {
        match.unitId = db::VariantToInt(rs[0]);
        match.sex = db::VariantToString(rs[1]);
    }
    return match;
}
