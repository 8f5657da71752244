#pragma once
// A full pedigree in heap numbering added above a generated family database: position 1 is the proband, the
// father of position n is 2n and the mother 2n + 1, every couple married with a date and a parish, and each
// position given the notices of generated person n. The generated trees are shallow; reports that follow
// ancestors need this depth for their figures to mean anything.
#include "platform/db/Connection.h"

namespace bench {

// Positions 1 .. positions as units base + 1 .. base + positions.
inline void AddPedigree(db::Connection& c, int base, int positions) {
    db::Transaction tx(c);
    db::Statement unit =
        c.Prepare("INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, 'Ana', ?)");
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate, "
        "BeginPlace) "
        "VALUES (?, ?, ?, ?, 1, ?, ?)");
    for (int n = 1; n <= positions; ++n)
        unit.Execute({base + n, n % 2 == 0 || n == 1 ? "M" : "F", wxString::Format("Person %d", n)});
    for (int n = 1; 2 * n + 1 <= positions; ++n) {
        relation.Execute({"CHIL", base + n, base + 2 * n, 1, db::Value(), db::Value()});
        relation.Execute({"CHIL", base + n, base + 2 * n + 1, 2, db::Value(), db::Value()});
        relation.Execute({"MARR", base + 2 * n, base + 2 * n + 1, 1, wxString::Format("%d", 1900 - n % 300),
                          wxString::Format("Socken%d", n % 2500)});
    }
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description, NoteText) "
        "SELECT UnitId + ?, NoticeRow, Tag, FromDate, Place, Description, NoteText FROM Notices "
        "WHERE UnitId <= ?",
        {base, positions});
    tx.Commit();
}

}  // namespace bench
