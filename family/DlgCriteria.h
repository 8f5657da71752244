#pragma once
// The search criteria of a database's person list ("Sökargument"): what the user asked for, how it is kept
// per database in the settings section "Query", and the one SELECT it turns into. Every text the user typed
// reaches SQLite as a bound parameter; "begins with" is a LIKE whose own % and _ are escaped.
#include <array>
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

    // The date bounds the person types, in the order of the dialog's fields: born from and to, died from and
    // to, entry date from and to. Each holds a date in the stored form or nothing; an older version kept the
    // entry dates as typed.
    enum DateBound { kBornFrom, kBornTo, kDiedFrom, kDiedTo, kEnteredFrom, kEnteredTo, kDateBounds };
    using DateBoundTexts = std::array<wxString, kDateBounds>;
    // The bounds as the dialog shows them: a stored date in the date setting, any other text as it is.
    DateBoundTexts ShownDateBounds(int dateFormat) const;
    // Takes the bounds as typed, each in its stored form; an empty text is no bound, and a text shown
    // unchanged keeps the bound it shows. When one does not read, none is taken: the answer is the refusal
    // for the person, naming its field, with that bound in `refused`. Empty when all were taken.
    wxString TakeDateBounds(const DateBoundTexts& typed, int dateFormat, int& refused);
    // A bound in the stored form: a stored date as it is, any other text read as typed in the date setting;
    // false when it does not read (it would be no bound, and widen the search without a word).
    bool StoredDateBound(DateBound bound, int dateFormat, wxString& stored) const;
    // Whether every bound reads so.
    bool DateBoundsRead(int dateFormat) const;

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
