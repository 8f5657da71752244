#pragma once
// The name of a database's picture folder as VemoVariables.mediapath stores it: a folder below the folder of
// the database file, named relative to it.
#include <wx/string.h>

namespace db {
class Connection;
}

// The stored name; "" when none is stored. DbError when it cannot be read.
wxString ReadMediaPathSetting(db::Connection& connection);
// Stores the name as it is. DbError when it cannot be written.
void WriteMediaPathSetting(db::Connection& connection, const wxString& name);
