#pragma once
// One read transaction over many reads (a report run). Outside a transaction SQLite takes and leaves its
// shared lock at every statement and reads the file's header again to see whether its page cache still holds;
// inside one it does that once, and the reads see one state of the file. Other connections cannot commit a
// write meanwhile, so it is held only over work that reads. Inside a transaction already open it does
// nothing. It ends with a commit: a write made inside stays, as it would have without it.
#include <optional>

#include "platform/db/Connection.h"

class ReadTransaction {
public:
    explicit ReadTransaction(db::Connection& connection) : m_connection(connection) {
        if (!connection.IsOpen() || connection.InTransaction())
            return;
        // Deferred, unlike Begin: no write lock is taken for reading.
        connection.Execute("BEGIN DEFERRED");
        m_owner = true;
    }
    ~ReadTransaction() {
        if (!m_owner || !m_connection.InTransaction())
            return;
        try {
            m_connection.Commit();
        } catch (const db::DbError&) {
            try {
                m_connection.Rollback();
            } catch (const db::DbError&) {
                // A destructor must not throw; SQLite rolls back itself when the connection closes.
            }
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    db::Connection& m_connection;
    bool m_owner = false;
};

// Begins one in reading when it can. It only saves time: without it every read runs on its own, so a failure
// to begin is not shown.
inline void TryBeginReading(db::Connection& connection, std::optional<ReadTransaction>& reading) {
    try {
        reading.emplace(connection);
    } catch (const db::DbError&) {
    }
}
