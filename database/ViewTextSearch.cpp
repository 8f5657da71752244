/*
 * Resolves a document to its connection and forwards to PersonSetSearch or, for emptying, to
 * PersonSets. The methods are static and share no state: the caller names document and set on each
 * call, and ToDateBound needs neither.
 */
#include "database/ViewTextSearch.h"

#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/PersonSetSearch.h"
#include "family/PersonSets.h"

int CViewTextSearch::TextSearch(CListDoc* database, int viewId, const wxString& texts) {
    db::Connection* connection = database ? database->GetConnection() : nullptr;
    // The 0 for a missing connection looks the same as a search that found nobody, so the count
    // alone does not tell them apart.
    return connection ? PersonSetSearch::TextSearch(*connection, viewId, texts) : 0;
}

int CViewTextSearch::DateSearch(CListDoc* database, int viewId, const wxString& fromDate,
                                const wxString& toDate) {
    db::Connection* connection = database ? database->GetConnection() : nullptr;
    return connection ? PersonSetSearch::DateSearch(*connection, viewId, fromDate, toDate) : 0;
}

void CViewTextSearch::EmptyView(CListDoc* database, int viewId) {
    db::Connection* connection = database ? database->GetConnection() : nullptr;
    if (!connection)
        return;
    try {
        PersonSets(*connection).Empty(viewId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

wxString CViewTextSearch::ToDateBound(const wxString& storedDate, bool rangeStart) {
    return PersonSetSearch::ToDateBound(storedDate, rangeStart);
}
