#pragma once
// What a database document tells its views through UpdateAllViews. The document knows no view class: each
// view decides what a change means for what it shows.
#include <wx/object.h>

// The person rows were replaced as a whole (a new query); the rows a view held are gone.
class PersonRowsReplacedHint : public wxObject {};

// The cached row of one unit was rewritten.
class PersonRowChangedHint : public wxObject {
public:
    explicit PersonRowChangedHint(int unitId) : m_nUnitId(unitId) {}
    int m_nUnitId;
};

// A new unit's row was appended at the end of the rows (CListDoc::AddPersonToList).
class PersonRowAddedHint : public wxObject {
public:
    explicit PersonRowAddedHint(int unitId) : m_nUnitId(unitId) {}
    int m_nUnitId;
};

// The user ids of the cached rows were read again (made or removed for many units at once).
class PersonIdsChangedHint : public wxObject {};
