#pragma once
// A record's fields by the names of their columns, compared without regard to case: for a form whose fields
// are bound to columns (the person editor loads a record into fields that it writes back by column name).
// Each record kind answers every column of its table. The view points into the record, which must outlive
// it.
#include <vector>
#include <wx/string.h>

#include "family/FamilyRecords.h"

class RecordColumns {
public:
    explicit RecordColumns(const UnitRecord& unit);
    explicit RecordColumns(const NoticeRecord& notice);
    explicit RecordColumns(const RelationRecord& relation);

    // A column's value as a read of the row gives it: a number column's number as decimal text, a text
    // column read as a number 0. A column the table does not have throws db::DbError, as a read of it would.
    wxString Text(const wxString& column) const;
    int Number(const wxString& column) const;

private:
    struct Field {
        const char* column;
        const wxString* text;  // one of the two
        const int* number;
    };
    void Add(const char* column, const wxString& text) { m_fields.push_back({column, &text, nullptr}); }
    void Add(const char* column, const int& number) { m_fields.push_back({column, nullptr, &number}); }
    const Field& Find(const wxString& column) const;

    std::vector<Field> m_fields;
};
