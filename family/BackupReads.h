#pragma once
// What the XML backup reads of a family database beside the stores (its sources and groups come from
// theirs), table by table in the backup's order: the units, notices and relations as cursors of stored
// records (family/FamilyRecords.h), whose texts go on as SQLite keeps them; the small tables each row with
// every column for the writer to take by name; and the numbering of the sources it leaves behind in the
// scratch set 0, where other tools read it. A database error reaches the caller as db::DbError.
#include <unordered_map>
#include <vector>

#include "family/StoredRecords.h"
#include "platform/db/Recordset.h"

namespace db {
class Connection;
}

class BackupReads {
public:
    explicit BackupReads(db::Connection& connection) : m_c(connection) {}

    std::vector<long long> SourceIds();
    // Replaces the members of set 0 by one row per source: UnitId the SourceId, Value its number.
    void KeepSourceNumbers(const std::unordered_map<long long, int>& numbers);

    db::Recordset Owner();
    long long UnitCount();
    RecordCursor<StoredUnit> Units();
    // The notices of all units, by unit and row: one pass beside the units instead of a query per unit.
    RecordCursor<StoredNotice> NoticesByUnit();
    long long RelationCount();
    RecordCursor<StoredRelation> Relations();
    db::Recordset PlaceRules();
    db::Recordset Checkouts();
    db::Recordset Reports();
    db::Recordset Views();
    db::Recordset ViewMembers(long long viewId);

private:
    db::Connection& m_c;
};
