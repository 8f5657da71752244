#pragma once
// The database-wide values of a family database: its one VemoVariables row (the first by rowid when a file
// holds more) with the owner's name and address; the picture folder's name (family/MediaPathSetting.h) and
// the valid mark of the family tables (family/FamilyTables.h) are kept there too. Every call throws
// db::DbError on a database error.
#include <optional>
#include <wx/string.h>

namespace db {
class ColumnValues;
class Connection;
}  // namespace db

class DatabaseVariables {
public:
    explicit DatabaseVariables(db::Connection& connection) : m_c(connection) {}

    struct Owner {
        wxString name, address, postOffice, postalCode, country, email, info;
    };
    // None when the table has no row.
    std::optional<Owner> ReadOwner();
    // Writes the seven texts, an empty one as null and nothing cut. A database without the row is an error:
    // the row is never inserted here.
    void WriteOwner(const Owner& owner);

    // Writes these columns into every row of the table (an import fills a new database's one row), or into
    // the first row only (a restore).
    void Update(const db::ColumnValues& values);
    void UpdateFirstRow(const db::ColumnValues& values);

    // Whether any notice names a picture file (the picture folder's name: family/MediaPathSetting.h).
    bool NoticesNamePictures();
    // How many picture files the notices name, each name once.
    long long CountPictureNames();

private:
    db::Connection& m_c;
};
