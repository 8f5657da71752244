#pragma once
// The dialogs of the growing commands: "Förfäder" (134) asks how many generations of ancestors to grow, how
// to number them and the spacing; "Hämta ättlingar" (135) how many generations of descendants, whether with
// spouses, from the left, and the spacing; "Bilda antavle" (157) a generation count and, optionally, a
// recently used person of an open database. The values are members the caller sets before and reads after;
// what the recent-person list shows and what a chosen line names are decided by functions a test can call
// without a display.
#include <list>
#include <vector>

#include "core/XrcDialog.h"

class CListDoc;

// A generation count typed in an edit: a text that is no integer is refused with "Enter an integer.", one
// outside lowest..highest (when highest >= lowest) with "Enter an integer between 1 and 99." filled with
// the bounds. False after the message.
bool TakeGenerationCount(const wxString& text, int lowest, int highest, int* value);

class CDlgAncestors : public CXrcDialog {
public:
    CDlgAncestors();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int m_nGenerations = 0;
    int m_nNumbering = -1;  // 0 Stradonitz, 1 Hager, -1 none chosen
    int m_nSpacing = 0;

protected:
    void OnCreated() override;

private:
    bool m_bNumberingChosen = false;  // a radio button was clicked: GTK always shows one of a group set
};

class CDlgDescendants : public CXrcDialog {
public:
    CDlgDescendants();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int m_nGenerations = 0;
    int m_bWithSpouses = 0;
    int m_bFromLeft = 0;
    int m_nSpacing = 0;

protected:
    void OnCreated() override;
};

// One line of the recent-person list and the entry it shows ("TITLE\tunit id\tname").
struct RecentPersonLine {
    wxString text;
    wxString entry;
};

// Takes out of the recent list every entry without a tab at position 1 or later and every later entry with
// the title and unit id of an earlier one; gives a line, with the part after the last tab, for each entry
// whose title (before the first tab) is one of the open databases' titles, compared without regard to case.
// Entries of databases that are not open stay and show no line.
std::vector<RecentPersonLine> PrepareRecentPersons(std::list<wxString>& recent,
                                                   const std::vector<wxString>& openTitles);
// The title and the unit id an entry names; false when it has no tab at position 1 or later, or the text
// between its first and second tab is missing or no decimal number.
bool ParseRecentPerson(const wxString& entry, wxString* title, int* unitId);

class CAncGeneration : public CXrcDialog {
public:
    explicit CAncGeneration(wxWindow* parent = nullptr);

    // Fills the list from the application's recent persons and the open databases; no line is chosen yet.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What OK does with the line chosen (-1 none), given the open databases: the entry's database document
    // and unit id, or -1 and none.
    void TakeChoice(int selection, const std::vector<CListDoc*>& openDatabases);
    void SetLines(std::vector<RecentPersonLine> lines) { m_lines = std::move(lines); }
    // The application's open database documents, in the template's order.
    static std::vector<CListDoc*> OpenDatabases();

    CListDoc* m_pDatabaseDoc = nullptr;
    int m_nUnitId = -1;
    int m_nSelection = -1;
    int m_nGenerations = 0;

protected:
    void OnCreated() override;

private:
    void OnOK();

    std::vector<RecentPersonLine> m_lines;
};
