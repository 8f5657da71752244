#pragma once
// "Grupper" (dialog 166) without its window: the groups of one database (table Groups), added, renamed and
// deleted, and the one chosen for the person being edited. The dialog (CGroupMgrDialog) shows the members
// below and hands each button to the matching operation; the person editor reads the choice afterwards.
#include <wx/string.h>

#include "database/ChooserRows.h"

class CListDoc;
namespace db {
class Connection;
}

class CGroupMgr {
public:
    enum { IDD = 166 };
    // The end code of "Avlägsna" in the box "Huvudperson": the person is to have no group.
    static constexpr int kRemoveFromPerson = 5;
    // The widths of Name and Description: a longer text is refused before anything is written.
    static constexpr int kMaxName = 50, kMaxDescription = 255;

    // In: the person's group (0 = none). Out: the chosen group.
    int m_nGroupId = 0;
    // The chosen group's name, set whenever a group is shown.
    wxString m_strGroupName;
    CListDoc* m_pListDoc = nullptr;

    // What the dialog shows: list 1225 (group names with their ids) and its selected row (-1: none); "Namn"
    // 1007, "Uppgift" 1228 and "Grundat" 1127. The dialog puts the typed name and description here before
    // "Till" and "Ändra".
    ChooserRows m_rows;
    int m_nSelection = -1;
    wxString m_strName, m_strDescription, m_strCreated;

    // The dialog opens: fills the list from the database and preselects the group chosen last in this
    // database when it still exists, else the person's own group, else nothing.
    void FillList();
    // A row of the list was selected.
    void OnSelChange(int row);
    // "Till": a new group of the typed name and description.
    void OnAdd();
    // "Ändra": the chosen group takes the typed name and description.
    void OnChange();
    // "Avlägsna" in "Uppgifter i databasen": deletes the chosen group, asking first when units name it.
    void OnDelete();
    // "Avlägsna" in "Huvudperson": answers the end code; nothing is written.
    int OnRemoveFromPerson() const { return kRemoveFromPerson; }
    // "Godkänn" and "Avbryt": the group shown becomes the one chosen last in this database.
    void OnOK();
    void OnCancel();

private:
    db::Connection* GetConnection() const;
    // After a change the group worked on stays selected, not the one chosen last.
    void RefillList(bool takeLastChosen);
    void ShowGroup(db::Connection& connection, int groupId);
    void ClearFields();
    // A message and true when the typed name or description is longer than its column.
    bool RefuseTooLong() const;
};
