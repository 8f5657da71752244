#pragma once
// A person's spouses and own children with their name columns, each in the person's own order of them
// (RelationRowA of a husband, RelationRowB of a wife or parent): what growing a person's descendants reads.
// A database error is thrown (db::DbError).
#include <vector>

#include "family/UnitName.h"

namespace db {
class Connection;
}

// A relative's unit id and name columns.
struct Relative {
    int unitId = 0;
    family::UnitName name;
};

class RelativeReads {
public:
    explicit RelativeReads(db::Connection& connection);

    // A husband's wives in the order of his marriages (asHusband), else a wife's husbands in hers.
    std::vector<Relative> Spouses(int unitId, bool asHusband);
    // The children tied by a CHIL relation without a description (an adoption has one), in the parent's
    // order of them.
    std::vector<Relative> OwnChildren(int unitId);

private:
    db::Connection& m_connection;
};
