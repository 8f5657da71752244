#include "family/NumberedTables.h"

#include <map>
#include <set>
#include <tuple>

#include "core/JobProgress.h"
#include "family/FamilyTables.h"
#include "platform/db/Connection.h"

namespace {

std::optional<long long> Optional(const db::Value& value) {
    if (value.IsNull())
        return std::nullopt;
    return value.AsInt64();
}

db::Value ValueOf(const std::optional<long long>& value) {
    return value ? db::Value(*value) : db::Value();
}

void ReadFamily(const db::Recordset& rs, NumberedFamily& family) {
    family.fatherId = Optional(rs[0]);
    family.motherId = Optional(rs[1]);
    family.husbandRow = Optional(rs[2]);
    family.wifeRow = Optional(rs[3]);
}

// A family by its parents and marriage orders, a null column apart from every number.
using FamilyKey = std::tuple<std::optional<long long>, std::optional<long long>, std::optional<long long>,
                             std::optional<long long>>;
FamilyKey KeyOf(const NumberedFamily& f) {
    return {f.fatherId, f.motherId, f.husbandRow, f.wifeRow};
}

// A stop is looked for once in so many rows placed.
constexpr long long kRowsBetweenLooks = 1024;

}  // namespace

wxString LostTablesText(const std::vector<int>& lostTables) {
    if (lostTables.empty())
        return wxString();
    // The numbers themselves, as far as a message can hold them: the person finds the reports by them.
    wxString numbers;
    for (size_t k = 0; k < lostTables.size() && k < 20; ++k)
        numbers += wxString::Format("%s%d", k ? ", " : "", lostTables[k]);
    if (lostTables.size() > 20)
        numbers += ", ...";
    return wxString::Format(wxString::FromUTF8("%zu numrerade ättlingstabeller kunde inte behållas, eftersom "
                                               "deras familjer inte finns i de nya familjetabellerna: %s. "
                                               "Numrera dem på nytt under Rapporter."),
                            lostTables.size(), numbers);
}

bool NumberedTables::AreValid() {
    return !m_c.QueryValue("SELECT WorkFamilyDate FROM VemoVariables ORDER BY rowid LIMIT 1").IsNull();
}

int NumberedTables::CountNumbered() {
    return db::VariantToInt(m_c.QueryValue("SELECT count(*) FROM WorkFamily WHERE TableNumber IS NOT NULL"));
}

int NumberedTables::CountFamilies() {
    return db::VariantToInt(m_c.QueryValue("SELECT count(*) FROM WorkFamily"));
}

void NumberedTables::Clear() {
    db::Transaction tx(m_c);
    m_c.Execute("UPDATE Reports SET FirstTableNumber = NULL, LastTableNumber = NULL, WorkFamilyDate = NULL");
    m_c.Execute("DELETE FROM WorkFamily");
    m_c.Execute("DELETE FROM WorkFamilyRelation");
    tx.Commit();
}

bool NumberedTables::KeepNumbers() {
    m_c.Execute("DROP TABLE IF EXISTS temp.KeptFamilies");
    m_c.Execute("DROP TABLE IF EXISTS temp.KeptChildren");
    m_c.Execute(
        "CREATE TEMP TABLE KeptFamilies AS SELECT FatherId, MotherId, HusbandRow, WifeRow, TableNumber, "
        "Generation, SubjectId FROM WorkFamily WHERE TableNumber IS NOT NULL ORDER BY FamilyId");
    m_c.Execute(
        "CREATE TEMP TABLE KeptChildren AS SELECT F.FatherId, F.MotherId, F.HusbandRow, F.WifeRow, "
        "R.ChildId, "
        "R.TableNumber FROM WorkFamilyRelation AS R INNER JOIN WorkFamily AS F ON F.FamilyId = R.FamilyId "
        "WHERE R.TableNumber IS NOT NULL");
    return !m_c.QueryValue(
                   "SELECT 1 FROM temp.KeptFamilies UNION ALL SELECT 1 FROM temp.KeptChildren LIMIT 1")
                .IsNull();
}

std::vector<int> NumberedTables::GiveBackKeptNumbers() {
    // One family for each kept one, the first of equal parents and orders: a number given to two families
    // would put both under one table.
    const char kSameFamily[] = "FatherId IS ? AND MotherId IS ? AND HusbandRow IS ? AND WifeRow IS ?";
    db::Statement family = m_c.Prepare(
        wxString("UPDATE WorkFamily SET TableNumber = ?, Generation = ?, SubjectId = ? WHERE FamilyId = "
                 "(SELECT min(FamilyId) FROM WorkFamily WHERE TableNumber IS NULL AND ") +
        kSameFamily + ")");
    for (db::Recordset rs =
             m_c.Query("SELECT FatherId, MotherId, HusbandRow, WifeRow, TableNumber, Generation, "
                       "SubjectId FROM temp.KeptFamilies ORDER BY rowid");
         !rs.IsEOF(); rs.MoveNext())
        family.Execute({rs[4], rs[5], rs[6], rs[0], rs[1], rs[2], rs[3]});
    // A child row points to the child's own table only while that table is there.
    db::Statement child = m_c.Prepare(
        wxString(
            "UPDATE WorkFamilyRelation SET TableNumber = ? WHERE TableNumber IS NULL AND ChildId = ? AND "
            "FamilyId IN (SELECT FamilyId FROM WorkFamily WHERE ") +
        kSameFamily + ")");
    for (db::Recordset rs =
             m_c.Query("SELECT FatherId, MotherId, HusbandRow, WifeRow, ChildId, TableNumber FROM "
                       "temp.KeptChildren AS K "
                       "WHERE EXISTS (SELECT 1 FROM WorkFamily AS F WHERE F.TableNumber = K.TableNumber)");
         !rs.IsEOF(); rs.MoveNext())
        child.Execute({rs[5], rs[4], rs[0], rs[1], rs[2], rs[3]});
    std::vector<int> lost;
    for (db::Recordset rs = m_c.Query(
             "SELECT DISTINCT TableNumber FROM temp.KeptFamilies AS K WHERE NOT EXISTS (SELECT 1 FROM "
             "WorkFamily AS F WHERE F.TableNumber = K.TableNumber) ORDER BY TableNumber");
         !rs.IsEOF(); rs.MoveNext())
        lost.push_back(db::VariantToInt(rs[0]));
    m_c.Execute("DROP TABLE temp.KeptFamilies");
    m_c.Execute("DROP TABLE temp.KeptChildren");
    return lost;
}

TableNumbering NumberedTables::ReadNumbering() {
    TableNumbering numbering;
    for (db::Recordset rs = m_c.Query("SELECT FatherId, MotherId, HusbandRow, WifeRow, TableNumber, "
                                      "Generation, SubjectId FROM WorkFamily "
                                      "WHERE TableNumber IS NOT NULL ORDER BY FamilyId");
         !rs.IsEOF(); rs.MoveNext()) {
        NumberedTable table;
        ReadFamily(rs, table);
        table.tableNumber = rs[4].AsInt64();
        table.generation = Optional(rs[5]);
        table.subjectId = Optional(rs[6]);
        numbering.tables.push_back(table);
    }
    for (db::Recordset rs = m_c.Query(
             "SELECT F.FatherId, F.MotherId, F.HusbandRow, F.WifeRow, R.ChildId, R.TableNumber FROM "
             "WorkFamilyRelation AS R INNER JOIN WorkFamily AS F ON F.FamilyId = R.FamilyId "
             "WHERE R.TableNumber IS NOT NULL ORDER BY R.FamilyId, R.FamilyRelationId");
         !rs.IsEOF(); rs.MoveNext()) {
        NumberedChild child;
        ReadFamily(rs, child);
        child.childId = Optional(rs[4]);
        child.tableNumber = rs[5].AsInt64();
        numbering.children.push_back(child);
    }
    // Only an adoptive child's row has a description.
    numbering.withAdoptions =
        FamilyTables::StoresAdoptions(m_c) &&
        !m_c.QueryValue("SELECT 1 FROM WorkFamilyRelation WHERE Description <> '' LIMIT 1").IsNull();
    return numbering;
}

bool NumberedTables::PlaceNumbering(const TableNumbering& numbering, JobProgress* job) {
    db::Transaction tx(m_c);
    const auto family = [](const NumberedFamily& f) -> db::Params {
        return {ValueOf(f.fatherId), ValueOf(f.motherId), ValueOf(f.husbandRow), ValueOf(f.wifeRow)};
    };
    long long rows = 0;
    const auto stopped = [&] { return job && ++rows % kRowsBetweenLooks == 0 && job->CancelRequested(); };
    // The first family of each parents and orders, which the rebuild keeps a child row with, and the tables
    // a child row may point to: those already in the work tables, then those placed here. A lookup in the
    // tables themselves would find each family only among all those of its parents and husband's order,
    // which the index covers: a document of many wife's orders of one couple made it quadratic.
    std::map<FamilyKey, long long> firstFamily;
    std::set<long long> tableNumbers;
    for (db::Recordset rs = m_c.Query("SELECT FatherId, MotherId, HusbandRow, WifeRow, FamilyId, TableNumber "
                                      "FROM WorkFamily ORDER BY FamilyId");
         !rs.IsEOF(); rs.MoveNext()) {
        NumberedFamily f;
        ReadFamily(rs, f);
        firstFamily.emplace(KeyOf(f), rs[4].AsInt64());
        if (!rs[5].IsNull())
            tableNumbers.insert(rs[5].AsInt64());
    }
    db::Statement table = m_c.Prepare(
        "INSERT INTO WorkFamily (FatherId, MotherId, HusbandRow, WifeRow, TableNumber, Generation, "
        "SubjectId) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const NumberedTable& t : numbering.tables) {
        if (stopped())
            return false;
        db::Params values = family(t);
        values.insert(values.end(), {db::Value(t.tableNumber), ValueOf(t.generation), ValueOf(t.subjectId)});
        table.Execute(values);
        firstFamily.emplace(KeyOf(t), m_c.LastInsertId());
        tableNumbers.insert(t.tableNumber);
    }
    // A child row goes with the first family of its parents and orders, as the rebuild keeps it; a family
    // that has no number of its own is placed bare, once. A row whose table no family has is left out: the
    // rebuild gives a child row its table only while that table is there.
    db::Statement bare =
        m_c.Prepare("INSERT INTO WorkFamily (FatherId, MotherId, HusbandRow, WifeRow) VALUES (?, ?, ?, ?)");
    db::Statement child =
        m_c.Prepare("INSERT INTO WorkFamilyRelation (FamilyId, ChildId, TableNumber) VALUES (?, ?, ?)");
    for (const NumberedChild& c : numbering.children) {
        if (stopped())
            return false;
        if (tableNumbers.count(c.tableNumber) == 0)
            continue;
        const auto [first, added] = firstFamily.emplace(KeyOf(c), 0);
        if (added) {
            bare.Execute(family(c));
            first->second = m_c.LastInsertId();
        }
        child.Execute({db::Value(first->second), ValueOf(c.childId), db::Value(c.tableNumber)});
    }
    tx.Commit();
    return true;
}

int NumberedTables::CountTablesBetween(int first, int last) {
    return db::VariantToInt(
        m_c.QueryValue("SELECT count(*) FROM WorkFamily WHERE TableNumber BETWEEN ? AND ?", {first, last}));
}

int NumberedTables::FirstTableOf(int unitId) {
    // Two indexed lookups in place of an OR, which would read every family.
    const db::Value first = m_c.QueryValue(
        "SELECT min(TableNumber) FROM ("
        "SELECT TableNumber FROM WorkFamily WHERE FatherId = ? AND SubjectId IS NOT NULL "
        "UNION ALL "
        "SELECT TableNumber FROM WorkFamily WHERE MotherId = ? AND SubjectId IS NOT NULL)",
        {unitId, unitId});
    return first.IsNull() ? -1 : db::VariantToInt(first);
}

int NumberedTables::HighestChildTable(int table) {
    return db::VariantToInt(m_c.QueryValue(
        "SELECT max(R.TableNumber) FROM WorkFamily AS F "
        "INNER JOIN WorkFamilyRelation AS R ON F.FamilyId = R.FamilyId WHERE F.TableNumber = ?",
        {table}));
}

std::vector<TablePlacement> NumberedTables::PlacementsOf(int unitId) {
    // Three indexed lookups in place of one OR across a join, which would read every family.
    db::Recordset rs = m_c.Query(
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 1, NULL FROM WorkFamily F WHERE F.FatherId = ? "
        "UNION ALL "
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 1, NULL FROM WorkFamily F "
        "WHERE F.MotherId = ? AND F.FatherId IS NOT ? "
        "UNION ALL "
        "SELECT F.FamilyId, F.TableNumber, F.SubjectId, 0, R.TableNumber "
        "FROM WorkFamilyRelation R JOIN WorkFamily F ON F.FamilyId = R.FamilyId WHERE R.ChildId = ? "
        "ORDER BY 1, 4 DESC",
        {unitId, unitId, unitId, unitId});
    std::vector<TablePlacement> placements;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TablePlacement p;
        p.tableNumber = db::VariantToInt(rs[1]);
        p.subjectId = db::VariantToInt(rs[2]);
        p.asParent = db::VariantToInt(rs[3]) != 0;
        p.asChild = !p.asParent;
        p.childTable = db::VariantToInt(rs[4]);
        placements.push_back(p);
    }
    return placements;
}
