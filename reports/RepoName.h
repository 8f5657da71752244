#pragma once
// The name of one person as a report shows it: the name parts, the sex, the first and last date texts (the
// years of the name index) and the descendant table the person stands in. The markup expander of core/ makes
// one for every person reference it turns into an element.
#include <wx/string.h>

#include "core/MarkupResolver.h"

namespace db {
class Connection;
}

class RepoName : public IMarkupPerson {
public:
    // Sex "U" and no dates or table, as after every reset below.
    void SetNameParts(const wxString& given, const wxString& prefix, const wxString& surname,
                      const wxString& postfix);
    void SetNamePartsAndDates(const wxString& given, const wxString& prefix, const wxString& surname,
                              const wxString& postfix, const wxString& firstDate, const wxString& lastDate);
    // The four name parts only.
    void CopyNameParts(const RepoName& other);

    const wxString& GetGivenName() const { return m_strGiven; }
    const wxString& GetPrefix() const { return m_strPrefix; }
    const wxString& GetSurname() const { return m_strSurname; }
    const wxString& GetPostfix() const { return m_strPostfix; }
    wxString GetSex() const override { return m_strSex; }
    const wxString& GetFirstDate() const { return m_strFirstDate; }
    const wxString& GetLastDate() const { return m_strLastDate; }
    int GetTableNumber() const override { return m_nTableNumber; }

    // The unit's name parts and sex (kept as they were when it has no row), and its table: the one it is the
    // main person of, else the one its row as a child names, else the last family it is a parent in. The
    // dates stay. A database error is shown and leaves what was read before it.
    void LoadByUnitId(db::Connection& connection, int unitId);
    // The first unit with this REFN (blind to case), loaded as above; without one the record has sex "U" and
    // table 0, its name parts as they were.
    void LoadByRefn(db::Connection& connection, const wxString& refn);

private:
    wxString m_strGiven, m_strPrefix, m_strSurname, m_strPostfix;
    wxString m_strSex;
    wxString m_strFirstDate, m_strLastDate;
    int m_nTableNumber = 0;
};
