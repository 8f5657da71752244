// Only the platform layer talks to SQLite: the rest of the program uses db::Connection (platform/db).
#error "sqlite3ext.h is reserved to platform/db; use platform/db/Connection.h"
