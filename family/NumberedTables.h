#pragma once
// The descendant tables as the report pages see them in the family work tables (family/FamilyTables): are
// the tables valid, how many families they hold, where a proband's tables begin and which child tables each
// table leads to; and emptying them with the saved ranges that pointed into them. Every call throws
// db::DbError.
namespace db {
class Connection;
}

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

private:
    db::Connection& m_c;
};
