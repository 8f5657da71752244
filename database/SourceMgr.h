#pragma once
// "Referenser" (dialog 167) without its window: the shared source notes of one database (table Sources),
// found by the beginning of their note, read with their creation time and the number of their uses, added,
// changed and deleted, and the one chosen for the field being edited. The dialog (CSourceMgrDialog) shows the
// members below and hands each control's event to the matching operation.
#include <wx/string.h>

#include "database/ChooserRows.h"

class CListDoc;
namespace db {
class Connection;
}

class CSourceMgr {
public:
    enum { IDD = 167 };
    // The row limit while typing; the list then holds at most two more sources and the row "...".
    static constexpr int kTypingRows = 500;
    // The longest prefix searched for.
    static constexpr int kMaxPrefix = 80;

    // Set by the caller: the database whose sources are managed.
    CListDoc* m_pDatabase = nullptr;
    // In: the source the field cites (0 = none). Out: the chosen source (0 = none).
    int m_nSourceId = 0;
    // Out: the note handed back with the choice (empty when none).
    wxString m_strSourceText;
    // In: the first search text. Afterwards the search field's text.
    wxString m_strSearch;
    // The row limit of the list: kTypingRows, or -1 (none) after "Hämta".
    int m_nMaxRows = kTypingRows;

    // What the dialog shows: list 1225 (first lines of notes with their ids; the row "..." has id 0) and
    // its selected row (-1: none); "Text" 1228, "Grundat" 1127, "Användning:" 1253; whether "Hämta" 1233
    // is enabled. The dialog puts the edited note into m_strText before "Till", "Uppdatera" and OK.
    ChooserRows m_rows;
    int m_nSelection = -1;
    wxString m_strText, m_strCreated, m_strUsage;
    bool m_bFetchEnabled = true;

    // The dialog opens: the list for the first search text, and the cited source shown, or when the field
    // cites none the source chosen last in this database.
    void Load();
    // Lists the sources whose note begins with the search text, within the row limit.
    void SearchSources();
    // Shows the note, creation time and uses of m_nSourceId.
    void ShowSource();
    // A row was selected (OnSourceDblClk then ends the dialog with OK).
    void OnSelectSource(int row);
    // The search field changed.
    void OnSearchChange(const wxString& text);
    // "Hämta": every matching source, without the row limit.
    void OnFetch();
    // "Till": m_strText as a new source, or the older source with exactly that note.
    void OnAddSource();
    // "Uppdatera": the chosen source's note becomes m_strText.
    void OnUpdateSource();
    // "Avlägsna" in "Uppgifter i databasen": deletes the chosen source, asking first when it is used, and
    // clears it wherever it is cited. True when the dialog is to close with OK (and no source).
    bool OnDeleteSource();
    // "Avlägsna" in "Huvudperson": no source; the dialog closes with OK.
    void OnClearSource();
    // "Godkänn": the note shown goes back with the chosen source, which becomes the one chosen last in this
    // database. "Avbryt" stores nothing.
    void OnOK();

    // The text searched for: the search text up to its first line end, at most kMaxPrefix characters.
    static wxString SearchPrefix(const wxString& search);

private:
    db::Connection* GetConnection() const;
};
