#pragma once
// What filling a family table and writing the descendant tables read: from the numbered family work tables
// (WorkFamily and its children, WorkFamilyRelation) or straight from Relations, and then the listed persons'
// names and notices. Each read gives rows as the database holds them; what they mean for a table is the
// filler's or the report's. The subjects' table numbers are read for the kinship index too. A database error
// is thrown (db::DbError).
#include <functional>
#include <optional>
#include <vector>
#include <wx/string.h>

#include "family/RecordCursor.h"

class XmlFamily;
namespace db {
class Connection;
class Statement;
}  // namespace db

// A numbered family: its subject with the subject's sex, and the husband and wife.
struct WorkFamilySubject {
    int subjectId = 0;
    int fatherId = 0;
    int motherId = 0;
    wxString subjectSex;
};

// A row of WorkFamily: the couple and where the family stands in the husband's and the wife's orders.
struct WorkFamilyCouple {
    long long FamilyId = 0;
    int FatherId = 0, MotherId = 0, HusbandRow = 0, WifeRow = 0;

    static WorkFamilyCouple FromRow(const db::Statement& row);
};

// A row of WorkFamily as the kinship index reads it: the family's subject and its table number.
struct WorkFamilyTable {
    int SubjectId = 0;
    int TableNumber = 0;

    static const char kColumns[];
    static WorkFamilyTable FromRow(const db::Statement& row);
};

// A row of WorkFamilyRelation: a child of the family, and how it is the family's when not by birth (empty
// when by birth, and in a database whose tables were made before they kept it).
struct WorkFamilyChild {
    long long FamilyId = 0;
    int ChildId = 0;
    wxString Pedigree;

    static WorkFamilyChild FromRow(const db::Statement& row);
};

// One row of a person's families, as husband or as wife, with one child (or none).
struct WorkFamilyRow {
    long long familyId = 0;
    int fatherId = 0, motherId = 0, familyTable = 0, subjectId = 0, generation = 0;
    int childId = 0, childTable = 0;
    // The marriage's place in the person's own order, and the child's place in it.
    int row1 = 0, row2 = 0;
    wxString childSex;
    // Whether the person is the husband (the father) of this family; whether the other side is a group (a
    // croft a file named as husband, which is nobody's spouse).
    bool husband = false;
    bool spouseIsGroup = false;
};

// A marriage of Relations with both ends' orders.
struct MarriageRows {
    int husbandId = 0, wifeId = 0, rowA = 0, rowB = 0;
};

// A child of the subject with one relation in which the child is end A and whose other end is a person (or
// none): its CHIL relations name its parents (a croft it is a member of is none), its MARR relations its
// wives.
struct ChildRelation {
    int childId = 0;
    int otherId = 0;
    wxString otherTag;
};

// One notice of a listed person (the columns empty and 0 for a person without notices).
struct PersonNoticeRow {
    int unitId = 0;
    wxString givenName, prefix, surname, postfix;
    int groupId = 0;
    wxString tag, fromDate, place, description, mediaFilename;
};

class FamilyTableReads {
public:
    explicit FamilyTableReads(db::Connection& connection);

    // The numbered family of that number, or whose subject is that person; none when there is none.
    std::optional<WorkFamilySubject> WorkFamilyOfTable(int tableNumber);
    std::optional<WorkFamilySubject> WorkFamilyOfSubject(int subjectId);
    // The person's families, as husband and as wife, one row per child, in the order of the children in the
    // person's own order of them; at most limit rows.
    std::vector<WorkFamilyRow> WorkFamilyRows(int personId, size_t limit);
    // Whether the person is the subject of a numbered family while the work tables are built.
    bool HasNumberedFamily(int personId);

    // What the descendant-tables report reads of the numbered tables. Every read that decides which row
    // counts has a fixed order (the family, then the relation row), so a table reads the same on every run
    // even where the data are ambiguous: two subjects under one table number, a parent in several numbered
    // families. Numbers are bound; on a database error the rows visited before it stay visited.
    //
    // The subject of a table: of several families under the number, that of the first (lowest FamilyId)
    // that has a subject. 0 when none has.
    int SubjectOfTable(int table);
    // The families of a unit as their father or mother, each once per child row and once when it has none,
    // by FamilyId and then the child row.
    void ForEachFamilyRow(int unitId, const std::function<void(const XmlFamily&)>& visit);
    // The work families in which a father or a mother (0: not asked for) stands on either side, each once,
    // by FamilyId.
    struct ParentFamily {
        int tableNumber = 0;
        int fatherId = 0;
        int motherId = 0;
        int subjectId = 0;
        int husbandRow = 0;
        int wifeRow = 0;
    };
    void ForEachParentFamily(int fatherId, int motherId,
                             const std::function<void(const ParentFamily&)>& visit);
    // The numbered tables other than `exclude` of the families a unit stands in as father, as mother or as a
    // child, by FamilyId and child row: a family in which it is a parent once per child row (once without
    // children), one in which it is a child once.
    void ForEachOtherTable(int unitId, int exclude, const std::function<void(int table)>& visit);

    // The marriages of Relations in which any of the persons is husband or wife; at most limit.
    std::vector<MarriageRows> MarriagesOfAny(const std::vector<int>& personIds, size_t limit);
    // The person's children (adopted ones too) in the person's order of them, each once for every relation
    // in which it is end A.
    std::vector<ChildRelation> ChildrenWithParents(int personId);

    // The notices of the persons (given by unit id, only persons with Tag "INDI") in unit id and notice
    // order, one row for a person without notices.
    std::vector<PersonNoticeRow> PersonNotices(const std::vector<int>& unitIds);

    // Every family of the tables by FamilyId, and every child row by family and the children's order.
    RecordCursor<WorkFamilyCouple> Couples();
    RecordCursor<WorkFamilyChild> Children();
    // Every family's subject and table, in the order stored.
    RecordCursor<WorkFamilyTable> TableSubjects();

private:
    db::Connection& m_connection;
};
