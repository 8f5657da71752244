#pragma once
// The search criteria of a database's person list ("Sökargument"): what the user asked for, how it is kept
// per database in the settings section "Query", and the one SELECT it turns into. Every text the user typed
// reaches SQLite as a bound parameter; "begins with" is a LIKE whose own % and _ are escaped.
#include <vector>
#include <wx/string.h>

#include "platform/db/Value.h"

class XmlSettings;
namespace db {
class Connection;
}

class CDlgCriteria {
public:
    // Restores the criteria saved in the settings store (the application's m_pSettings) for that database
    // (path compared without regard to case). Another database's criteria are not used: the stored criteria
    // become empty and the result is 0. Otherwise the number of criteria restored with a value. Without a
    // store nothing is saved or restored.
    int LoadCriteria(XmlSettings* settings, const wxString& databasePath);
    void SaveCriteria(XmlSettings* settings, const wxString& databasePath);

    // Resets every criterion to empty (the "Från början" button).
    void Clear();

    // The statement of the list query and its parameters. withGroups joins Groups so that the group's name
    // can take the fourth column.
    void BuildQuery(bool withGroups, wxString& sql, db::Params& params) const;
    // The row limit typed: -1 when empty or not a number.
    long GetMaxRows() const;

    // The person sets and the groups the criteria can name, in the stored order of their names (not the
    // collation PELLORAN). A database error reaches the caller.
    struct Choice {
        int id = 0;
        wxString name;
    };
    static std::vector<Choice> SetChoices(db::Connection& connection);
    static std::vector<Choice> GroupChoices(db::Connection& connection);

    int m_nTagSelection = -1;
    int m_nViewId = 0;
    int m_nGroupId = 0;
    wxString m_strGivenname;
    wxString m_strSurname;
    wxString m_strMaxRows;
    int m_bMainPersonsOnly = 0;
    wxString m_strPlace;
    int m_bAllNameNotices = 0;
    wxString m_strIdFrom;
    wxString m_strIdTo;
    wxString m_strTextSearch;
    wxString m_strUpdateFrom;
    wxString m_strUpdateTo;
    int m_bIsMissing = 0;
    wxString m_strExistsTag;
    wxString m_strBornFrom;
    wxString m_strBornTo;
    wxString m_strDiedFrom;
    wxString m_strDiedTo;
    wxString m_strUnitTag;
    wxString m_strSex;
};
