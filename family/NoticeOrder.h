#pragma once
// A person's notices in the user's chosen tag order. The order is a list of tags (the settings' "default"
// section, keys "default-1", "default-2", ...): the notices of the first tag come first, then those of the
// second, and so on, then every notice of a tag not in the list, each group in its present order. A first
// notice with row 0 is printed before the person and keeps its place and its row.
#include <utility>
#include <vector>
#include <wx/arrstr.h>

namespace db {
class Connection;
}

// Renumbers the notices of one unit 1, 2, 3, ... into the order, in one transaction (joining one that is
// open). Nothing is written when the order is empty, the unit has no notices or they already stand in the
// order, whatever gaps or repeats their rows have. Answers the number of notices written. Database errors
// reach the caller, with the transaction it began rolled back.
int RenumberPersonNotices(db::Connection& connection, int unitId, const wxArrayString& order);

// Writes the rows of the unit's notices that an editor holds (notice id, row), and gives the unit's other
// notices (written meanwhile by another program) the rows after the highest of those, in their stored order:
// no two notices of the unit share a row, whoever wrote them. In one transaction (joining one that is open);
// database errors reach the caller.
void NumberNotices(db::Connection& connection, int unitId, const std::vector<std::pair<int, int>>& rows);
