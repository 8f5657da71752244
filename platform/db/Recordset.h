#pragma once
// A forward-only recordset over one prepared statement.
#include <memory>
#include <wx/string.h>
#include "platform/db/Value.h"

struct sqlite3_stmt;

namespace db {

class Recordset {
public:
    Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool IsEOF() const;
    void MoveNext();
    int FieldCount() const;
    wxString FieldName(int index) const;
    // Field by position, or by name compared without regard to case; a missing name throws DbError.
    Value Field(int index) const;
    Value Field(const wxString& name) const;
    Value operator[](int index) const { return Field(index); }
    // The field as Value::AsString gives it (null is ""), a text read without making a Value: for loops
    // that read many text columns.
    wxString FieldText(int index) const;
    Value operator[](const wxString& name) const { return Field(name); }
    int FieldIndex(const wxString& name) const;  // -1 when there is none
    // Names written in the source: never made wxStrings, ASCII letters compared without regard to case.
    Value Field(const char* name) const;
    Value operator[](const char* name) const { return Field(name); }
    int FieldIndex(const char* name) const;
    void Close();

private:
    [[noreturn]] void ThrowNoField(const wxString& name) const;

    friend class Connection;
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace db
