#pragma once
// Holds a connection's mutex over a run of calls made by one thread, such as the fields of many rows read one
// by one. In serialized mode SQLite takes the mutex afresh for every call; a thread that holds it already
// only re-enters it, which costs a fraction of that. Other threads using the connection wait meanwhile, so
// hold it over short stretches (a row or a batch of rows), not over work that waits for anything else.
namespace db {

class Connection;

class ConnectionLock {
public:
    explicit ConnectionLock(Connection& connection);
    ~ConnectionLock();
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    void* m_mutex;  // the connection's sqlite3_mutex
};

}  // namespace db
