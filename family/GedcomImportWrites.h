#pragma once
// The GEDCOM import's own writes into the new database, after its passes: the shared note records folded
// into the notes that name them, and the marriage rows of the families numbered. What the imports share is
// in family/ImportWrites.h. A database error reaches the caller as db::DbError.
#include <tuple>
#include <vector>

namespace db {
class Connection;
}

class GedcomImportWrites {
public:
    explicit GedcomImportWrites(db::Connection& connection) : m_c(connection) {}

    // A NOTE notice whose NoticeType names a shared note record (a notice of unit 0) takes that record's
    // text; the records themselves go.
    void FoldSharedNotes();
    // The rows (relation id, row on side A, row on side B) of the marriages, in one transaction with the
    // stale mark of the family tables.
    void NumberMarriages(const std::vector<std::tuple<int, int, int>>& rows);

private:
    db::Connection& m_c;
};
