#include "database/DatabaseInfo.h"

#include "core/PathArray.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"

const CDatabaseInfo::Field CDatabaseInfo::kFields[7] = {
    {1162, &CDatabaseInfo::m_strOwnerAddress, "OwnerAddress", 255},
    {1008, &CDatabaseInfo::m_strOwnerName, "OwnerName", 255},
    {1163, &CDatabaseInfo::m_strOwnerPostOffice, "OwnerPostOffice", 50},
    {1165, &CDatabaseInfo::m_strOwnerCountry, "OwnerCountry", 50},
    {1164, &CDatabaseInfo::m_strOwnerPostalCode, "OwnerPostalCode", 20},
    {1166, &CDatabaseInfo::m_strOwnerEmail, "OwnerEmail", 255},
    {1284, &CDatabaseInfo::m_strOwnerInfo, "OwnerInfo", 0},
};

CDatabaseInfo::CDatabaseInfo(CListDoc* listDoc) : m_pListDoc(listDoc) {}

CDatabaseInfo::~CDatabaseInfo() {
    Log("Destructing DatabaseInfo");
}

bool CDatabaseInfo::LoadOwnerInfo() {
    for (const Field& f : kFields)
        (this->*f.member).clear();
    db::Connection* connection = m_pListDoc ? m_pListDoc->GetConnection() : nullptr;
    if (!connection)
        return false;
    try {
        db::Recordset rs = connection->Query("SELECT * FROM VemoVariables ORDER BY rowid LIMIT 1");
        if (!rs.IsEOF()) {
            m_strOwnerName = VariantToString(rs["Ownername"]);
            m_strOwnerAddress = VariantToString(rs["OwnerAddress"]);
            m_strOwnerPostOffice = VariantToString(rs["OwnerPostOffice"]);
            m_strOwnerPostalCode = VariantToString(rs["OwnerPostalCode"]);
            m_strOwnerCountry = VariantToString(rs["OwnerCountry"]);
            m_strOwnerEmail = VariantToString(rs["OwnerEmail"]);
            m_strOwnerInfo = VariantToString(rs["OwnerInfo"]);
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    for (const Field& f : kFields)
        if (!(this->*f.member).empty())
            return true;
    return false;
}

const CDatabaseInfo::Field* CDatabaseInfo::FindTooLong() const {
    for (const Field& f : kFields)
        if (f.maxLength > 0 && (this->*f.member).length() > static_cast<size_t>(f.maxLength))
            return &f;
    return nullptr;
}

wxString CDatabaseInfo::TooLongMessage(int maxLength) {
    return wxString::Format(L"Ange högst %d tecken.", maxLength);
}

bool CDatabaseInfo::SaveOwnerInfo() {
    db::Connection* connection = m_pListDoc ? m_pListDoc->GetConnection() : nullptr;
    if (!connection)
        return false;
    CPathArray fields;
    fields.AddStringLimited("OwnerName", m_strOwnerName, 0);
    fields.AddStringLimited("OwnerAddress", m_strOwnerAddress, 0);
    fields.AddStringLimited("OwnerPostOffice", m_strOwnerPostOffice, 0);
    fields.AddStringLimited("OwnerPostalCode", m_strOwnerPostalCode, 0);
    fields.AddStringLimited("OwnerCountry", m_strOwnerCountry, 0);
    fields.AddStringLimited("OwnerEmail", m_strOwnerEmail, 0);
    fields.AddStringLimited("OwnerInfo", m_strOwnerInfo, 0);
    try {
        // The table has no key of its own: the first row by rowid is the owner row. The row is never
        // inserted here.
        const db::Value rowid =
            connection->QueryValue("SELECT rowid FROM VemoVariables ORDER BY rowid LIMIT 1");
        if (rowid.IsNull())
            throw db::DbError("The database has no VemoVariables row.", "CDatabaseInfo",
                              "UPDATE VemoVariables");
        fields.Update(*connection, "VemoVariables", "rowid", rowid);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
}
