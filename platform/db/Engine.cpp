#include "platform/db/Engine.h"

#include <sqlite3.h>

#include "platform/db/Connection.h"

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

void UseForNewFileBuild(Connection& connection) {
    connection.Execute("PRAGMA journal_mode = MEMORY");
    connection.Execute("PRAGMA synchronous = OFF");
    SetPageCacheSetting(connection, -262144);
}

void WriteCompactedCopy(Connection& connection, const wxString& path) {
    connection.Execute("VACUUM INTO ?", {path});
}

}  // namespace db
