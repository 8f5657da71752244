#pragma once
// Filling a person set from a search: the units whose notices, unit row or relations (with the text of the
// cited source) contain a text, or that were stored in a range of entry dates. A unit found in several
// places gets a member row for each. A database error is shown; the rows written before it stay.
#include <wx/string.h>

namespace db {
class Connection;
}

class PersonSetSearch {
public:
    // Semicolon-separated texts; empty parts are skipped. Returns the member rows added.
    static int TextSearch(db::Connection& connection, int viewId, const wxString& texts);
    // Stored dates (YYYY, YYYYMM or YYYYMMDD) as bounds on CreateDate; both empty adds nothing.
    static int DateSearch(db::Connection& connection, int viewId, const wxString& fromDate,
                          const wxString& toDate);
    // The "YYYY-MM-DD HH:MM:SS" bound of the first (rangeStart) or last second of the period a stored date
    // names; empty for a text shorter than four characters or with anything but digits.
    static wxString ToDateBound(const wxString& storedDate, bool rangeStart);
};
