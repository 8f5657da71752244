#pragma once
// The named person sets of a database (rows of Views with members in ViewUnits): listing, creating,
// renaming, emptying and deleting them. The program's own sets (ids 0, -1, -3) have no Views row and are
// never listed here.
#include <optional>
#include <vector>
#include <wx/string.h>

#include "family/PersonSets.h"

class CListDoc;

class CViewManager {
public:
    struct ViewRow {
        int viewId;
        wxString description;
    };

    std::vector<ViewRow> LoadViews();
    // The number of existing units in the selected set.
    int CountPersons();
    // The name, info text and creation time of the selected set; none when it is gone or cannot be read
    // (the error is shown).
    std::optional<PersonSets::NamedSet> ReadView();
    // Adds a set (add mode) or renames the selected one with its info text (an empty info is stored as
    // null). An empty name or a name already used changes nothing: false.
    bool AddOrRename(const wxString& name, const wxString& info);
    // Deletes the selected set when it has no member rows; otherwise says it must be emptied first.
    bool DeleteView();
    void EmptyView();

    CListDoc* m_pDatabase = nullptr;
    int m_nViewId = 0;
    int m_bAddMode = 1;
};
