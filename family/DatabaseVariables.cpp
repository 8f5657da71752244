#include "family/DatabaseVariables.h"

#include "core/PathArray.h"
#include "platform/db/Connection.h"

std::optional<DatabaseVariables::Owner> DatabaseVariables::ReadOwner() {
    db::Recordset rs = m_c.Query(
        "SELECT OwnerName, OwnerAddress, OwnerPostOffice, OwnerPostalCode, OwnerCountry, OwnerEmail, "
        "OwnerInfo "
        "FROM VemoVariables ORDER BY rowid LIMIT 1");
    if (rs.IsEOF())
        return std::nullopt;
    using db::VariantToString;
    return Owner{VariantToString(rs[0]), VariantToString(rs[1]), VariantToString(rs[2]),
                 VariantToString(rs[3]), VariantToString(rs[4]), VariantToString(rs[5]),
                 VariantToString(rs[6])};
}

void DatabaseVariables::WriteOwner(const Owner& owner) {
    CPathArray fields;
    fields.AddString("OwnerName", owner.name);
    fields.AddString("OwnerAddress", owner.address);
    fields.AddString("OwnerPostOffice", owner.postOffice);
    fields.AddString("OwnerPostalCode", owner.postalCode);
    fields.AddString("OwnerCountry", owner.country);
    fields.AddString("OwnerEmail", owner.email);
    fields.AddString("OwnerInfo", owner.info);
    // The table has no key of its own: the first row by rowid is the owner row.
    const db::Value rowid = m_c.QueryValue("SELECT rowid FROM VemoVariables ORDER BY rowid LIMIT 1");
    if (rowid.IsNull())
        throw db::DbError("The database has no VemoVariables row.", "CDatabaseInfo", "UPDATE VemoVariables");
    m_c.UpdateRow("VemoVariables", fields.ToColumnValues(), "rowid", rowid);
}

wxString DatabaseVariables::MediaPath() {
    return m_c.QueryValue("SELECT mediapath FROM VemoVariables").AsString();
}

void DatabaseVariables::SetMediaPath(const wxString& path) {
    m_c.Execute("UPDATE VemoVariables SET mediapath = ?", {path});
}

bool DatabaseVariables::NoticesNamePictures() {
    return m_c.QueryValue("SELECT EXISTS (SELECT 1 FROM Notices WHERE MediaFilename IS NOT NULL)").AsInt() !=
           0;
}
