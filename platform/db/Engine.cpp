#include "platform/db/Engine.h"

#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace db {

wxString EngineVersion() {
    return wxString::FromUTF8(sqlite3_libversion());
}

int PageCacheSetting(Connection& connection) {
    return connection.QueryValue("PRAGMA cache_size").AsInt();
}

void SetPageCacheSetting(Connection& connection, int setting) {
    connection.Execute(wxString::Format("PRAGMA cache_size = %d", setting));
}

ScopedPageCache::ScopedPageCache(Connection& connection, int kib) : m_connection(connection) {
    try {
        m_previous = PageCacheSetting(connection);
        // Both forms are brought to KiB for the comparison: -2000 is 2000 KiB, and 500 pages of
        // 4096 bytes are 500 * 4096 / 1024 = 2000 KiB as well. The product is taken in long long
        // so that a large page count does not overflow.
        const long long previousKib = m_previous < 0
                                          ? -static_cast<long long>(m_previous)
                                          : static_cast<long long>(m_previous) *
                                                connection.QueryValue("PRAGMA page_size").AsInt() / 1024;
        if (previousKib >= kib)
            return;
        SetPageCacheSetting(connection, -kib);
        // Set only once the new size was accepted, so the destructor restores nothing after a
        // failure or an early return.
        m_raised = true;
    } catch (const DbError&) {
        // The work goes on in the cache there is.
    }
}

ScopedPageCache::~ScopedPageCache() {
    try {
        if (m_raised)
            SetPageCacheSetting(m_connection, m_previous);
    } catch (const DbError&) {
        // A destructor must not throw; the setting ends with the connection at the latest.
    }
}

void UseForNewFileBuild(Connection& connection) {
    connection.Execute("PRAGMA journal_mode = MEMORY");
    connection.Execute("PRAGMA synchronous = OFF");
    SetPageCacheSetting(connection, -262144);
}

void WriteCompactedCopy(Connection& connection, const wxString& path) {
    // The path is bound as a parameter, so quotes in it need no escaping. SQLite refuses VACUUM
    // inside an open transaction.
    connection.Execute("VACUUM INTO ?", {path});
}

}  // namespace db
