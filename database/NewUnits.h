#pragma once
// New units: what "Ny person" and "Ny individ" hand over, and the rows a new person is written as. The
// database document runs the commands (CListDoc::OnNewPerson, CListDoc::OnNewUnit); the rows are plain
// values here, so what is written can be checked without a window.
#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "core/PathArray.h"
#include "core/PlugIns.h"

class CListDoc;
class CListPerson;

// The fields the dialogs fill (NewPersonFields, NewUnitFields) come with the dialogs' entries of the plug-in
// table: the dialogs stand with the person editor, above this folder.

// A text column's width in the schema. SQLite stores a longer text whole, so a writer checks it first.
struct ColumnLimit {
    wxString field;  // the field the person typed it in, for the message
    wxString value;
    int width = 0;
};
// The refusal of the first value wider than its column, naming the field; empty when every value fits.
wxString FindTooLong(const std::vector<ColumnLimit>& values);

// The rows of a new person as the fields describe them: the Units row, then the notices in the order they
// are numbered (further surnames, birth, christening, death, burial, occupations, the text).
class NewPersonRows {
public:
    explicit NewPersonRows(const NewPersonFields& fields);

    // The refusal of a value wider than its column; empty when the person can be written.
    wxString FindTooLong() const { return ::FindTooLong(m_limits); }
    // Writes the unit and its notices in one transaction and returns the new unit id. A database error is
    // thrown with nothing written.
    int Write(db::Connection& connection) const;
    // The list row of the written person: id, tag, sex and the names as stored.
    std::unique_ptr<CListPerson> MakeListRow(int unitId) const;

    // The Units columns, and each notice's tag with its columns after "unitid" and "noticerow".
    CPathArray m_unit;
    struct Notice {
        wxString tag;
        CPathArray columns;
    };
    std::vector<Notice> m_notices;

private:
    void AddNotice(const wxString& tag, const CPathArray& columns);

    wxString m_strSex, m_strGivenName, m_strSurname, m_strPrefix;
    std::vector<ColumnLimit> m_limits;
};

// The Units row of a new unit of another type; its sex letter is the type's letter (empty: null). DbError
// when it cannot be written.
int WriteNewUnit(db::Connection& connection, const NewUnitFields& fields, const wxString& letter);
// The values of a new unit against their columns.
std::vector<ColumnLimit> NewUnitLimits(const NewUnitFields& fields);
