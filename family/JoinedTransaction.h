#pragma once
// A transaction that joins one already open on the connection. SQLite's transactions do not nest, yet a step
// that must be atomic on its own (renumbering a person's rows) is also one part of a larger change that must
// be atomic as a whole (a new notice with the renumbering after it): the step begins a transaction only when
// none is open and commits only the one it began. A failure rolls back the one it began; a joined one is
// rolled back by its owner, who sees the error.
#include "platform/db/Connection.h"

class JoinedTransaction {
public:
    explicit JoinedTransaction(db::Connection& connection)
        : m_connection(connection), m_owner(!connection.InTransaction()) {
        if (m_owner)
            m_connection.Begin();
    }
    ~JoinedTransaction() {
        if (m_owner && !m_done && m_connection.InTransaction()) {
            try {
                m_connection.Rollback();
            } catch (const db::DbError&) {
                // A destructor must not throw; SQLite rolls back itself when the connection closes.
            }
        }
    }
    JoinedTransaction(const JoinedTransaction&) = delete;
    JoinedTransaction& operator=(const JoinedTransaction&) = delete;

    void Commit() {
        if (m_owner && !m_done)
            m_connection.Commit();
        m_done = true;
    }

private:
    db::Connection& m_connection;
    bool m_owner;
    bool m_done = false;
};
