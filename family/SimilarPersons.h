#pragma once
// The search of "Ny person" for persons that may be the one about to be entered: given names that begin
// with the typed given names or hold a word that does, a surname that begins with one of the typed
// surnames (separated by ';'), in the unit row or a name notice; the birth and death dates, when typed, must
// begin the dates of such notices. Typed texts reach SQLite only as bound values, with LIKE's wildcards
// escaped.
#include <vector>
#include <wx/string.h>

#include "platform/db/Value.h"

namespace db {
class Connection;
}

class SimilarPersons {
public:
    explicit SimilarPersons(db::Connection& connection) : m_c(connection) {}

    struct Found {
        int unitId = 0;
        wxString givenName, surname, firstDate, lastDate;
    };
    // At most `limit` persons in the order of surname, given name and first date (collation PELLORAN).
    std::vector<Found> Find(const wxString& givenName, const wxString& surname, const wxString& birthDate,
                            const wxString& deathDate, int limit);

    // The statement of that search with its bound values.
    struct Query {
        wxString sql;
        db::Params params;
    };
    static Query Build(const wxString& givenName, const wxString& surname, const wxString& birthDate,
                       const wxString& deathDate, int limit);

private:
    db::Connection& m_c;
};
