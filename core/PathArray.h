#pragma once
// The column list of one row write: names and values built field by field, then handed whole to an insert
// or an update. Two conventions of every writer live here: an empty text is stored as null, and a text can
// be cut to its column's width before it reaches the database.
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>
#include "platform/db/Connection.h"
#include "platform/db/Value.h"

class CPathArray {
public:
    CPathArray();

    // Callers clear before building each row.
    void Clear();
    void AddVariant(const wxString& name, const db::Value& value);
    // A 0 is stored as 0, not as null.
    void AddInt(const wxString& name, int value);
    // An empty text becomes null; otherwise, with maxLength 1 or more, only its first maxLength characters
    // are kept. Nothing is trimmed.
    void AddStringLimited(const wxString& name, const wxString& value, int maxLength);
    void AddString(const wxString& name, const wxString& value) { AddStringLimited(name, value, 0); }

    int GetCount() const { return m_nLast + 1; }
    // Exact, case-sensitive comparison: "Tag" does not find "tag".
    bool HasField(const wxString& name) const;
    const wxArrayString& GetNames() const { return m_names; }
    const std::vector<db::Value>& GetValues() const { return m_values; }

    db::ColumnValues ToColumnValues() const;
    // Inserts a row with the listed columns (the others keep the table's defaults; an AutoNumber key is
    // normally left out) and returns its key.
    long long AddNew(db::Connection& connection, const wxString& table) const;
    // Writes the listed columns into the row whose keyColumn equals key; returns the rows changed.
    long long Update(db::Connection& connection, const wxString& table, const wxString& keyColumn,
                     const db::Value& key) const;
    // Writes the listed columns into the rows matching every condition; returns the rows changed.
    long long Update(db::Connection& connection, const wxString& table,
                     const db::ColumnValues& conditions) const;

private:
    wxArrayString m_names;
    std::vector<db::Value> m_values;
    int m_nLast = -1;
};
