#pragma once
// The units a maintenance tool works on: every unit of the database, or those of one person set.
#include <vector>

namespace db {
class Connection;
}

// The ids of the units of view viewId when it is above 0, else of every unit (persons and other units
// alike), in id order. DbError when they cannot be read.
std::vector<int> ReadUnitIds(db::Connection& connection, int viewId);
