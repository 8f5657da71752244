#pragma once
// The rows of a person-list window in the order shown, and the texts shown for them. Kept apart from the
// list control, which is virtual and asks for each visible cell, so that filling, sorting and copying run in
// tests without a display.
#include <map>
#include <memory>
#include <vector>
#include <wx/string.h>

class CListPerson;

class CPersonListRows {
public:
    enum { COLUMN_NAME, COLUMN_BORN, COLUMN_DIED, COLUMN_FOURTH, COLUMN_COUNT };

    // Takes the rows of the last query sorted by a column. The name column keeps the query's order (surname
    // and given name in the database's collation), reversed when descending; the other columns are sorted
    // by their key text compared by character code. Descending moves rows with equal keys past each other.
    void Fill(const std::vector<CListPerson*>& inQueryOrder,
              const std::map<int, std::unique_ptr<CListPerson>>& byId, int column, bool ascending);
    void Clear() { m_rows.clear(); }
    // Appends a row after the others, whatever the sort; its index.
    long Append(CListPerson* row);
    // Takes out the rows at these indexes (ascending) in one pass; the rows after them move up.
    void RemoveRows(const std::vector<long>& indexes);

    std::size_t Count() const { return m_rows.size(); }
    CListPerson* Row(long index) const;
    // The index of the first row of the unit, -1 when it is not listed.
    long FindUnit(int unitId) const;

    // The icon of a sex letter: F 0, M 1, U 2, A 3, B 4, C 5, D 6, anything else (an empty text too) 7.
    static int GetSexImageIndex(const wxString& sex);
    // The text of a cell; dateFormat as FormatDateText takes it.
    static wxString ColumnText(const CListPerson& row, int column, int dateFormat = -1);
    // The clipboard text of rows: a line "name<TAB>born<TAB>died<TAB>fourth column" ending in CR LF each; a
    // line end in a cell (platform/text/LineEnds.h) is copied as a blank.
    static wxString CopyText(const std::vector<const CListPerson*>& rows, int dateFormat = -1);

    std::vector<CListPerson*> m_rows;
};
