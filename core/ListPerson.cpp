#include "core/ListPerson.h"

#include "core/Utilities.h"
#include "platform/db/Connection.h"

wxIMPLEMENT_DYNAMIC_CLASS(CListPerson, wxObject);

CListPerson::CListPerson(db::Connection* connection, int unitId) {
    UnitId = unitId;
    if (!connection)
        return;
    try {
        db::Recordset rs = connection->Query("SELECT * FROM Units WHERE UnitId = ?", {unitId});
        if (rs.IsEOF()) {
            UnitId = 0;
            return;
        }
        Tag = VariantToString(rs["tag"]);
        Prefix = VariantToString(rs["prefix"]);
        Surname = VariantToString(rs["surname"]);
        GivenName = VariantToString(rs["givenname"]);
        Postfix = VariantToString(rs["postfix"]);
        Sex = VariantToString(rs["sex"]);
        FirstDate = VariantToString(rs["firstdate"]);
        LastDate = VariantToString(rs["lastdate"]);
        UserREFN = VariantToString(rs["UserREFN"]);
        GroupId = VariantToInt(rs["GroupId"]);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}
