#pragma once
// What the XML backup reads of a family database beside the stores (its sources and groups come from
// theirs), table by table in the backup's order: the units, notices and relations as cursors of stored
// records (family/StoredRecords.h), whose texts go on as SQLite keeps them; the owner, the place rules,
// checkouts, saved reports and person sets as records; and the numbering of the sources it leaves behind in
// the scratch set 0, where other tools read it. Texts read from a null column are empty; numbers are read
// whole (64 bits). A database error reaches the caller as db::DbError.
#include <unordered_map>
#include <vector>

#include "family/StoredRecords.h"

namespace db {
class Connection;
}

struct PlaceRuleRecord {
    wxString Language, FromText, Rule, ToText;
};

struct CheckoutRecord {
    long long CheckoutId = 0;
    wxString CheckoutBy, CheckoutDate;
};

struct ReportRecord {
    long long ReportId = 0, FirstTableNumber = 0, LastTableNumber = 0, SubjectId = 0;
    wxString Description, NoteText, MediaFilename, MediaTitle, CreateDate;
};

struct ViewRecord {
    long long ViewId = 0;
    wxString Description, Author, CreateDate;
};

class BackupReads {
public:
    explicit BackupReads(db::Connection& connection) : m_c(connection) {}

    std::vector<long long> SourceIds();
    // Replaces the members of set 0 by one row per source: UnitId the SourceId, Value its number.
    void KeepSourceNumbers(const std::unordered_map<long long, int>& numbers);

    long long UnitCount();
    RecordCursor<StoredUnit> Units();
    // The notices of all units, by unit and row: one pass beside the units instead of a query per unit.
    RecordCursor<StoredNotice> NoticesByUnit();
    long long RelationCount();
    RecordCursor<StoredRelation> Relations();
    // By rule and place.
    std::vector<PlaceRuleRecord> PlaceRules();
    std::vector<CheckoutRecord> Checkouts();
    std::vector<ReportRecord> Reports();
    std::vector<ViewRecord> Views();
    // The unit ids of a person set, in order.
    std::vector<long long> ViewMembers(long long viewId);

private:
    db::Connection& m_c;
};
