#pragma once
// The window of "Ny person" (dialog 195): it shows a CNewPerson, hands it the focus changes of the date and
// memory-list fields, takes Page Down for the memory lists before any control sees it, and shows the
// similar persons. The window is made from its resource only when the dialog is really shown.
#include "core/XrcDialog.h"
#include "person/NewPerson.h"

class CNewPersonDialog : public CXrcDialog {
public:
    explicit CNewPersonDialog(CNewPerson& person);

    // Shows the dialog through the user-interface door; after wxID_OK the person's fields are filled, or a
    // similar person is chosen.
    static int Run(CNewPerson& person);

    CNewPerson& GetPerson() { return m_person; }
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Page Down and "Visa minneslista" (60067): the memory list of the field with the focus.
    void ShowMemoryList();
    // "Jämför" with the names as they stand in their fields.
    void Compare();
    // OK: the fields are taken; a value too wide for its column is said and keeps the dialog open.
    void OnOK();

private:
    void OnCreated() override;
    void OnCharHook(wxKeyEvent& event);
    void ShowSimilar();
    // The date field's text as its leaving the field reads it.
    void TakeDate(int id);

    CNewPerson& m_person;
    // What each date field showed when it was last read: a text changed since has not been read yet.
    std::map<int, wxString> m_readDates;
};
