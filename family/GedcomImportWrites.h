#pragma once
// The GEDCOM import's own writes into the new database, after its passes: the marriage rows of the families
// numbered. What the imports share is in family/ImportWrites.h. A database error reaches the caller as
// db::DbError.
#include <tuple>
#include <vector>

namespace db {
class Connection;
}

class GedcomImportWrites {
public:
    explicit GedcomImportWrites(db::Connection& connection) : m_c(connection) {}

    // The rows (relation id, row on side A, row on side B) of the marriages, in one transaction with the
    // stale mark of the family tables.
    void NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows);

private:
    db::Connection& m_c;
};
