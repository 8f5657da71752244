/*
 * Keeps sets of units as member rows in ViewUnits, named by rows in Views, and builds the SQL that
 * fills, counts and filters by them. Most methods run one statement on the shared connection;
 * those that replace or move a set's members put their steps in a transaction. Relatives are not
 * walked in memory: RelativesQuery nests one SELECT on Relations inside another for each
 * generation, and AddRelatives and RemoveRelatives use the finished text as a subquery. The plain
 * inserts do not look for an existing member row, which is why counting rows and counting persons
 * are separate methods.
 */
#include "family/PersonSets.h"

#include "family/JoinedTransaction.h"
#include "family/RelationTags.h"
#include "family/TableIds.h"
#include "platform/db/Connection.h"

namespace {

// One generation up. The argument goes inside IN (...), so it can be a whole SELECT of ids, which
// lets the steps nest.
wxString Parents(const wxString& of) {
    return "SELECT UnitIdB FROM Relations WHERE " + family::ChildRowSql() + " AND UnitIdA IN (" + of + ")";
}

// Adopted children carry a Description text on their CHIL row; only own children count as kin here.
wxString OwnChildren(const wxString& of, const char* column = "UnitIdA") {
    // The column text lets the last step of a chain name its result UnitId, the name AddRelatives
    // selects from the subquery.
    return wxString::Format("SELECT %s FROM Relations WHERE ", column) + family::OwnChildRowSql() +
           " AND UnitIdB IN (" + of + ")";
}

// A SELECT of column UnitId: one row per relation that makes a unit a relative of that kind (the person's id
// is a number formatted in); empty for an unknown kind.
wxString RelativesQuery(int kind, int p) {
    const wxString self = wxString::Format("%d", p);
    // Kind 3 is {1, 2}: two generations up to the grandparents, then one down to their own
    // children, which gives aunts and uncles but also the parent who is an own child there.
    static const struct { int down, up; } kin[] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 3}, {1, 3}};
    if (kind >= 0 && kind < 6) {
        wxString q = self;
        // The first step up compares with the person's id itself; each later one wraps the query
        // built so far, so two steps give the parents of the parents.
        for (int i = 0; i < kin[kind].up; ++i)
            q = i == 0 ? "SELECT UnitIdB FROM Relations WHERE " + family::ChildRowSql() +
                             " AND UnitIdA = " + self
                       : Parents(q);
        // Every kind in the table goes down at least once, so the query ends in a SELECT whose
        // column is UnitId. Inner steps keep the plain column, as IN needs no name.
        for (int i = 0; i < kin[kind].down; ++i)
            q = OwnChildren(q, i + 1 == kin[kind].down ? "UnitIdA AS UnitId" : "UnitIdA");
        return q;
    }
    // These kinds test only for a child row, without the own-child condition used on the way down
    // above, so adopted children are followed as well.
    const wxString child = family::ChildRowSql();
    switch (kind) {
        case 6:
            return "SELECT UnitIdA AS UnitId FROM Relations WHERE " + child + " AND UnitIdB = " + self;
        case 7:
            return "SELECT UnitIdA AS UnitId FROM Relations WHERE " + child +
                   " AND UnitIdB IN (SELECT UnitIdA FROM Relations WHERE " + child +
                   " AND UnitIdB = " + self + ")";
        case 8:
            return "SELECT UnitIdB AS UnitId FROM Relations WHERE " + child + " AND UnitIdA = " + self;
        case 9:
            return "SELECT UnitIdB AS UnitId FROM Relations WHERE " + child +
                   " AND UnitIdA IN (SELECT UnitIdB FROM Relations WHERE " + child +
                   " AND UnitIdA = " + self + ")";
        default:
            return wxString();
    }
}

}  // namespace

std::vector<PersonSets::NamedSet> PersonSets::NamedInByteOrder() {
    std::vector<NamedSet> sets;
    for (db::Recordset rs = m_c.Query("SELECT ViewId, Description FROM Views ORDER BY Description");
         !rs.IsEOF(); rs.MoveNext())
        sets.push_back({db::VariantToInt(rs[0]), db::VariantToString(rs[1]), wxString(), wxString()});
    return sets;
}

// The inner join leaves out the working sets, which have no Views row. A unit with two member rows
// in one set gets that name twice.
std::vector<wxString> PersonSets::NamesHolding(int unitId) {
    std::vector<wxString> names;
    for (db::Recordset rs = m_c.Query(
             "SELECT V.Description FROM Views AS V INNER JOIN ViewUnits AS U ON V.ViewId = U.ViewId "
             "WHERE U.UnitId = ? ORDER BY V.ViewId",
             {unitId});
         !rs.IsEOF(); rs.MoveNext())
        names.push_back(db::VariantToString(rs[0]));
    return names;
}

std::optional<PersonSets::NamedSet> PersonSets::Set(int viewId) {
    db::Recordset rs =
        m_c.Query("SELECT Description, Author, CreateDate FROM Views WHERE ViewId = ?", {viewId});
    if (rs.IsEOF())
        return std::nullopt;
    return NamedSet{viewId, db::VariantToString(rs[0]), db::VariantToString(rs[1]),
                    db::VariantToString(rs[2])};
}

// The set's own row counts too: asked for the name a set already has, this answers true, which a
// caller that renames must allow for.
bool PersonSets::NameTaken(const wxString& name) {
    return db::VariantToInt(m_c.QueryValue("SELECT count(*) FROM Views WHERE Description = ?", {name})) > 0;
}

int PersonSets::Add(const wxString& name, const wxString& info) {
    m_c.Execute("INSERT INTO Views (Description, Author) VALUES (?, ?)", {name, db::Value::TextOrNull(info)});
    // This is the id of the connection's latest insert, so no other insert may come between the
    // two statements.
    return static_cast<int>(m_c.LastInsertId());
}

// Both texts are overwritten, so pass the old info text to keep it. An id without a Views row
// changes nothing and gives no error.
void PersonSets::Rename(int viewId, const wxString& name, const wxString& info) {
    m_c.Execute("UPDATE Views SET Description = ?, Author = ? WHERE ViewId = ?",
                {name, db::Value::TextOrNull(info), viewId});
}

// Call Empty as well if the members should go: rows left behind would belong to a set later given
// the same id.
void PersonSets::Delete(int viewId) {
    m_c.Execute("DELETE FROM Views WHERE ViewId = ?", {viewId});
}

int PersonSets::MemberRows(int viewId) {
    return db::VariantToInt(m_c.QueryValue("SELECT count(*) FROM ViewUnits WHERE ViewId = ?", {viewId}));
}

// Counting in Units instead of ViewUnits makes a unit with three member rows count once and a
// deleted unit not at all.
int PersonSets::CountPersons(int viewId) {
    return db::VariantToInt(m_c.QueryValue(
        "SELECT count(UnitId) FROM Units WHERE UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)",
        {viewId}));
}

void PersonSets::Empty(int viewId) {
    m_c.Execute("DELETE FROM ViewUnits WHERE ViewId = ?", {viewId});
}

// Adds a row even if the unit is already a member; RemoveMember then takes away all its rows in
// the set at once.
void PersonSets::AddMember(int viewId, int unitId) {
    m_c.Execute("INSERT INTO ViewUnits (UnitId, ViewId) VALUES (?, ?)", {unitId, viewId});
}

void PersonSets::RemoveMember(int viewId, int unitId) {
    m_c.Execute("DELETE FROM ViewUnits WHERE UnitId = ? AND ViewId = ?", {unitId, viewId});
}

// A member row with a null UnitId equals no unit, so it is removed too.
long long PersonSets::RemoveMissingMembers() {
    return m_c.Execute(
        "DELETE FROM ViewUnits WHERE NOT EXISTS (SELECT 1 FROM Units WHERE Units.UnitId = ViewUnits.UnitId)");
}

// Emptying is inside the transaction, so a failed insert also brings back the old members. An
// empty list just clears the set, and an id listed twice gets two rows.
void PersonSets::Fill(int viewId, const std::vector<int>& unitIds) {
    db::Transaction transaction(m_c);
    Empty(viewId);
    for (int unitId : unitIds)
        m_c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (?, ?)", {viewId, unitId});
    transaction.Commit();
}

// The map's keys are unique, so each unit gets one row, but its order is unspecified: the
// numbering lies in Value, not in the order of the rows.
void PersonSets::FillNumbered(int viewId, const std::unordered_map<long long, int>& values) {
    db::Transaction transaction(m_c);
    Empty(viewId);
    db::Statement insert = m_c.Prepare("INSERT INTO ViewUnits (UnitId, ViewId, Value) VALUES (?, ?, ?)");
    for (const auto& [id, value] : values)
        insert.Execute({id, viewId, value});
    transaction.Commit();
}

int PersonSets::FillByChildBirthDates(int viewId, bool datesKnown) {
    // The working sets have ids of 0 and below, so this keeps them from being emptied here.
    if (viewId <= 0)
        return 0;
    JoinedTransaction transaction(m_c);
    m_c.Execute("DELETE FROM ViewUnits WHERE ViewId = ?", {viewId});
    // The join to P drops relations whose parent is null or deleted. A single null in this list
    // would make the NOT IN below true for no unit, leaving the set empty. DISTINCT gives a parent
    // of several undated children one row.
    const wxString parentsOfUndated =
        "SELECT DISTINCT R.UnitIdB FROM Relations AS R INNER JOIN Units AS P ON P.UnitId = R.UnitIdB "
        "INNER JOIN Units AS C ON C.UnitId = R.UnitIdA WHERE C.FirstDate IS NULL AND " +
        family::ChildRowSql("R");
    long long added = 0;
    // A person without children has no undated child and so falls in the first group.
    if (datesKnown)
        added = m_c.Execute(wxString("INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitId, ? FROM Units "
                                     "WHERE ") +
                                family::PersonUnitSql() + " AND UnitId NOT IN (" + parentsOfUndated + ")",
                            {viewId});
    else
        added = m_c.Execute(wxString("INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitIdB, ? FROM (") +
                                parentsOfUndated + ")",
                            {viewId});
    transaction.Commit();
    return static_cast<int>(added);
}

std::vector<ViewRecord> PersonSets::Records() {
    std::vector<ViewRecord> views;
    for (db::Recordset rs =
             m_c.Query("SELECT ViewId, Description, Author, CreateDate FROM Views ORDER BY ViewId");
         !rs.IsEOF(); rs.MoveNext())
        views.push_back({rs.Field(0).AsInt64(), db::VariantToString(rs.Field(1)),
                         db::VariantToString(rs.Field(2)), db::VariantToString(rs.Field(3))});
    return views;
}

// A unit with several member rows appears as often in the list.
std::vector<long long> PersonSets::MemberIds(long long viewId) {
    std::vector<long long> ids;
    for (db::Recordset rs =
             m_c.Query("SELECT UnitId FROM ViewUnits WHERE ViewId = ? ORDER BY UnitId", {viewId});
         !rs.IsEOF(); rs.MoveNext())
        ids.push_back(rs.Field(0).AsInt64());
    return ids;
}

// Counting ids handed out before matters because a deleted set may have left member rows, which a
// new set under its id would take over.
long long PersonSets::LargestIdGiven() {
    return family::LargestIdGiven(m_c, "Views", "ViewId");
}

long long PersonSets::FirstNamed(const wxString& name) {
    const db::Value view =
        m_c.QueryValue("SELECT ViewId FROM Views WHERE Description = ? ORDER BY ViewId", {name});
    return view.IsNull() ? 0 : view.AsInt64();
}

// Nothing here looks for a set that already has the id; one above LargestIdGiven() is unused.
void PersonSets::AddMade(long long viewId, const wxString& name) {
    m_c.Execute("INSERT INTO Views (ViewId, Description, Author) VALUES (?, ?, 'V2004')", {viewId, name});
}

void PersonSets::AddMadeTaking(long long viewId, const wxString& name, long long from) {
    db::Transaction transaction(m_c);
    AddMade(viewId, name);
    // Changing the set id in place keeps what else the rows hold, such as Value. Rows already
    // stored under viewId stay and mix with them.
    m_c.Execute("UPDATE ViewUnits SET ViewId = ? WHERE ViewId = ?", {viewId, from});
    transaction.Commit();
}

// The lower bound is excluded and the upper included, so ranges chain without overlap: 0 to 100,
// then 100 to 200, adds unit 100 once.
void PersonSets::AddUnitRange(long long viewId, long long after, long long last) {
    m_c.Execute(
        "INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitId, ? FROM Units WHERE UnitId > ? AND UnitId <= ? "
        "ORDER BY UnitId",
        {viewId, after, last});
}

bool PersonSets::AddRelatives(int viewId, int kind, int personId) {
    const wxString relatives = RelativesQuery(kind, personId);
    if (relatives.empty())
        return false;
    // A sibling who shares both parents with the person has two child rows and so gets two member
    // rows.
    m_c.Execute("INSERT INTO ViewUnits (UnitId, ViewId) SELECT UnitId, ? FROM (" + relatives + ")", {viewId});
    return true;
}

bool PersonSets::RemoveRelatives(int viewId, int kind, int personId) {
    if (kind < 0 || kind >= kRemovableKinds)
        return false;
    // Membership is tested by unit id alone, so a relative's rows go however they came into the
    // set, the person's own included where the kind covers the person.
    m_c.Execute(
        "DELETE FROM ViewUnits WHERE ViewId = ? AND UnitId IN (" + RelativesQuery(kind, personId) + ")",
        {viewId});
    return true;
}

// The id is written into the text, so the condition adds no parameter to the query it is placed
// in. The column is pasted as given and must be SQL.
wxString PersonSets::MemberSql(const char* column, int viewId) {
    return wxString::Format("%s IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d) ", column, viewId);
}

// The upper bound is "below the next": a unit id stored as a fraction belongs with the whole one before it,
// as when one ordered pass read all units. The set's own list is limited to the range too, or each range
// would go through all of it.
wxString PersonSets::UnitRangeWhereSql(int viewId) {
    // With bounds 10 and 20, an id of 20.5 is below 21 and belongs here, while 21 starts the next
    // range. The numbered parameters let the condition stand twice in the text below with each
    // bound given once.
    const wxString range = "UnitId >= ?1 AND UnitId < ?2 + 1 ";
    // Negative ids are read as no limit too, so the working sets below 0 cannot serve as a filter
    // here.
    if (viewId <= 0)
        return "WHERE " + range;
    return wxString::Format("WHERE %sAND UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d AND %s) ",
                            range, viewId, range);
}
