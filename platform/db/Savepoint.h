#pragma once
// A part of a transaction that can be undone on its own: a long run that commits many units at a time keeps a
// failed unit out of the commit without losing the units before it. Savepoints nest; outside a transaction
// the first one begins one, and releasing it commits.
#include "platform/db/Connection.h"

namespace db {

class Savepoint {
public:
    explicit Savepoint(Connection& connection);
    // Undoes what was written since the savepoint unless it was released.
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps what was written since the savepoint as part of the enclosing transaction.
    void Release();

private:
    Connection& m_connection;
    bool m_done = false;
};

}  // namespace db
