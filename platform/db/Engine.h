#pragma once
// What the database engine offers beside the statements of the family data: its version, the size of a
// connection's page cache, and a compacted copy of a whole database file.
#include <wx/string.h>

namespace db {

class Connection;

// The engine library's version text, "3.45.1" say.
wxString EngineVersion();

// A connection's page cache as SQLite's cache_size setting holds it: pages when positive, KiB when negative.
int PageCacheSetting(Connection& connection);
void SetPageCacheSetting(Connection& connection, int setting);

// A connection's page cache raised to at least `kib` KiB for a scope (taken only as pages are read) and put
// back after it; a cache already as large stays. The cache only changes speed, so a setting that cannot be
// read or written is left as it is.
class ScopedPageCache {
public:
    ScopedPageCache(Connection& connection, int kib);
    ~ScopedPageCache();
    ScopedPageCache(const ScopedPageCache&) = delete;
    ScopedPageCache& operator=(const ScopedPageCache&) = delete;

private:
    Connection& m_connection;
    int m_previous = 0;
    bool m_raised = false;
};

// For a connection that fills a new database under a temporary name, which is synced once and renamed over
// the target only when complete: the rollback journal is kept in memory and no commit waits for the disk,
// since a crash can then only damage the temporary file, which is never taken. A rollback still works. The
// page cache is made large enough for the indexes of a large file (256 MB at most, taken only as used).
void UseForNewFileBuild(Connection& connection);

// Writes a compacted copy of the connection's main database into `path`, which must not exist or be empty.
// DbError when it cannot.
void WriteCompactedCopy(Connection& connection, const wxString& path);

}  // namespace db
