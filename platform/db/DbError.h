#pragma once
// The one error type of the database layer: what the database error box shows.
#include <optional>
#include <stdexcept>
#include <wx/string.h>

namespace db {

// What a failure means for the person, from SQLite's result code; the messages the program shows are chosen
// by it.
// Moved: the file was replaced, renamed or removed under an open connection, which then refuses to write.
// Interrupted: the work was stopped on the person's request.
// Refused: the connection's guard refused what the statement would do (the SQL console's limits).
// KeyOutsideRange: a row would have taken a key outside the range its table keeps to (Connection::LimitKeys).
enum class ErrorKind {
    Other,
    Busy,
    ReadOnly,
    Moved,
    IoError,
    Corrupt,
    Full,
    CannotOpen,
    Constraint,
    NotADatabase,
    Interrupted,
    Refused,
    KeyOutsideRange
};

// The key a statement would have given a row, and the range its table keeps to.
struct OutsideKey {
    wxString table, column;  // as the limit named them
    long long key = 0, least = 0, largest = 0;
};

class DbError : public std::runtime_error {
public:
    DbError(const wxString& message, const wxString& source, const wxString& description, int code = 0);
    // The refusal of a key outside its table's range, for the statement `description`.
    DbError(const OutsideKey& key, const wxString& description);
    const wxString& Message() const { return m_message; }          // SQLite's message
    const wxString& Source() const { return m_source; }            // "SQLite" or the layer's part
    const wxString& Description() const { return m_description; }  // the statement or file concerned
    int Code() const { return m_code; }                            // SQLite's extended result code
    ErrorKind Kind() const;
    // Present on an error of kind KeyOutsideRange.
    const std::optional<OutsideKey>& KeyOutside() const { return m_outsideKey; }

private:
    wxString m_message, m_source, m_description;
    int m_code;
    std::optional<OutsideKey> m_outsideKey;
};

}  // namespace db
