#pragma once
// The person sets (table Views) as a tool offers them for choosing.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

struct ViewListEntry {
    int viewId = 0;
    wxString description;  // "" when none is stored
};

// Every view, by description in the PELLORAN collation of the connection (a list the program sorts itself
// would compare bytes), views of equal descriptions by id. DbError when the views cannot be read.
std::vector<ViewListEntry> ReadViewList(db::Connection& connection);
