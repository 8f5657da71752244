#include "platform/db/Recordset.h"

#include <optional>
#include "platform/db/DbInternal.h"

namespace db {

void Recordset::Impl::Step() {
    sqlite3_stmt* stmt = lease.Get();
    if (!stmt) {
        eof = true;
        return;
    }
    sqlite3* db = sqlite3_db_handle(stmt);
    std::optional<DbError> error;
    int rc;
    {
        detail::DbLock lock(db);
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            error = detail::SqliteError(db, sql);
        } else if (!namesRead) {
            int columns = sqlite3_column_count(stmt);
            names.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                names.push_back(wxString::FromUTF8(sqlite3_column_name(stmt, i)));
            namesRead = true;
        }
    }
    if (error) {
        eof = true;
        lease.Release();  // only after the lock is left (see StatementCache::Release)
        throw *error;
    }
    eof = rc != SQLITE_ROW;
    if (eof)
        lease.Release();
}

Recordset::Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

bool Recordset::IsEOF() const {
    return !m || m->eof;
}

// Moving past the end is harmless: the recordset stays at EOF.
void Recordset::MoveNext() {
    if (m && !m->eof)
        m->Step();
}

int Recordset::FieldCount() const {
    return m ? static_cast<int>(m->names.size()) : 0;
}

wxString Recordset::FieldName(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource,
                      m ? m->sql : wxString());
    return m->names[static_cast<size_t>(index)];
}

Value Recordset::Field(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DbError(wxString::Format("There is no field number %d.", index), detail::kLayerSource,
                      m ? m->sql : wxString());
    if (m->eof)
        throw DbError("There is no current record: the recordset is at its end.", detail::kLayerSource,
                      m->sql);
    return detail::ReadColumn(m->lease.Get(), index);
}

Value Recordset::Field(const wxString& name) const {
    int index = FieldIndex(name);
    if (index < 0)
        throw DbError(wxString::Format("The recordset has no field \"%s\".", name), detail::kLayerSource,
                      m ? m->sql : wxString());
    return Field(index);
}

int Recordset::FieldIndex(const wxString& name) const {
    for (int i = 0; i < FieldCount(); ++i)
        if (m->names[static_cast<size_t>(i)].CmpNoCase(name) == 0)
            return i;
    return -1;
}

void Recordset::Close() {
    if (m) {
        m->lease.Release();
        m->eof = true;
    }
}

}  // namespace db
