/*
 * Has SQLite's authorizer deny INSERT on one table, matched without regard to ASCII case, and
 * allow every other action.
 */
#include "platform/db/RefusedInserts.h"

#include <string>
#include "platform/db/Connection.h"
#include "platform/db/DbInternal.h"

namespace db {

struct RefusedInserts::Impl {
    sqlite3* db = nullptr;
    std::string table;

    static int Authorize(void* self, int action, const char* table, const char*, const char*, const char*) {
        const Impl& impl = *static_cast<Impl*>(self);
        return action == SQLITE_INSERT && table && sqlite3_stricmp(table, impl.table.c_str()) == 0
                   ? SQLITE_DENY
                   : SQLITE_OK;
    }
};

RefusedInserts::RefusedInserts(Connection& connection, const wxString& table) : m(std::make_unique<Impl>()) {
    m->db = connection.Handle();
    m->table = table.utf8_string();
    detail::DbLock lock(m->db);
    // SQLite keeps the bare Impl pointer, so the destructor clears the authorizer before m is
    // freed. A connection has one authorizer: this replaces one set earlier.
    sqlite3_set_authorizer(m->db, &Impl::Authorize, m.get());
}

RefusedInserts::~RefusedInserts() {
    detail::DbLock lock(m->db);
    sqlite3_set_authorizer(m->db, nullptr, nullptr);
}

}  // namespace db
