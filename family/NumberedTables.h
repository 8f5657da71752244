#pragma once
// The descendant tables as the report pages see them in the family work tables (family/FamilyTables): are
// the tables valid, how many families they hold, which families name a unit, where a proband's tables begin
// and which child tables each table leads to; and emptying them with the saved ranges that pointed into them.
// Every call throws db::DbError.
#include <optional>
#include <vector>
#include <wx/string.h>

class JobProgress;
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

// The numbering of the descendant tables as a copy of the database carries it (a backup): each numbered
// family by what a rebuild of the work tables gives it again, its parents and marriage orders, and each child
// row that points to the child's own table. A null column stays null: a rebuild tells it from 0.
struct NumberedFamily {
    std::optional<long long> fatherId, motherId, husbandRow, wifeRow;
};
struct NumberedTable : NumberedFamily {
    long long tableNumber = 0;
    std::optional<long long> generation, subjectId;
};
struct NumberedChild : NumberedFamily {
    std::optional<long long> childId;
    long long tableNumber = 0;
};
struct TableNumbering {
    std::vector<NumberedTable> tables;
    std::vector<NumberedChild> children;
    // The work tables held adoptive children: a rebuild must make them again for their tables to be kept.
    bool withAdoptions = false;
};

// The sentence that names the numbered tables a rebuild of the family tables could not keep (empty for none).
wxString LostTablesText(const std::vector<int>& lostTables);

class NumberedTables {
public:
    explicit NumberedTables(db::Connection& connection) : m_c(connection) {}

    // The work tables are valid: VemoVariables.WorkFamilyDate is set.
    bool AreValid();
    int CountFamilies();
    // How many families carry a table number.
    int CountNumbered();
    // Empties both work tables and the saved ranges of Reports, all or nothing.
    void Clear();

    // A rebuild of the tables keeps their numbering: before it deletes the rows, KeepNumbers copies the
    // numbers of the numbered families and child rows, by the family's parents and marriage orders (what a
    // rebuild gives a family again), into temporary tables; after it has written the new rows,
    // GiveBackKeptNumbers gives each family with the same parents and orders its number, generation and main
    // person again, and each child row of such a family its pointer to the child's own table when that
    // table is still there. Both run inside the rebuild's transaction. KeepNumbers answers whether anything
    // was numbered; GiveBackKeptNumbers answers the table numbers whose families are gone.
    bool KeepNumbers();
    std::vector<int> GiveBackKeptNumbers();

    // The numbering of the work tables, in family order.
    TableNumbering ReadNumbering();
    // Writes a numbering into the work tables of a database that has none (a restored one), as rows a
    // rebuild keeps the numbers of (KeepNumbers); the tables stay marked stale until that rebuild. One
    // transaction, in time linear in the rows. The job (may be null) may stop it: false, with nothing
    // written.
    bool PlaceNumbering(const TableNumbering& numbering, JobProgress* job = nullptr);

    // How many families carry a table number from first to last.
    int CountTablesBetween(int first, int last);
    // The lowest numbered table in which the unit is the father or the mother; -1 when there is none.
    int FirstTableOf(int unitId);
    // The highest table of a child of a family of table `table`; 0 when none.
    int HighestChildTable(int table);

    // The families that name the unit, in family order, as a parent before as a child.
    std::vector<TablePlacement> PlacementsOf(int unitId);

private:
    db::Connection& m_c;
};
