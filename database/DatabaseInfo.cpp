/*
 * Reads, checks and stores the owner texts of the database that belongs to a list document.
 * Loading and saving go through DatabaseVariables, and both give false when there is no document
 * or no connection. The table kFields drives the clearing, the length check and the emptiness
 * test, and the dialog uses it to pair controls with members. Saving does not check lengths, so a
 * caller that wants the limits kept calls FindTooLong first.
 */
#include "database/DatabaseInfo.h"

#include "core/Log.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/DatabaseVariables.h"
#include "platform/db/Connection.h"

// The order also decides which field FindTooLong reports when several are too long: the address
// comes before the name.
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
    // Cleared before the connection is looked at, so texts from an earlier load never remain after
    // a failed one.
    for (const Field& f : kFields)
        (this->*f.member).clear();
    db::Connection* connection = m_pListDoc ? m_pListDoc->GetConnection() : nullptr;
    if (!connection)
        return false;
    try {
        if (const std::optional<DatabaseVariables::Owner> owner =
                DatabaseVariables(*connection).ReadOwner()) {
            m_strOwnerName = owner->name;
            m_strOwnerAddress = owner->address;
            m_strOwnerPostOffice = owner->postOffice;
            m_strOwnerPostalCode = owner->postalCode;
            m_strOwnerCountry = owner->country;
            m_strOwnerEmail = owner->email;
            m_strOwnerInfo = owner->info;
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    // Judged by the members, not by whether a row was found: a row with only empty texts gives
    // false, just like no row.
    for (const Field& f : kFields)
        if (!(this->*f.member).empty())
            return true;
    return false;
}

const CDatabaseInfo::Field* CDatabaseInfo::FindTooLong() const {
    // Exactly the limit is accepted: a postal code of 20 characters passes and one of 21 is
    // returned. A limit of 0 skips the test.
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
    try {
        // The texts are passed by position, in another order than in kFields. All are strings, so
        // a swapped pair would compile and end up in the wrong columns.
        DatabaseVariables(*connection)
            .WriteOwner({m_strOwnerName, m_strOwnerAddress, m_strOwnerPostOffice, m_strOwnerPostalCode,
                         m_strOwnerCountry, m_strOwnerEmail, m_strOwnerInfo});
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
}
