#include "family/KinshipReads.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace family {

namespace {

// Walks the statement's rows; its columns are read by the visitor.
void ForEachRow(db::Connection& connection, const char* sql,
                const std::function<void(db::Statement&)>& visit) {
    db::Statement s = connection.Prepare(sql);
    while (s.Step())
        visit(s);
}

int Int(db::Statement& s, int column) {
    return static_cast<int>(s.FieldInt(column));
}

}  // namespace

UnitIdRange ReadUnitIdRange(db::Connection& connection) {
    UnitIdRange range;
    ForEachRow(connection, "SELECT max(UnitId), count(*) FROM Units", [&range](db::Statement& s) {
        range.highest = Int(s, 0);
        range.count = Int(s, 1);
    });
    return range;
}

void ForEachPersonSex(db::Connection& connection,
                      const std::function<void(int unitId, const wxString& sex)>& visit) {
    ForEachRow(connection, "SELECT UnitId, Sex FROM Units WHERE Tag = 'INDI' ORDER BY UnitId",
               [&visit](db::Statement& s) { visit(Int(s, 0), s.FieldText(1)); });
}

// The marriages are read in table order and sorted by the engine: the index's order would look every row up
// at a random place of the table.
void ForEachMarriageByWife(db::Connection& connection,
                           const std::function<void(int husband, int wife)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED WHERE Tag = 'MARR' "
               "ORDER BY UnitIdB, RelationRowB, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachMarriageByHusband(db::Connection& connection,
                              const std::function<void(int husband, int wife)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED WHERE Tag = 'MARR' "
               "ORDER BY UnitIdA, RelationRowA, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachOwnChild(db::Connection& connection,
                     const std::function<void(int parent, int child, int coParent)>& visit) {
    // A join of the relations with themselves walks an index and looks each row up in the table, at random
    // places of a table that outgrows the page cache in a large database. Instead two scans in table order
    // (NOT INDEXED), each sorted by the engine: a child's parents in its order, then the pairs walked here.
    std::vector<std::pair<long long, int>> parents;  // (child, parent), a child's rows together
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations NOT INDEXED "
               "WHERE Tag = 'CHIL' AND Description IS NULL AND UnitIdA IS NOT NULL "
               "ORDER BY UnitIdA, RelationRowA, RelationId",
               [&parents](db::Statement& s) { parents.emplace_back(s.FieldInt(0), Int(s, 1)); });
    std::unordered_map<long long, std::pair<size_t, size_t>> ranges;
    ranges.reserve(parents.size());
    for (size_t begin = 0, end = 0; begin < parents.size(); begin = end) {
        for (end = begin + 1; end < parents.size() && parents[end].first == parents[begin].first; ++end) {
        }
        ranges.emplace(parents[begin].first, std::make_pair(begin, end));
    }
    ForEachRow(connection,
               "SELECT UnitIdB, UnitIdA FROM Relations NOT INDEXED "
               "WHERE Tag = 'CHIL' AND Description IS NULL AND UnitIdA IS NOT NULL "
               "ORDER BY UnitIdB, RelationRowB, RelationId",
               [&](db::Statement& s) {
                   const auto found = ranges.find(s.FieldInt(1));
                   if (found == ranges.end())
                       return;
                   for (size_t i = found->second.first; i < found->second.second; ++i)
                       visit(Int(s, 0), Int(s, 1), parents[i].second);
               });
}

void ForEachUnit(db::Connection& connection,
                 const std::function<void(int unitId, const wxString& sex, const wxString& tag)>& visit) {
    ForEachRow(connection, "SELECT UnitId, Sex, Tag FROM Units ORDER BY UnitId",
               [&visit](db::Statement& s) { visit(Int(s, 0), s.FieldText(1), s.FieldText(2)); });
}

void ForEachOwnParent(db::Connection& connection,
                      const std::function<void(int child, int parent, const wxString& parentSex)>& visit) {
    ForEachRow(connection,
               "SELECT r.UnitIdA, r.UnitIdB, p.Sex FROM Relations r "
               "INNER JOIN Units c ON c.UnitId = r.UnitIdA INNER JOIN Units p ON p.UnitId = r.UnitIdB "
               "WHERE r.Tag = 'CHIL' AND r.Description IS NULL "
               "ORDER BY r.UnitIdA, r.RelationRowA, r.RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1), s.FieldText(2)); });
}

void ForEachChildByParent(db::Connection& connection,
                          const std::function<void(int child, int parent)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations WHERE Tag = 'CHIL' "
               "ORDER BY UnitIdB, RelationRowB, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachChildByChild(db::Connection& connection,
                         const std::function<void(int child, int parent)>& visit) {
    ForEachRow(connection,
               "SELECT UnitIdA, UnitIdB FROM Relations WHERE Tag = 'CHIL' "
               "ORDER BY UnitIdA, RelationRowA, RelationId",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

void ForEachTableSubject(db::Connection& connection,
                         const std::function<void(int subjectId, int table)>& visit) {
    ForEachRow(connection, "SELECT SubjectId, TableNumber FROM WorkFamily",
               [&visit](db::Statement& s) { visit(Int(s, 0), Int(s, 1)); });
}

db::Recordset QueryCoupleMarriages(db::Connection& connection, int husbandId, int wifeId) {
    return connection.Query(
        "SELECT * FROM Relations WHERE UnitIdA = ? AND UnitIdB = ? AND Tag = 'MARR' ORDER BY RelationId",
        {husbandId, wifeId});
}

}  // namespace family
