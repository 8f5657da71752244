/*
 * Reads and writes the VemoVariables row through the connection passed in, and answers two
 * questions about the picture names in Notices. The table has no key of its own, so the owner's
 * read and write both take the first row by rowid and thus meet the same row. Nothing is cached:
 * each call goes to the database.
 */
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
    // The values are taken by position, so the SELECT list, this list and the order of the members
    // in Owner must change together.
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
    // A rowid is never null in SQLite, so null here means the table is empty.
    if (rowid.IsNull())
        throw db::DbError("The database has no VemoVariables row.", "CDatabaseInfo", "UPDATE VemoVariables");
    m_c.UpdateRow("VemoVariables", fields.ToColumnValues(), "rowid", rowid);
}

void DatabaseVariables::Update(const db::ColumnValues& values) {
    // Without a column the statement would end after SET, which is a syntax error.
    if (values.Empty())
        return;
    wxString sql = "UPDATE VemoVariables SET ";
    db::Params params;
    for (const auto& [column, value] : values.Items()) {
        if (!params.empty())
            sql += ", ";
        sql += column + " = ?";
        params.push_back(value);
    }
    m_c.Execute(sql, params);
}

void DatabaseVariables::UpdateFirstRow(const db::ColumnValues& values) {
    m_c.UpdateRow("VemoVariables", values, "rowid", m_c.QueryValue("SELECT min(rowid) FROM VemoVariables"));
}

bool DatabaseVariables::NoticesNamePictures() {
    return m_c.QueryValue("SELECT EXISTS (SELECT 1 FROM Notices WHERE MediaFilename IS NOT NULL)").AsInt() !=
           0;
}

long long DatabaseVariables::CountPictureNames() {
    // The comparison with '' also drops nulls, since it yields null for them: rows with a.jpg,
    // a.jpg, null and b.jpg count 2.
    return m_c.QueryValue("SELECT count(DISTINCT MediaFilename) FROM Notices WHERE MediaFilename <> ''")
        .AsInt64();
}
