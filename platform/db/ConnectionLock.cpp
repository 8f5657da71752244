#include "platform/db/ConnectionLock.h"

#include <sqlite3.h>

#include "platform/db/Connection.h"

namespace db {

// A closed connection has no mutex: the calls made then fail on their own.
ConnectionLock::ConnectionLock(Connection& connection)
    : m_mutex(connection.Handle() ? sqlite3_db_mutex(connection.Handle()) : nullptr) {
    sqlite3_mutex_enter(static_cast<sqlite3_mutex*>(m_mutex));
}

ConnectionLock::~ConnectionLock() {
    sqlite3_mutex_leave(static_cast<sqlite3_mutex*>(m_mutex));
}

}  // namespace db
