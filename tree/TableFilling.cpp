// Filling a family table from the tree's family database: from the numbered family work tables, or straight
// from Relations when no table numbers are wanted; then the listed persons' names and notices in one query.
//
// The family and marriage rows read are capped at 256: a table is a printed box, and a person with more rows
// than that is a damaged database, not a family. The caps are deliberate.
#include <algorithm>
#include <set>

#include "core/Utilities.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZTable.h"

namespace {

// Counts joined rows, not families: two families with 3 and 4 children use 7 of them.
// FillFromRelations reads without this cap.
const size_t kMaxRows = 256;

// One kept row of the family query.
struct FamilyRow {
    // row1 is the family's place among the subject's marriages, taken from the husband's or the
    // wife's column by the subject's side.
    int fatherId = 0, motherId = 0, familyTable = 0, subjectId = 0, generation = 0;
    int childId = 0, childTable = 0, row1 = 0, row2 = 0;
    wxString childSex;
};

// One kept row of the children's marriages.
struct MarriageRow {
    // Side a is matched for a male child and side b otherwise; rowA and rowB give the marriage's
    // place in the order of each side.
    int a = 0, b = 0, rowA = 0, rowB = 0;
};

// Takes the sex of the person already listed and gives the letter for the spouse: true gives "F".
// The spouse's own record is not consulted.
wxString OppositeSex(bool male) {
    return male ? "F" : "M";
}

// Builds the text for an SQL IN list: 12 and then 7 give "12,7". Taking only ints keeps other text
// out of the statements the list is pasted into.
void AppendId(wxString& ids, int id) {
    ids = ids.empty() ? wxString::Format("%d", id) : wxString::Format("%s,%d", ids, id);
}

// Rows live on the heap and the lists hold their owners, so a raw pointer to a row stays good when
// a list grows or has rows inserted, until the list is cleared.
std::unique_ptr<CZZTableItem> NewRow(int unitId, const wxString& sex) {
    auto row = std::make_unique<CZZTableItem>();
    row->UnitId = unitId;
    row->Sex = sex;
    return row;
}

}  // namespace

// Works in steps that build on each other: settle the subject, read its families, make the spouse
// rows, then the child rows that point at them, then the children's spouses, and last the names
// for all ids gathered. Without a document or connection it returns 0 and leaves the table as it
// was; when the subject is not found it also returns 0, but the old rows are already gone.
int CZZTable::FillFromWorkFamily(int subjectId, const wxString& sex, int tableNumber, int parentTable,
                                 const wxString& parentKind, bool withChildSpouses) {
    db::Connection* connection = m_pDocument ? m_pDocument->GetConnection(false) : nullptr;
    if (!connection)
        return 0;
    m_nTableNumber = tableNumber;
    m_nSubjectId = subjectId;
    m_strKind = sex;
    m_nGeneration = 0;
    m_spouseRows.clear();
    m_childRows.clear();
    int children = 0, spouses = 0;
    try {
        // Looks the subject up only when something is missing, and a table number goes before a
        // person. Table 5 with subject 0 is found by table; table 0 with subject 12 and sex "U" by
        // person; table 0 with subject 12 and sex "M" needs no lookup and goes on with the values
        // given.
        if (tableNumber == 0 || subjectId == 0 || sex == "U") {
            db::Recordset rs;
            bool asked = false;
            if (m_nTableNumber >= 1) {
                rs = connection->Query(
                    "SELECT SubjectId, FatherId, MotherId FROM WorkFamily WHERE TableNumber=?",
                    {m_nTableNumber});
                asked = true;
            } else if (sex == "U") {
                rs = connection->Query(
                    "SELECT SubjectId, FatherId, MotherId FROM WorkFamily WHERE SubjectId=?", {m_nSubjectId});
                asked = true;
            }
            if (asked) {
                if (rs.IsEOF() || rs[0].AsInt() == 0)
                    return 0;
                m_nSubjectId = rs[0].AsInt();
                // The sex follows from the side on which the subject stands in the family found.
                m_strKind = m_nSubjectId == rs[1].AsInt() ? "M" : "F";
            }
        }
        // The subject's side picks the columns for the filter, the marriage order and the child
        // order. Only fixed column names are formatted into the text; the subject's id is bound.
        // The select list must keep its order, as the fields are read by position, 0 to 9.
        const bool woman = m_strKind == "F";
        const wxString sql = wxString::Format(
            "SELECT F.FatherId, F.MotherId, F.TableNumber as ftableno, F.SubjectId, F.Generation, R.ChildId, "
            "R.ChildSex, R.TableNumber as rtableno,%s "
            "FROM WorkFamily AS F LEFT JOIN WorkFamilyRelation AS R ON F.FamilyId = R.FamilyId "
            "WHERE %s=? ORDER BY %s",
            woman ? "f.WifeRow as row1,r.MotherRow as row2" : "f.HusbandRow as row1,r.FatherRow as row2",
            woman ? "f.MotherId" : "f.FatherId", woman ? "r.MotherRow" : "r.FatherRow");
        std::vector<FamilyRow> kept;
        for (db::Recordset rs = connection->Query(sql, {m_nSubjectId}); !rs.IsEOF() && kept.size() < kMaxRows;
             rs.MoveNext()) {
            FamilyRow r;
            r.fatherId = rs[0].AsInt();
            r.motherId = rs[1].AsInt();
            r.familyTable = rs[2].AsInt();
            r.subjectId = rs[3].AsInt();
            r.generation = rs[4].AsInt();
            r.childId = rs[5].AsInt();
            r.childSex = rs[6].AsString();
            r.childTable = rs[7].AsInt();
            r.row1 = rs[8].AsInt();
            r.row2 = rs[9].AsInt();
            // Only a family numbered under the subject itself gives the table its number and
            // generation; one where the person stands as another subject's spouse does not. This
            // must be settled before the rows are made, since the subject's row and the children's
            // m_nParentTable copy the number.
            if (r.subjectId == m_nSubjectId && r.familyTable != 0) {
                m_nTableNumber = r.familyTable;
                m_nGeneration = r.generation;
            }
            kept.push_back(std::move(r));
        }

        // The subject takes place 0 in m_spouseRows and the spouses follow from 1. The loops below
        // that start at 1, and LoadRowPersons, which takes the front row as the subject, depend on
        // this.
        auto subject = NewRow(m_nSubjectId, m_strKind);
        subject->m_nTableNumber = m_nTableNumber;
        subject->m_nParentTable = parentTable;
        subject->m_strParentKind = parentKind;
        m_spouseRows.push_back(std::move(subject));
        wxString ids;
        AppendId(ids, m_nSubjectId);

        const bool man = m_strKind == "M";
        // The marriages in their order; rows of one family share their row1, and a row1 of 0 names none.
        for (int last = 0;;) {
            // Each round finds the smallest row1 above the last one used. With row1 values 2, 1, 1
            // and 0 the rounds take 1, then 2, then stop; 0 is never above the starting value.
            const FamilyRow* next = nullptr;
            for (const FamilyRow& r : kept)
                if (r.row1 > last && (!next || r.row1 < next->row1))
                    next = &r;
            if (!next)
                break;
            // Moved on before the spouse is checked: a family without a known spouse is skipped,
            // and the continue would otherwise find the same row forever.
            last = next->row1;
            const int spouse = man ? next->motherId : next->fatherId;
            if (spouse < 1)
                continue;
            auto row = NewRow(spouse, OppositeSex(man));
            row->m_nTableNumber = next->familyTable;
            m_spouseRows.push_back(std::move(row));
            AppendId(ids, spouse);
            ++spouses;
        }

        for (const FamilyRow& r : kept) {
            // A family without children still comes through the LEFT JOIN as one row, which has
            // served the spouse list and adds no child.
            if (r.childId < 1)
                continue;
            auto row = NewRow(r.childId, r.childSex);
            row->m_nTableNumber = r.childTable;
            row->m_nParentTable = m_nTableNumber;
            row->m_strParentKind = m_strKind;
            // The other parent is whichever side of the family the subject is not.
            if (m_nSubjectId == r.fatherId)
                row->m_nOtherParentId = r.motherId;
            else if (m_nSubjectId == r.motherId)
                row->m_nOtherParentId = r.fatherId;
            for (size_t i = 1; i < m_spouseRows.size(); ++i)
                if (row->m_nOtherParentId != 0 && m_spouseRows[i]->UnitId == row->m_nOtherParentId) {
                    // Counts spouses without the subject: an other parent standing at place 2 of
                    // m_spouseRows gives index 1. Without a match the row keeps its initial value.
                    row->m_nSpouseIndex = static_cast<int>(i) - 1;
                    break;
                }
            m_childRows.push_back(std::move(row));
            AppendId(ids, r.childId);
            ++children;
        }

        if (withChildSpouses) {
            // The children are gathered before any spouse is added, because inserting into
            // m_childRows while looping over it would invalidate the loop. Children with a table
            // number of their own are left out.
            std::vector<CZZTableItem*> without;
            wxString list;
            for (const auto& row : m_childRows)
                if (row->m_nTableNumber == 0 && without.size() < kMaxRows) {
                    without.push_back(row.get());
                    AppendId(list, row->UnitId);
                }
            // An empty list would put "In ()" into the query.
            if (!without.empty()) {
                std::vector<MarriageRow> marriages;
                // The list holds only the ids read above, never text from the database.
                for (db::Recordset rs =
                         connection->Query(wxString::Format("SELECT UnitIdA, UnitIdB, RelationRowA, "
                                                            "RelationRowB FROM Relations WHERE Tag='MARR' "
                                                            "AND ( UnitIdA In (%s) OR UnitIdB In (%s)) ",
                                                            list, list));
                     !rs.IsEOF() && marriages.size() < kMaxRows; rs.MoveNext())
                    marriages.push_back({rs[0].AsInt(), rs[1].AsInt(), rs[2].AsInt(), rs[3].AsInt()});
                for (CZZTableItem* child : without) {
                    const bool male = child->Sex.StartsWith("M");
                    std::vector<MarriageRow> own;
                    for (const MarriageRow& m : marriages)
                        if ((male ? m.a : m.b) == child->UnitId)
                            own.push_back(m);
                    // The query gives no order, so the marriages are sorted by the child's own
                    // side: rows 2 and 1 come out as 1, 2. Equal values stay as read.
                    std::stable_sort(own.begin(), own.end(),
                                     [male](const MarriageRow& x, const MarriageRow& y) {
                                         return male ? x.rowA < y.rowA : x.rowB < y.rowB;
                                     });
                    // Searched afresh for each child, since spouses inserted for earlier children
                    // have shifted the places.
                    auto at = std::find_if(m_childRows.begin(), m_childRows.end(),
                                           [child](const auto& row) { return row.get() == child; });
                    for (const MarriageRow& m : own) {
                        auto row = NewRow(male ? m.b : m.a, OppositeSex(male));
                        // Marks a row that stands in m_childRows without being a child of the
                        // subject.
                        row->m_bChildSpouse = 1;
                        row->m_strParentKind = m_strKind;
                        AppendId(ids, row->UnitId);
                        // The insert invalidates the old iterator, so its result is kept; it
                        // points at the new row, and the next spouse goes after it. Children 10
                        // and 11, with spouses 20 and 21 for child 10, become 10, 20, 21, 11.
                        at = m_childRows.insert(at + 1, std::move(row));
                    }
                }
            }
        }
        // Last, because the ids now cover subject, spouses, children and the children's spouses,
        // and one query serves them all.
        LoadRowPersons(*connection, ids);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    // The 1 is the subject: two spouses and three children give 6. Rows added for children's
    // spouses are not counted.
    return children + spouses + 1;
}

// Reads marriages first, then children, each from Relations rows around the subject, and links the
// two lists by the other parent's id before the names are loaded. No row gets a real table number
// here.
int CZZTable::FillFromRelations(int subjectId, const wxString& sex) {
    db::Connection* connection = m_pDocument ? m_pDocument->GetConnection(false) : nullptr;
    if (!connection)
        return 0;
    m_nTableNumber = 0;
    m_nSubjectId = subjectId;
    m_strKind = sex;
    m_nGeneration = 0;
    m_spouseRows.clear();
    m_childRows.clear();
    m_spouseRows.push_back(NewRow(subjectId, sex));
    wxString ids;
    AppendId(ids, subjectId);
    try {
        const bool man = sex == "M";
        for (db::Recordset rs = connection->Query(
                 man ? "Select unitidb as spouseid,endtype,endfromdate,endplace from relations "
                       "where unitida = ? and tag = 'MARR' order by relationrowa"
                     : "Select unitida as spouseid,endtype,endfromdate,endplace from relations "
                       "where unitidb = ? and tag = 'MARR' order by relationrowb",
                 {subjectId});
             !rs.IsEOF(); rs.MoveNext()) {
            auto row = NewRow(rs[0].AsInt(), OppositeSex(man));
            // Any one of end type, end date or end place is enough to count the marriage as ended.
            row->m_bEnded =
                !rs[1].AsString().empty() || !rs[2].AsString().empty() || !rs[3].AsString().empty();
            AppendId(ids, row->UnitId);
            m_spouseRows.push_back(std::move(row));
        }
        // Prepared once and run again for each new child row. In a CHIL relation the child is unit
        // A and the parent unit B, so this counts the relations in which the person is a parent.
        db::Statement hasChildren =
            connection->Prepare("select count(*) from relations where unitidb = ? and tag = 'CHIL'");
        // Starts with the subject, whose id is already in the list.
        std::set<int> listed{subjectId};
        CZZTableItem* child = nullptr;
        // Joins each child of the subject to all relations with that child as unit A, so one child
        // may give several rows: its link to the subject, its link to the other parent, perhaps a
        // marriage.
        for (db::Recordset rs =
                 connection->Query("Select a.unitida as ida,a.tag as taga, b.unitidb as idb, b.tag as tagb "
                                   "FROM relations AS a LEFT JOIN Relations AS b ON a.UnitIdA = b.UnitIdA "
                                   "where a.unitidb = ? and (a.tag = 'CHIL') order by a.relationrowb",
                                   {subjectId});
             !rs.IsEOF(); rs.MoveNext()) {
            const int id = rs[0].AsInt();
            // A new row is made only when the id changes, which relies on a child's joined rows
            // coming one after another.
            if (!child || child->UnitId != id) {
                auto row = NewRow(id, "U");
                // The statement still stands on the previous child's result and must be reset
                // before a new id is bound. Parameters count from 1, result fields from 0.
                hasChildren.Reset();
                hasChildren.ClearBindings();
                hasChildren.BindInt(1, id);
                // Here -1 is only a mark that the child has children of its own, not a table to
                // look up.
                if (hasChildren.Step() && hasChildren.FieldInt(0) >= 1)
                    row->m_nTableNumber = -1;
                child = row.get();
                m_childRows.push_back(std::move(row));
            }
            if (rs[3].AsString() == "CHIL" && rs[2].AsInt() != subjectId)
                child->m_nOtherParentId = rs[2].AsInt();
            // A child stands in the list once: a second entry would only read its notices again.
            if (listed.insert(id).second)
                AppendId(ids, id);
        }
        // With the subject at place 0 and spouses 15 and 18 after it, a child whose other parent
        // is 18 gets index 1. The test for -1 leaves an index already given alone.
        for (size_t i = 1; i < m_spouseRows.size(); ++i)
            for (const auto& row : m_childRows)
                if (row->m_nOtherParentId == m_spouseRows[i]->UnitId && row->m_nSpouseIndex == -1)
                    row->m_nSpouseIndex = static_cast<int>(i) - 1;
        LoadRowPersons(*connection, ids);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return GetRowCount();
}

// Reads one row for each notice of the listed persons and spreads it over their table rows. The
// ids must not be empty and must hold numbers only, as they become part of the statement; both
// callers start the list with the subject. The LEFT JOIN keeps a person without notices, so the
// name is still filled, and the order by NoticeRow decides which of several like notices wins.
// Errors are caught here, so the callers still return their counts.
void CZZTable::LoadRowPersons(db::Connection& connection, const wxString& ids) {
    try {
        for (
            db::Recordset rs = connection.Query(wxString::Format(
                "select U.unitid,U.givenname,U.prefix,U.surname,U.postfix,U.groupId,N.tag,N.FromDate,N.Place,"
                "N.Description,N.mediafilename from units as U LEFT JOIN Notices as N ON U.UnitId = N.UnitId "
                "where U.tag = 'INDI' and U.unitid in (%s) order by U.UnitId,N.NoticeRow",
                ids));
            !rs.IsEOF(); rs.MoveNext()) {
            const int id = rs[0].AsInt();
            const wxString tag = rs[6].AsString();
            // A person listed twice (a child's spouse who is also the subject's) gets every row in both
            // places.
            for (auto* rows : {&m_spouseRows, &m_childRows})
                for (auto& row : *rows) {
                    if (row->UnitId != id)
                        continue;
                    // The name columns repeat on each of a person's notice rows, so they are
                    // copied from the first one only. A person without notices ends with a count
                    // of 1, from the single joined row.
                    if (row->m_nNoticeRows == 0) {
                        row->GivenName = rs[1].AsString();
                        row->Prefix = rs[2].AsString();
                        row->Surname = rs[3].AsString();
                        row->Postfix = rs[4].AsString();
                        row->GroupId = rs[5].AsInt();
                    }
                    ++row->m_nNoticeRows;
                    // A birth is written whatever stands there; a christening only fills in while
                    // there is no date. So a birth with a date holds against a later christening,
                    // while one without a date gives way to it, place and tag included. Death and
                    // burial below work the same way.
                    if (tag == "BIRT" || (tag == "CHR" && row->FirstDate.empty())) {
                        row->FirstDate = rs[7].AsString();
                        row->FirstPlace = rs[8].AsString();
                        row->FirstTag = tag;
                    } else if (tag == "DEAT" || (tag == "BURI" && row->LastDate.empty())) {
                        row->LastDate = rs[7].AsString();
                        row->LastPlace = rs[8].AsString();
                        row->LastTag = tag;
                    } else if (tag == "OCCU") {
                        // Overwritten by each further OCCU notice, so the one with the highest
                        // NoticeRow stays; education and the photo's file name follow the same
                        // rule.
                        row->Occupation = rs[9].AsString();
                    } else if (tag == "EDUC") {
                        row->Education = rs[9].AsString();
                    } else if (tag == "PHOT") {
                        row->MediaFilename = rs[10].AsString();
                    }
                }
        }
        // The photo of the last PHOT notice is the one shown: read once, after every notice.
        for (auto* rows : {&m_spouseRows, &m_childRows})
            for (auto& row : *rows)
                if (!row->MediaFilename.empty())
                    LoadRowPhoto(*row);
        CZZTableItem* subject = m_spouseRows.empty() ? nullptr : m_spouseRows.front().get();
        if (!subject)
            return;
        if (subject->GroupId > 0) {
            db::Recordset rs =
                connection.Query("select name from groups where GroupId = ?", {subject->GroupId});
            // A group id without a row in groups gives an empty name.
            m_strGroupName = rs.IsEOF() ? wxString() : rs[0].AsString();
        }
        // Cleared first, as the table may be filled more than once and the names would otherwise
        // add up.
        m_viewNames.Clear();
        for (db::Recordset rs = connection.Query(
                 "SELECT V.Description FROM Views as V INNER JOIN ViewUnits as U ON V.ViewId = U.ViewId "
                 "WHERE U.UnitId=?",
                 {subject->UnitId});
             !rs.IsEOF(); rs.MoveNext())
            m_viewNames.Add(rs[0].AsString());
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}
