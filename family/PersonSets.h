#pragma once
// The person sets of a database: named sets (rows of Views) and the program's own working sets (ids 0, -1,
// -3, with no Views row), each a list of member rows in ViewUnits. A unit may stand in a set more than once;
// a member row may name a unit deleted since. Relatives follow CHIL relations: a CHIL row without a
// Description text marks an own child (family/RelationTags.h), and only own children count as kin. Every call
// throws db::DbError on a database error.
#include <optional>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

// A Views row as stored, its id read whole (64 bits).
struct ViewRecord {
    long long ViewId = 0;
    wxString Description, Author, CreateDate;
};

class PersonSets {
public:
    explicit PersonSets(db::Connection& connection) : m_c(connection) {}

    struct NamedSet {
        int viewId = 0;
        wxString description;  // the set's name
        wxString author;       // the info text
        wxString createDate;
    };
    // The named sets in the byte order of their names, as the person-list criteria and the GEDCOM export
    // offer them (family/ViewList.h has them in the collation PELLORAN); only id and name are read.
    std::vector<NamedSet> NamedInByteOrder();
    std::optional<NamedSet> Set(int viewId);
    // The names of the named sets that hold the unit, in the order the sets were made.
    std::vector<wxString> NamesHolding(int unitId);
    bool NameTaken(const wxString& name);
    // A new named set (an empty info text stored as null): its id.
    int Add(const wxString& name, const wxString& info);
    void Rename(int viewId, const wxString& name, const wxString& info);
    // Deletes the Views row of a set; its member rows are not touched.
    void Delete(int viewId);

    // The member rows of a set, counting rows of deleted units and repeats.
    int MemberRows(int viewId);
    // The existing units among the members of a set.
    int CountPersons(int viewId);
    void Empty(int viewId);
    void AddMember(int viewId, int unitId);
    void RemoveMember(int viewId, int unitId);
    // Removes the member rows, of every set, whose unit does not exist: a unit made later under that id would
    // otherwise turn up in the set. The rows removed.
    long long RemoveMissingMembers();
    // Empties the set and makes these units its members, all or nothing.
    void Fill(int viewId, const std::vector<int>& unitIds);
    // The same with a Value for each member: a working set that keeps a numbering (the backup leaves its
    // numbers of the sources in set 0, where other tools read them).
    void FillNumbered(int viewId, const std::unordered_map<long long, int>& values);
    // Refills set viewId (nothing when it is 0 or less) in one transaction: with datesKnown every person
    // (INDI) except the parents of a child without birth date (Units.FirstDate), else exactly those parents;
    // each once. A child is a CHIL row's unit A, its parent unit B. Answers the number of persons put in the
    // set; on an error the set is as it was.
    int FillByChildBirthDates(int viewId, bool datesKnown);
    // Every Views row by ViewId, and the unit ids of a set's member rows in order, read whole.
    std::vector<ViewRecord> Records();
    std::vector<long long> MemberIds(long long viewId);

    // The largest set id present or handed out before, whichever is higher (family/TableIds.h), read whole.
    long long LargestIdGiven();
    // The first named set of that name by id; 0 when there is none.
    long long FirstNamed(const wxString& name);
    // A named set the program makes itself, under an id of its choosing, with the info text "V2004".
    void AddMade(long long viewId, const wxString& name);
    // The same taking every member row of set `from`, which is left empty, all or nothing.
    void AddMadeTaking(long long viewId, const wxString& name, long long from);
    // Makes the units of ids above `after` up to `last` members of the set, in unit-id order.
    void AddUnitRange(long long viewId, long long after, long long last);

    // SQL of the stores' reads limited to a set: the condition that the column holds a member of set viewId,
    // followed by a space; and the WHERE of a read of units or notices of a range of UnitIds bound as 1 and 2
    // (both included) that are members of the set, or of all units for viewId 0.
    static wxString MemberSql(const char* column, int viewId);
    static wxString UnitRangeWhereSql(int viewId);

    // The kinds of relatives, in the order the person-set page offers them. Kinds 0 to 5 are the own
    // descendants so many generations down of the ancestors so many generations up (down/up 1/1, 2/2, 3/3,
    // 1/2, 2/3, 1/3: siblings, the person included, cousins and so on); 6 children, 7 grandchildren, 8
    // parents, 9 grandparents, adoptive ones included.
    enum { kRelativeKinds = 10, kRemovableKinds = 6 };
    // Adds one member row per relation that makes a unit a relative of that kind; false for an unknown kind.
    bool AddRelatives(int viewId, int kind, int personId);
    // Removes the member rows of the relatives of a removable kind; false for another kind.
    bool RemoveRelatives(int viewId, int kind, int personId);

private:
    db::Connection& m_c;
};
