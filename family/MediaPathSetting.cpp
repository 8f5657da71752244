/*
 * Reads and overwrites the mediapath column of VemoVariables; neither statement has a WHERE, so
 * the update reaches every row.
 */
#include "family/MediaPathSetting.h"

#include "platform/db/Connection.h"

wxString ReadMediaPathSetting(db::Connection& connection) {
    return db::VariantToString(connection.QueryValue("SELECT mediapath FROM VemoVariables"));
}

void WriteMediaPathSetting(db::Connection& connection, const wxString& name) {
    connection.Execute("UPDATE VemoVariables SET mediapath = ?", {name});
}
