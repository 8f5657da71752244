#pragma once
// "Ny notis eller byt notisens typ" (dialog 164) without its window: the notice types of the unit type being
// edited, from which the person chooses one to insert before or after the current notice, or to give the
// current notice. It changes nothing itself: the person editor carries the choice out.
#include <wx/arrstr.h>
#include <wx/string.h>

#include "database/ChooserRows.h"

namespace db {
class Connection;
}

class CPersonNewNotices {
public:
    enum { IDD = 164 };
    // End codes: insert at m_nRow, insert at m_nRow + 1, retype the current notice. 0 keeps the dialog open.
    enum { kInsertBefore = 3, kInsertAfter = 4, kChangeType = 5, kStayOpen = 0 };

    // The tab-separated tag definitions (the application's), and the connection whose collation orders the
    // list (the texts' character codes without one).
    CPersonNewNotices(const wxArrayString& tagDefinitions, const db::Connection* collation);

    // Set by the caller.
    wxString m_strNoticeTag;         // the tag of the notice the editor stands on
    wxString m_strUnitTag = "INDI";  // the tag of the unit edited
    int m_nRow = 0;                  // the index of the record the editor stands on
    // The chosen type's tag; empty when none.
    wxString m_strChosenTag;

    // What the dialog shows: the type texts (ids: their definition lines) with the selected row, and
    // whether "Till före" 1136 and "Byt typ" 1346 are enabled.
    ChooserRows m_rows;
    int m_nSelection = -1;
    bool m_bBeforeEnabled = false;
    bool m_bChangeEnabled = true;

    // The dialog opens: the types of m_strUnitTag and the buttons' states.
    void Load();
    void Select(int row) { m_nSelection = row; }
    // The selected type's tag into m_strChosenTag; false when no row is selected or its tag is empty.
    bool GetChosenTag();
    // The buttons and the double click: the end code, or kStayOpen.
    int OnInsertBefore();
    int OnInsertAfter();
    int OnTypeDblClk() { return OnInsertAfter(); }
    int OnChangeType();

    // Name and note notices keep their type: no notice is given one of theirs, and theirs is not changed.
    static bool IsFixedType(const wxString& tag);

private:
    const wxArrayString& m_tagDefinitions;
};
