#include "platform/db/Savepoint.h"

#include "platform/db/DbInternal.h"

namespace db {

Savepoint::Savepoint(Connection& connection) : m_connection(connection) {
    m_connection.Execute("SAVEPOINT unit_of_work");
}

Savepoint::~Savepoint() {
    if (m_done)
        return;
    try {
        // ROLLBACK TO leaves the savepoint open; the release closes it, with nothing left to keep.
        m_connection.Execute("ROLLBACK TO unit_of_work");
        detail::RecheckKeys(m_connection.Handle());
        m_connection.Execute("RELEASE unit_of_work");
    } catch (const DbError&) {
        // An error that made SQLite roll back the whole transaction took the savepoint with it.
    }
}

void Savepoint::Release() {
    m_connection.Execute("RELEASE unit_of_work");
    m_done = true;
}

}  // namespace db
