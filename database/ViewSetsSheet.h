#pragma once
// "Kontroll av vyer": the sheet of person-set pages. From the person list it holds the page that adds the
// selected persons or a person's relatives to a set, then the sets themselves; from the database window the
// sets and the text search. The decisions live in CViewInsert, CViewManager and CViewTextSearch.
#include <wx/dialog.h>

#include "database/ViewInsert.h"
#include "database/ViewManager.h"

class CXrcPanel;

class CViewSetsSheet : public wxDialog {
public:
    enum Kind { FOR_SELECTION, FOR_DATABASE };
    CViewSetsSheet(CListDoc* database, Kind kind);

    // Ends with CViewInsert's result codes (3 add the selection, 4 remove it) or wxID_CANCEL.
    static int Run(CViewSetsSheet& sheet);
    // The person whose relatives the insert page offers (one selected row; else an empty name and 0).
    void SetPerson(const wxString& name, int unitId);

    CViewInsert m_insert;
    CViewManager m_manager;

private:
    void BuildInsertPage(CXrcPanel* page);
    void BuildManagerPage(CXrcPanel* page);
    void BuildTextSearchPage(CXrcPanel* page);
    void LoadInsertViews();
    void LoadManagerViews();

    Kind m_kind;
    // A page whose resource is missing is left out (null).
    CXrcPanel* m_pInsertPage = nullptr;
    CXrcPanel* m_pManagerPage = nullptr;
    CXrcPanel* m_pTextPage = nullptr;
};
