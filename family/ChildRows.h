#pragma once
// The orders of the parent relations: a child's own row of each (the order it has its parents in) and the
// parent's (the order the parent has its children in).
#include <functional>

namespace db {
class Connection;
}

// Calls visit with the child, the parent, the child's row (RelationRowA) and the parent's (RelationRowB) of
// every parent relation (Tag CHIL), in no particular order. DbError when they cannot be read.
void ForEachChildRow(db::Connection& connection,
                     const std::function<void(int child, int parent, int childRow, int parentRow)>& visit);
