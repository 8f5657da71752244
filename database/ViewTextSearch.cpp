#include "database/ViewTextSearch.h"

#include <wx/tokenzr.h>

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"

namespace {

wxString AnyOf(const char* const* columns, size_t count) {
    wxString condition;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            condition += " OR ";
        condition += wxString(columns[i]) + " LIKE ?2 ESCAPE '\\'";
    }
    return condition;
}

bool IsLeapYear(long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int CViewTextSearch::TextSearch(CListDoc* database, int viewId, const wxString& texts) {
    db::Connection* connection = database ? database->GetConnection() : nullptr;
    if (!connection)
        return 0;
    static const char* const notices[] = {"n.Description", "n.NoticeType", "n.Place",      "n.Address",
                                          "n.PostOffice",  "n.Country",    "n.Email",      "n.NoteText",
                                          "n.MediaTitle",  "n.Givenname",  "n.Prefix",     "n.Surname",
                                          "n.Postfix",     "n.SourceText", "s.SourceNote", "n.PrivateText"};
    static const char* const units[] = {"u.Givenname",  "u.Prefix",     "u.Surname",    "u.Postfix",
                                        "u.SourceText", "s.SourceNote", "u.PrivateText"};
    static const char* const relations[] = {"r.Description", "r.BeginPlace", "r.BeginType",
                                            "r.EndPlace",    "r.EndType",    "r.NoteText",
                                            "r.SourceText",  "s.SourceNote", "r.PrivateText"};
    const wxString statements[] = {
        "INSERT INTO ViewUnits (UnitId, ViewId) SELECT DISTINCT n.UnitId, ?1 FROM Notices n LEFT JOIN "
        "Sources s "
        "ON n.SourceId = s.SourceId WHERE " +
            AnyOf(notices, std::size(notices)),
        "INSERT INTO ViewUnits (UnitId, ViewId) SELECT DISTINCT u.UnitId, ?1 FROM Units u LEFT JOIN Sources "
        "s "
        "ON u.SourceId = s.SourceId WHERE " +
            AnyOf(units, std::size(units)),
        "INSERT INTO ViewUnits (UnitId, ViewId) SELECT DISTINCT r.UnitIdA, ?1 FROM Relations r LEFT JOIN "
        "Sources s ON r.SourceId = s.SourceId WHERE " +
            AnyOf(relations, std::size(relations)),
        "INSERT INTO ViewUnits (UnitId, ViewId) SELECT DISTINCT r.UnitIdB, ?1 FROM Relations r LEFT JOIN "
        "Sources s ON r.SourceId = s.SourceId WHERE " +
            AnyOf(relations, std::size(relations)),
    };
    int added = 0;
    try {
        for (const wxString& part : wxSplit(texts, ';', 0)) {
            if (part.empty())
                continue;
            const db::Params params{viewId, "%" + db::EscapeLike(part) + "%"};
            for (const wxString& sql : statements)
                added += static_cast<int>(connection->Execute(sql, params));
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    return added;
}

int CViewTextSearch::DateSearch(CListDoc* database, int viewId, const wxString& fromDate,
                                const wxString& toDate) {
    db::Connection* connection = database ? database->GetConnection() : nullptr;
    const wxString from = fromDate.empty() ? wxString() : ToDateBound(fromDate, true);
    const wxString to = toDate.empty() ? wxString() : ToDateBound(toDate, false);
    if (!connection || (from.empty() && to.empty()))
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
            added += static_cast<int>(connection->Execute(
                "INSERT INTO ViewUnits (UnitId, ViewId) " + wxString(source) + condition, params));
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    return added;
}

void CViewTextSearch::EmptyView(CListDoc* database, int viewId) {
    db::Connection* connection = database ? database->GetConnection() : nullptr;
    if (!connection)
        return;
    try {
        connection->Execute("DELETE FROM ViewUnits WHERE ViewId = ?", {viewId});
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

wxString CViewTextSearch::ToDateBound(const wxString& storedDate, bool rangeStart) {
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
