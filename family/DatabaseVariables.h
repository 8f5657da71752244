#pragma once
// The database-wide values of a family database: its one VemoVariables row (the first by rowid when a file
// holds more) with the owner's name and address, the picture folder and the valid mark of the family tables
// (family/FamilyTables.h). Every call throws db::DbError on a database error.
#include <optional>
#include <wx/string.h>

namespace db {
class Connection;
}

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

    // The picture folder as stored, relative to the database's folder; empty when none is set.
    wxString MediaPath();
    void SetMediaPath(const wxString& path);
    // Whether any notice names a picture file.
    bool NoticesNamePictures();

private:
    db::Connection& m_c;
};
