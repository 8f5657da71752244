#include "family/PersonSetSearch.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <wx/tokenzr.h>

#include "core/Utilities.h"
#include "platform/db/Connection.h"
#include "platform/text/CaseFold.h"

namespace {

// The units one table adds for each searched text: unit ids (null kept, as the column may hold it) in the
// order of their first row, each once, as SELECT DISTINCT gives them.
class UnitsFound {
public:
    explicit UnitsFound(size_t texts) : m_units(texts), m_seen(texts) {}
    void Add(size_t text, std::optional<long long> unitId) {
        if (m_seen[text].insert(unitId).second)
            m_units[text].push_back(unitId);
    }
    const std::vector<std::optional<long long>>& Of(size_t text) const { return m_units[text]; }

private:
    struct Hash {
        size_t operator()(const std::optional<long long>& id) const {
            return id ? std::hash<long long>()(*id) : 0x9E3779B9u;
        }
    };
    std::vector<std::vector<std::optional<long long>>> m_units;
    std::vector<std::unordered_set<std::optional<long long>, Hash>> m_seen;
};

// A searched text folded as like() folds it, and the same as ASCII bytes when every folded character is
// ASCII.
struct Searched {
    std::u32string folded;
    std::optional<std::string> ascii;
};

Searched ToSearched(const wxString& text) {
    Searched searched;
    pf::text::FoldText(text, searched.folded);
    std::string ascii;
    for (char32_t c : searched.folded) {
        if (c >= 0x80)
            return searched;
        ascii += static_cast<char>(c);
    }
    searched.ascii = std::move(ascii);
    return searched;
}

// Reads every row of a search query once: the first idColumns columns are unit ids, the others are the
// texts searched. A row counts for a searched text when one of its texts holds it, both case folded: what the
// database's like() tests with the text between two '%' and its wildcards escaped, here with one read of the
// table for all texts and one folding per column instead of a like() call per column and text. Columns of
// ASCII alone, nearly all of them, are folded and searched as bytes without making a wxString.
void Scan(db::Connection& connection, const wxString& sql, int idColumns,
          const std::vector<Searched>& searched, std::vector<UnitsFound>& found) {
    db::Statement query = connection.Prepare(sql);
    const int columns = query.FieldCount();
    std::u32string text;
    std::string bytes;
    std::vector<bool> hit(searched.size());
    while (query.Step()) {
        std::fill(hit.begin(), hit.end(), false);
        size_t hits = 0;
        for (int c = idColumns; c < columns && hits < searched.size(); ++c) {
            const std::string_view value = query.FieldUtf8(c);  // null reads as empty, which holds no text
            if (value.empty())
                continue;
            if (pf::text::FoldAscii(value, bytes)) {
                for (size_t t = 0; t < searched.size(); ++t)
                    if (!hit[t] && searched[t].ascii && bytes.find(*searched[t].ascii) != std::string::npos) {
                        hit[t] = true;
                        ++hits;
                    }
                continue;
            }
            // wx reads the column: malformed UTF-8 gives no text, and so no hit, where like() would read
            // U+FFFD for the bad bytes and go on.
            pf::text::FoldText(wxString::FromUTF8(value.data(), value.size()), text);
            for (size_t t = 0; t < searched.size(); ++t)
                if (!hit[t] && text.find(searched[t].folded) != std::u32string::npos) {
                    hit[t] = true;
                    ++hits;
                }
        }
        if (hits == 0)
            continue;
        for (int id = 0; id < idColumns; ++id) {
            const std::optional<long long> unitId =
                query.FieldIsNull(id) ? std::nullopt : std::optional<long long>(query.FieldInt(id));
            for (size_t t = 0; t < searched.size(); ++t)
                if (hit[t])
                    found[static_cast<size_t>(id)].Add(t, unitId);
        }
    }
}

wxString SearchQuery(const char* ids, const char* const* columns, size_t count, const char* from) {
    wxString sql = wxString("SELECT ") + ids;
    for (size_t i = 0; i < count; ++i)
        sql += wxString(", ") + columns[i];
    return sql + " FROM " + from;
}

bool IsLeapYear(long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int PersonSetSearch::TextSearch(db::Connection& connection, int viewId, const wxString& texts) {
    static const char* const notices[] = {"n.Description", "n.NoticeType", "n.Place",      "n.Address",
                                          "n.PostOffice",  "n.Country",    "n.Email",      "n.NoteText",
                                          "n.MediaTitle",  "n.Givenname",  "n.Prefix",     "n.Surname",
                                          "n.Postfix",     "n.SourceText", "s.SourceNote", "n.PrivateText"};
    static const char* const units[] = {"u.Givenname",  "u.Prefix",     "u.Surname",    "u.Postfix",
                                        "u.SourceText", "s.SourceNote", "u.PrivateText"};
    static const char* const relations[] = {"r.Description", "r.BeginPlace", "r.BeginType",
                                            "r.EndPlace",    "r.EndType",    "r.NoteText",
                                            "r.SourceText",  "s.SourceNote", "r.PrivateText"};
    std::vector<Searched> searched;
    for (const wxString& part : wxSplit(texts, ';', 0))
        if (!part.empty())
            searched.push_back(ToSearched(part));
    if (searched.empty())
        return 0;
    int added = 0;
    try {
        std::vector<UnitsFound> byNotices(1, UnitsFound(searched.size()));
        Scan(connection,
             SearchQuery("n.UnitId", notices, std::size(notices),
                         "Notices n LEFT JOIN Sources s ON n.SourceId = s.SourceId"),
             1, searched, byNotices);
        std::vector<UnitsFound> byUnits(1, UnitsFound(searched.size()));
        Scan(connection,
             SearchQuery("u.UnitId", units, std::size(units),
                         "Units u LEFT JOIN Sources s ON u.SourceId = s.SourceId"),
             1, searched, byUnits);
        std::vector<UnitsFound> byRelations(2, UnitsFound(searched.size()));
        Scan(connection,
             SearchQuery("r.UnitIdA, r.UnitIdB", relations, std::size(relations),
                         "Relations r LEFT JOIN Sources s ON r.SourceId = s.SourceId"),
             2, searched, byRelations);
        // Found by notices, by unit rows, as first and as second unit of relations.
        const UnitsFound* sources[] = {&byNotices[0], &byUnits[0], &byRelations[0], &byRelations[1]};

        // One write per text and place, in that order: a failure keeps the rows written before it.
        db::Statement insert = connection.Prepare("INSERT INTO ViewUnits (UnitId, ViewId) VALUES (?, ?)");
        for (size_t t = 0; t < searched.size(); ++t)
            for (const UnitsFound* source : sources) {
                const auto& ids = source->Of(t);
                if (ids.empty())
                    continue;
                std::optional<db::Transaction> transaction;
                if (!connection.InTransaction())
                    transaction.emplace(connection);
                for (const std::optional<long long>& id : ids) {
                    if (id)
                        insert.BindInt(1, *id);
                    else
                        insert.BindNull(1);
                    insert.BindInt(2, viewId);
                    insert.Step();
                    insert.Reset();
                }
                if (transaction)
                    transaction->Commit();
                added += static_cast<int>(ids.size());
            }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    return added;
}

int PersonSetSearch::DateSearch(db::Connection& connection, int viewId, const wxString& fromDate,
                                const wxString& toDate) {
    const wxString from = fromDate.empty() ? wxString() : ToDateBound(fromDate, true);
    const wxString to = toDate.empty() ? wxString() : ToDateBound(toDate, false);
    if (from.empty() && to.empty())
        return 0;
    wxString condition;
    db::Params params{viewId};
    if (!from.empty()) {
        condition = "CreateDate >= ?";
        params.emplace_back(from);
    }
    if (!to.empty()) {
        condition += condition.empty() ? "CreateDate <= ?" : " AND CreateDate <= ?";
        params.emplace_back(to);
    }
    int added = 0;
    try {
        // A relation adds its first unit only: the child of a CHIL row, the husband of a MARR row.
        for (const char* source :
             {"SELECT DISTINCT UnitId, ? FROM Notices WHERE ", "SELECT DISTINCT UnitId, ? FROM Units WHERE ",
              "SELECT DISTINCT UnitIdA, ? FROM Relations WHERE "})
            added += static_cast<int>(connection.Execute(
                "INSERT INTO ViewUnits (UnitId, ViewId) " + wxString(source) + condition, params));
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    return added;
}

wxString PersonSetSearch::ToDateBound(const wxString& storedDate, bool rangeStart) {
    if (storedDate.length() < 4)
        return wxString();
    for (wxUniChar c : storedDate)
        if (c < '0' || c > '9')
            return wxString();
    const wxString year = storedDate.Left(4);
    wxString month, day;
    if (storedDate.length() < 6) {
        month = rangeStart ? "01" : "12";
        day = rangeStart ? "01" : "31";
    } else {
        month = storedDate.Mid(4, 2);
        if (storedDate.length() == 8) {
            day = storedDate.Mid(6, 2);
        } else if (rangeStart) {
            day = "01";
        } else if (wxString("|01|03|05|07|08|10|12|").Contains("|" + month + "|")) {
            day = "31";
        } else if (month == "02") {
            long y = 0;
            year.ToLong(&y);
            day = IsLeapYear(y) ? "29" : "28";
        } else {
            day = "30";
        }
    }
    return wxString::Format("%s-%s-%s %s", year, month, day, rangeStart ? "00:00:00" : "23:59:59");
}
