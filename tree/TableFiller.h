#pragma once
// Filling a family table from the tree's family database, without a window: from the numbered family work
// tables, or straight from Relations when no table numbers are wanted; then the listed persons' names and
// notices in one read, the subject's group and person sets. A database error is shown; the rows read until
// then stay.
//
// The family and marriage rows read are capped at 256: a table is a printed box, and a person with more rows
// than that is a damaged database, not a family. The caps are deliberate.
#include <vector>
#include <wx/string.h>

#include "family/FamilyTableReads.h"

class CZZTable;

namespace db {
class Connection;
}

class CTableFiller {
public:
    explicit CTableFiller(db::Connection& connection);

    // From the numbered family work tables: the subject (0, or sex "U", finds the subject by table number
    // or by person), the spouses in marriage order and the children, each child's spouses after it when
    // withChildSpouses; the rows made (spouse list and children), 0 when the table cannot be filled. The
    // subject row carries parentTable and parentKind.
    int FillFromWorkFamily(CZZTable& table, int subjectId, const wxString& sex, int tableNumber,
                           int parentTable, const wxString& parentKind, bool withChildSpouses);
    // From Relations, without table numbers (a child with children of its own gets -1): the spouse list and
    // the children; the rows made.
    int FillFromRelations(CZZTable& table, int subjectId, const wxString& sex);

private:
    // The rows' names, first and last events, occupation, education and photo, the subject's group and
    // person sets; ids are the rows' UnitIds.
    void LoadRowPersons(CZZTable& table, const std::vector<int>& ids);

    db::Connection& m_connection;
    FamilyTableReads m_reads;
};
