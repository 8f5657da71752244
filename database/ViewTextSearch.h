#pragma once
// The person-set page's searches on a database document (family/PersonSetSearch.h does the work): nothing
// without a connection.
#include <wx/string.h>

class CListDoc;

class CViewTextSearch {
public:
    static int TextSearch(CListDoc* database, int viewId, const wxString& texts);
    static int DateSearch(CListDoc* database, int viewId, const wxString& fromDate, const wxString& toDate);
    // Empties the set; a database error is shown.
    static void EmptyView(CListDoc* database, int viewId);
    static wxString ToDateBound(const wxString& storedDate, bool rangeStart);
};
