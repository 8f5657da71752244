#pragma once
// The rows of a chooser's list: a text and the id behind it, kept in the order of their texts in the
// database's collation (PELLORAN). GTK's sorted list box compares bytes, which puts "Ärla" after "Zetterberg"
// and lower case after upper; the dialogs therefore show rows this class has sorted, and find a row's id by
// its place.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

struct ChooserRow {
    wxString text;
    int id = 0;
};

class ChooserRows {
public:
    // Texts are compared in the connection's collation; by character code without one.
    explicit ChooserRows(const db::Connection* collation = nullptr) : m_collation(collation) {}
    void SetCollation(const db::Connection* collation) { m_collation = collation; }

    void Clear() { m_rows.clear(); }
    // At the end; Sort afterwards. Rows read in the collation's order need no sorting then.
    void Append(const wxString& text, int id) { m_rows.push_back({text, id}); }
    // In its sorted place, after rows with an equal text; answers the place.
    int Insert(const wxString& text, int id);
    // Sorts stably; rows already in order cost one comparison each.
    void Sort();

    // The first row with the id, -1 when there is none.
    int FindId(int id) const;
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const ChooserRow& operator[](size_t index) const { return m_rows[index]; }
    // The id of a row; 0 for an index outside the list.
    int IdAt(int index) const;
    std::vector<wxString> Texts() const;

private:
    int Compare(const wxString& a, const wxString& b) const;

    const db::Connection* m_collation;
    std::vector<ChooserRow> m_rows;
};

// A stored date and time ("YYYY-MM-DD HH:MM:SS") with the date in the program's date format setting and
// the time to the second; the text as it is when it is not one.
wxString FormatStoredDateTime(const wxString& stored);
