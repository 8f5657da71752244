#pragma once
// The reads and writes of the SQL console's built-in repair commands ("pelloran findloops", "trimnames",
// "fixgroups", "trimsourc"). The commands read what they need first and write by key afterwards, since
// SQLite must not have rows change under a query still stepping. Every call throws db::DbError on a
// database error; the caller holds the transaction.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

class RepairQueries {
public:
    explicit RepairQueries(db::Connection& connection) : m_c(connection) {}

    // The highest unit id, 0 without units.
    long long MaxUnitId();

    // One own-child relation (CHIL without a Description) whose parent is a person, with the parent's sex
    // as stored.
    struct ParentLink {
        long long childId = 0;
        long long parentId = 0;
        long long relationId = 0;
        wxString sex;
    };
    // By child, in the child's order of parents.
    std::vector<ParentLink> OwnParentLinks();

    // The four name parts of a NAME notice (key NoticeId) or of a unit (key UnitId).
    struct NameRow {
        long long key = 0;
        long long unitId = 0;
        wxString prefix, givenName, surname, postfix;
    };
    std::vector<NameRow> NameNoticeNames();
    std::vector<NameRow> UnitNames();
    // Writes the parts that differ from `before`; an empty part becomes null.
    void UpdateNoticeName(const NameRow& before, const NameRow& after);
    void UpdateUnitName(const NameRow& before, const NameRow& after);

    // The three steps of fixgroups; each answers the rows it changed.
    long long DeleteUnusedGroups();
    long long ClearMissingGroupIds();
    long long ClearZeroSourceIds();
    // Removes the view memberships whose unit does not exist: a unit made later under that id would
    // otherwise turn up in the view. The rows removed.
    long long DeleteOrphanMemberships();

    struct SourceNote {
        long long sourceId = 0;
        wxString note;
        bool isNull = false;
    };
    std::vector<SourceNote> SourceNotes();
    // Clears every reference to the source and deletes it: the rows changed, the deletion included.
    long long RemoveSource(long long sourceId);
    // Moves every reference of `drop` to `keep`: the references moved. `drop` is deleted only when
    // something referred to it.
    long long MergeSource(long long keep, long long drop);

private:
    void UpdateName(const char* table, const char* keyColumn, const NameRow& before, const NameRow& after);

    db::Connection& m_c;
};
