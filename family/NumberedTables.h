#pragma once
// The descendant tables as the report pages see them in the family work tables (family/FamilyTables): are
// the tables valid, how many families they hold, which families name a unit, where a proband's tables begin
// and which child tables each table leads to; and emptying them with the saved ranges that pointed into them.
// Every call throws db::DbError.
#include <vector>

namespace db {
class Connection;
}

// One family of the tables that names a unit: as its father or mother, or, with the child's own table, as one
// of its children.
struct TablePlacement {
    int tableNumber = 0;  // the family's table
    int subjectId = 0;    // the main person of that table
    bool asParent = false;
    bool asChild = false;
    int childTable = 0;  // as a child: the table where the child stands as a parent
};

class NumberedTables {
public:
    explicit NumberedTables(db::Connection& connection) : m_c(connection) {}

    // The work tables are valid: VemoVariables.WorkFamilyDate is set.
    bool AreValid();
    int CountFamilies();
    // Empties both work tables and the saved ranges of Reports, all or nothing.
    void Clear();

    // The lowest numbered table in which the unit is the father or the mother; -1 when there is none.
    int FirstTableOf(int unitId);
    // The highest table of a child of a family of table `table`; 0 when none.
    int HighestChildTable(int table);

    // The families that name the unit, in family order, as a parent before as a child.
    std::vector<TablePlacement> PlacementsOf(int unitId);

private:
    db::Connection& m_c;
};
