#pragma once
// The groups of a database (table Groups) and the units that belong to one: listed, read, added, changed
// and removed. Every call throws db::DbError on a database error.
#include <optional>
#include <vector>
#include <wx/string.h>

#include "family/FamilyRecords.h"
#include "family/TableIds.h"

namespace db {
class Connection;
}

class UnitGroups {
public:
    explicit UnitGroups(db::Connection& connection) : m_c(connection) {}

    std::optional<GroupRecord> Group(int groupId);
    // The name of a group; empty when there is no such group.
    wxString Name(int groupId);
    // Every group in the order of their names (collation PELLORAN), then of their ids.
    std::vector<GroupRecord> All();
    // The same in the byte order of their names, as the person-list criteria offer them.
    std::vector<GroupRecord> AllInByteOrder();
    // The same in the order of their ids.
    std::vector<GroupRecord> AllById();
    // A new group (empty texts are stored as null): its id.
    int Add(const wxString& name, const wxString& description);
    // The rows changed: 0 when the group is gone.
    long long Update(int groupId, const wxString& name, const wxString& description);
    // How many units belong to the group.
    int Members(int groupId);
    // Takes the group from its units and deletes it, all or nothing.
    void Remove(int groupId);

    // Deletes the groups no unit belongs to: the rows deleted.
    long long DeleteUnused();
    // Takes from the units a group id that names no group: the rows changed.
    long long ClearMissingGroupIds();

    // The largest group id present or handed out before, whichever is higher (family/TableIds.h), read whole.
    long long LargestIdGiven();
    // The groups from id `first` up whose name equals that of a group below it without regard to case, each
    // with the first such group: the groups a copy brought paired with those that were there.
    std::vector<family::SameTextIds> SameNameBelow(long long first);

    // The group of a unit, when it names one that exists.
    std::optional<GroupRecord> OfUnit(int unitId);

private:
    std::vector<GroupRecord> Read(const char* order);

    db::Connection& m_c;
};
