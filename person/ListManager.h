#pragma once
// "Listor" (dialog 188) without its window: one memory list of often typed values (surnames, given names,
// occupations, places, source texts), kept in a text file of its own in the user's data folder. The caller
// names the field being edited by its control id, which selects the list, and gets back the value chosen or
// typed.
//
// The file holds one entry per line in the list's order. Entries are ordered here, in the database's
// collation, and the file is always rewritten whole in that order. An empty line never reaches the file, and
// one put there by hand is skipped: older readers stopped at the first empty line and the next save dropped
// every entry after it.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

class CListManager {
public:
    enum { IDD = 188 };
    enum Kind { kSurname, kGivenName, kOccupation, kPlace, kSourceText, kKindCount, kNoList = -1 };

    // What the lists share for the run: the folder of the files, the character-set setting they are written
    // in (0 code page, 1 ANSEL, 2 UTF-8, 3 UTF-16) and, per kind, where the value taken last is remembered
    // (the application's members; null keeps nothing).
    struct Store {
        wxString folder;
        int charset = 0;
        wxString* lastValue[kKindCount] = {};
    };

    // collation orders the entries (the texts' character codes without one).
    CListManager(const Store& store, const db::Connection* collation);

    // The kind of list a field's control id selects, kNoList for any other id.
    static Kind KindOfList(int listId);
    // "Surname.txt", "Givenname.txt", "Occupation.txt", "Place.txt", "Sourcetext.txt".
    static wxString FileNameOf(Kind kind);
    // The dialog's title, naming the list it shows: "Listor – Släktnamn" and so on; "Listor" for no list.
    static wxString TitleOf(Kind kind);

    // Set by the caller: the field's value, and the field's control id.
    wxString m_strValue;
    int m_nListId = 0;
    // The list's file; empty for an id outside the table.
    wxString m_strFilePath;

    // What the dialog shows: the entries in order and the selected one (-1: none).
    std::vector<wxString> m_entries;
    int m_nSelection = -1;

    // The dialog opens: an empty value becomes the list's last value, the file is found and read.
    void Open();
    // The entries of the file; the last one equal to m_strValue without regard to case is selected. A file
    // that cannot be read (or is no regular file) gives an empty list. Of a longer file than a list can
    // serve only the first kMaxEntries lines are shown, with a message, and the list cannot be changed: a
    // save would lose the rest.
    void LoadList();
    static constexpr size_t kMaxEntries = 10000;
    bool IsCut() const { return m_bCut; }
    // Rewrites the file with every entry; false, with a message, when it could not be written. Without a
    // file (an id outside the table) nothing is written.
    bool SaveList();

    // "Till": the text becomes the value and a new entry in its place, also when an equal one is there; an
    // empty text is refused. Each line end in it (platform/text/LineEnds.h) becomes a blank: an entry is a
    // line of the file. The file is saved; when that fails the list is as it was.
    void OnAdd(const wxString& value);
    // "Avlägsna": the selected entry goes and the file is saved; nothing without a selection.
    void OnRemove();
    void Select(int row) { m_nSelection = row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1; }
    // The value field took the focus: OK then takes the typed text.
    void OnSetFocusValue() { m_nSelection = -1; }
    // A double click on an entry: it becomes the value, and the dialog closes as with OK.
    void OnListDblClk(int row);
    // OK: the selected entry, or the typed text without a selection, becomes the value; a value that is not
    // empty is remembered as the list's last one.
    void OnOK(const wxString& typedText);

private:
    // Where the entry goes among equal ones: after them.
    size_t InsertPosition(const wxString& entry) const;
    wxString* LastValue() const;

    Store m_store;
    const db::Connection* m_collation;
    bool m_bCut = false;
};
