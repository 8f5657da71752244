#pragma once
// Adding persons, or whole kinds of a person's relatives (family/PersonSets.h), to a person set and removing
// them.
#include <wx/string.h>

#include "family/PersonSets.h"

class CListDoc;

class CViewInsert {
public:
    // The kinds of relatives in the order the page offers them ("Syskon" ... "Far och morföräldrar").
    enum { KIND_COUNT = PersonSets::kRelativeKinds };
    // Ends of the sheet: the caller adds (3) or removes (4) its selected persons; 5 the relatives were added.
    enum {
        RESULT_CANCEL = 0,
        RESULT_ADD_SELECTED = 3,
        RESULT_REMOVE_SELECTED = 4,
        RESULT_RELATIVES_ADDED = 5
    };

    // 0 when no set is chosen, else 1 (also after a database error, shown).
    int AddPersonToView(int unitId);
    // 1 when a member row could be removed from the chosen set, else 0.
    int RemovePersonFromView(int unitId);
    // The "Lägg till" button: -1 (after message 40078) when no set is chosen, else the sheet's end code.
    int AddRelatives(int kind);
    // The "Avlägsna" button: removes the relatives of kinds 0 to 5; always ends with RESULT_REMOVE_SELECTED.
    int RemoveRelatives(int kind);

    CListDoc* m_pDatabase = nullptr;
    int m_nPersonId = 0;
    wxString m_strPersonName;
    int m_nViewId = 0;
    int m_bEmptyFirst = 0;
};
