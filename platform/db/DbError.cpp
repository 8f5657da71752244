/*
 * Builds the layer's exception and turns SQLite's result code into the kind of failure the program
 * words its messages by. The general constructor keeps the texts and the code; the one for a
 * refused key builds its message and passes through it. Kind works from the stored values at each
 * call, special cases first.
 */
#include "platform/db/DbError.h"

#include <sqlite3.h>
#include "platform/db/DbInternal.h"

namespace db {

DbError::DbError(const wxString& message, const wxString& source, const wxString& description, int code)
    : std::runtime_error(message.utf8_string()),
      m_message(message),
      m_source(source),
      m_description(description),
      m_code(code) {}

DbError::DbError(const OutsideKey& key, const wxString& description)
    : DbError(wxString::Format("The key %lld of table %s (column %s) lies outside %lld to %lld.", key.key,
                               key.table, key.column, key.least, key.largest),
              detail::kLayerSource, description, SQLITE_CONSTRAINT) {
    m_outsideKey = key;
}

ErrorKind DbError::Kind() const {
    // Comes before the switch because such an error carries SQLITE_CONSTRAINT and would otherwise
    // be reported as a plain Constraint.
    if (m_outsideKey)
        return ErrorKind::KeyOutsideRange;
    // SQLite reports the moved file as a read-only one; the person must not be told to look at permissions.
    if (m_code == SQLITE_READONLY_DBMOVED)
        return ErrorKind::Moved;
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff gives 5, SQLITE_BUSY. Code 0, the constructor's default, ends as Other.
    switch (m_code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorKind::Busy;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return ErrorKind::ReadOnly;
        case SQLITE_IOERR:
            return ErrorKind::IoError;
        case SQLITE_CORRUPT:
            return ErrorKind::Corrupt;
        case SQLITE_FULL:
            return ErrorKind::Full;
        case SQLITE_CANTOPEN:
            return ErrorKind::CannotOpen;
        case SQLITE_CONSTRAINT:
            return ErrorKind::Constraint;
        case SQLITE_NOTADB:
            return ErrorKind::NotADatabase;
        case SQLITE_INTERRUPT:
            return ErrorKind::Interrupted;
        case SQLITE_AUTH:
            return ErrorKind::Refused;
        default:
            return ErrorKind::Other;
    }
}

}  // namespace db
