#pragma once
// The writes of a unit's row and of its notices as the person editor makes them (the columns its fields hand
// over, a new notice, a notice's tag, row or removal), and the deletion of a unit. Each joins a transaction
// the caller has open (family/JoinedTransaction.h) or runs on its own; a failure throws db::DbError.
// Relations have writes of their own (family/RelationWrites.h).
#include <wx/string.h>

#include "family/FamilyRecords.h"

class CPathArray;
namespace db {
class Connection;
}

class UnitWrites {
public:
    explicit UnitWrites(db::Connection& connection) : m_c(connection) {}

    // Writes the listed columns into the unit row of that id, and with a tag only when the row has that tag;
    // the rows changed (0 also for an empty list).
    long long UpdateUnit(int unitId, const CPathArray& columns);
    long long UpdateUnit(int unitId, const wxString& tag, const CPathArray& columns);

    // A new unit row with the listed columns (the others take the table's defaults): its id.
    int AddUnit(const CPathArray& columns);
    // A notice of the unit at that row, with further columns when given (the others take the table's
    // defaults, the creation time now): its id.
    int AddNotice(int unitId, const wxString& tag, int row);
    int AddNotice(int unitId, const wxString& tag, int row, const CPathArray& columns);
    // Writes the listed columns into the notice of that id and tag; the rows changed.
    long long UpdateNotice(int noticeId, const wxString& tag, const CPathArray& columns);
    void SetNoticeTag(int noticeId, const wxString& tag);
    // The rows changed: 0 when the notice is gone.
    long long SetNoticeRow(int noticeId, int row);
    // False when there was no such notice.
    bool RemoveNotice(int noticeId);

    // Writes the name parts that differ between `before` and `after` into the unit row or the notice of that
    // id, an empty part as null; nothing when none differs.
    void UpdateUnitName(long long unitId, const NameParts& before, const NameParts& after);
    void UpdateNoticeName(long long noticeId, const NameParts& before, const NameParts& after);
    // Takes the source id 0, which names no source, from the units that hold it: the rows changed.
    long long ClearZeroSourceIds();

    // Deletes the unit with its relations (RelationWrites::RemoveAllOf), notices and view memberships under a
    // savepoint of its own: a failure throws with nothing of the unit deleted, unless it ended the caller's
    // whole transaction.
    void Delete(int unitId);

private:
    db::Connection& m_c;
};
