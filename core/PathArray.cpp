/*
 * Collects the columns of a row in two parallel lists and turns them into db::ColumnValues when an
 * insert or update is made. Every adder ends in AddVariant, which appends to both lists and moves
 * m_nLast, so an index means the same column in each. The writers are const and leave the lists
 * filled, so Clear has to come before the next row.
 */
#include "core/PathArray.h"

CPathArray::CPathArray() {
    Clear();
}

void CPathArray::Clear() {
    m_names.clear();
    m_values.clear();
    m_nLast = -1;
}

void CPathArray::AddVariant(const wxString& name, const db::Value& value) {
    m_names.push_back(name);
    m_values.push_back(value);
    ++m_nLast;
}

void CPathArray::AddInt(const wxString& name, int value) {
    AddVariant(name, db::Value(value));
}

// The limit is tested for being below 1 before the cast, since a negative one would turn into a
// huge size_t. With maxLength 3, "Anders" is stored as "And".
void CPathArray::AddStringLimited(const wxString& name, const wxString& value, int maxLength) {
    if (value.empty())
        AddVariant(name, db::Value());
    else if (maxLength < 1 || value.length() <= static_cast<size_t>(maxLength))
        AddVariant(name, db::Value(value));
    else
        AddVariant(name, db::Value(value.Left(maxLength)));
}

bool CPathArray::HasField(const wxString& name) const {
    for (const wxString& n : m_names)
        if (n == name)
            return true;
    return false;
}

db::ColumnValues CPathArray::ToColumnValues() const {
    db::ColumnValues columns;
    for (int i = 0; i <= m_nLast; ++i)
        columns.Set(m_names[i], m_values[i]);
    return columns;
}

long long CPathArray::AddNew(db::Connection& connection, const wxString& table) const {
    return connection.InsertRow(table, ToColumnValues());
}

long long CPathArray::Update(db::Connection& connection, const wxString& table, const wxString& keyColumn,
                             const db::Value& key) const {
    // An update without columns would be invalid SQL; there is nothing to write.
    if (GetCount() == 0)
        return 0;
    return connection.UpdateRow(table, ToColumnValues(), keyColumn, key);
}

long long CPathArray::Update(db::Connection& connection, const wxString& table,
                             const db::ColumnValues& conditions) const {
    if (GetCount() == 0)
        return 0;
    return connection.UpdateRow(table, ToColumnValues(), conditions);
}
