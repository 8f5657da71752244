#pragma once
// A text field of a record read from a cursor's current row when asked rather than copied out of it: the
// bulk writers walk whole tables and pass the stored texts on, so a record holds only the row and the
// column, and is valid until its cursor moves on.
#include <optional>
#include <string_view>
#include <wx/string.h>

#include "platform/db/Statement.h"
#include "platform/db/Value.h"

// A text column of the current row of a statement, read when asked, in one of two readings. A writer takes
// a field one way only: a read as text converts a number in SQLite's row, after which the value read is no
// longer the number stored.
//
// The exporter's reading, Utf8() and Text(), for a writer that writes every field as text whatever it
// holds (the GEDCOM export): the column as SQLite gives it as text, a number as SQLite's text of it
// ("1.0e+20") and a blob as its bytes.
//
// The stored reading, StoredUtf8(), StoredText() and Value(), for a writer that keeps a text as stored
// apart from what the program reads into the column (the backup): bytes only of a text in a column of text
// affinity, anything else as the program reads the value, a number in the program's text of it ("1e+20")
// and a blob one byte a character unless it is UTF-8.
class RowText {
public:
    RowText() = default;
    // textColumn, for the stored reading: the column has text affinity, so it holds null, a text or a blob,
    // never a number (a number written there is stored as its text). The exporter's reading does not ask.
    RowText(const db::Statement& row, int column, bool textColumn = false)
        : m_row(&row), m_column(column), m_textColumn(textColumn) {}

    // The exporter's reading: the column's UTF-8 bytes, a number as its text; empty for null.
    std::string_view Utf8() const { return m_row->FieldUtf8(m_column); }
    // The same as a wide text.
    wxString Text() const { return m_row->FieldText(m_column); }

    // The stored reading: a text's UTF-8 bytes as SQLite keeps them, followed by a NUL; empty for null.
    // None for a blob, or for anything in a column without text affinity: their text is the program's
    // reading of them, StoredText().
    std::optional<std::string_view> StoredUtf8() const;
    // The column as a record's text field reads it.
    wxString StoredText() const;
    db::Value Value() const;

private:
    const db::Statement* m_row = nullptr;
    int m_column = 0;
    bool m_textColumn = false;
};
