#pragma once
// "Ny individ" (dialog 214) without its window: a name in one or two lines and a unit type other than a
// person, from the unit types of the tag vocabulary. It writes nothing: the database document inserts the
// unit from what it gives back.
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

class ZNewUnit {
public:
    enum { IDD = 214, kMaxName = 255 };

    // The tab-separated tag definitions (the application's): field 0 the kind, 1 the tag, 5 the text shown.
    explicit ZNewUnit(const wxArrayString& tagDefinitions);

    // After OK: the main name (at most kMaxName characters), the further names and the chosen type's tag.
    wxString m_strName;
    wxString m_strMoreNames;
    wxString m_strUnitTag;

    // The type list in definition order: the text shown and the index of its definition line.
    struct Row {
        wxString text;
        int definition = -1;
    };
    std::vector<Row> m_rows;
    int m_nSelection = -1;

    // The dialog opens: every "UNITS" line (the kind in any letter case) whose tag is not exactly "INDI".
    void Load();
    void Select(int row) { m_nSelection = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }
    // OK is enabled exactly when the name field holds a character and a type is chosen.
    bool IsOkEnabled(const wxString& nameText) const;
    // OK with the two fields' texts: false keeps the dialog open (no type chosen, or a name longer than
    // kMaxName, which is said in a message); true takes the type's tag and the names.
    bool OnOK(const wxString& name, const wxString& moreNames);

private:
    const wxArrayString& m_tagDefinitions;
};
