#pragma once
// One row of Relations as the report writer takes it: a marriage's begin and end events, its note and its
// citation (a CHIL row loads the same way). The private text is read with the rest and never written.
#include <wx/string.h>

namespace db {
class Recordset;
}

class RepoRelation {
public:
    // Reads the recordset's current row by column name, null as "" and 0, and marks the record loaded; the
    // recordset is not moved. A missing column throws db::DbError: the caller decides what is lost.
    void Load(const db::Recordset& row);

    bool m_bLoaded = false;
    int m_nUnitA = 0;  // CHIL: the child; MARR: the husband
    int m_nUnitB = 0;  // CHIL: the parent; MARR: the wife
    int m_nRowA = 0;
    int m_nRowB = 0;
    wxString m_strTag;
    wxString m_strDescription;
    wxString m_strBeginType, m_strBeginDatePrefix, m_strBeginFromDate, m_strBeginToDate, m_strBeginPlace;
    wxString m_strEndType, m_strEndDatePrefix, m_strEndFromDate, m_strEndToDate, m_strEndPlace;
    wxString m_strNote;
    int m_nSourceId = 0;
    wxString m_strSourceText;
    wxString m_strPrivateText;
};
