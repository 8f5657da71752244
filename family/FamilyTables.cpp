#include "family/FamilyTables.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Log.h"
#include "core/Utilities.h"
#include "core/JobProgress.h"
#include "family/ImportWrites.h"
#include "family/NumberedTables.h"
#include "family/ParentGraph.h"
#include "family/RelationTags.h"
#include "family/UnitReads.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionLock.h"

namespace {

void LogText(const wxString& text) {
    Log(text, true);
}

// The condition that keeps a row whose unit in `column` belongs to the person set viewId.
wxString InView(const char* column, int viewId) {
    return wxString::Format("and %s in (select unitid from viewunits where viewid = %d) ", column, viewId);
}

// Finds the adoptive children that belong in the family being written: the entries of its father or mother,
// scanned in list order. Looked up by parent instead of scanning the whole list for every item.
template <class Entry>
class AdoptionIndex {
public:
    explicit AdoptionIndex(std::vector<Entry>& entries) : m_entries(entries) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const Entry& e = entries[i];
            if (e.fatherId != 0)
                m_byFather[e.fatherId].push_back(i);
            if (e.motherId != 0)
                m_byMother[e.motherId].push_back(i);
            m_byChild[e.childId].push_back(i);
        }
    }

    bool Empty() const { return m_entries.empty(); }

    struct Found {
        int childId = 0, fatherId = 0, motherId = 0, fatherRow = 0, motherRow = 0;
        int sex = 0, description = 0;
    };

    // The last matching child of the scan with the adoptive parents collected for it.
    Found Scan(int father, int mother) const {
        m_candidates.clear();
        Collect(m_byFather, father);
        Collect(m_byMother, mother);
        std::sort(m_candidates.begin(), m_candidates.end());
        m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());

        Found f;
        int previousChild = 0;
        for (int i : m_candidates) {
            const Entry& e = m_entries[i];
            f.childId = e.childId;
            if (f.childId != previousChild) {
                f.fatherId = f.motherId = f.fatherRow = f.motherRow = 0;
                previousChild = f.childId;
            }
            if (f.motherId == 0 && e.motherId >= 1) {
                f.motherId = e.motherId;
                f.motherRow = e.motherRow;
            }
            if (f.fatherId == 0 && e.fatherId >= 1) {
                f.fatherId = e.fatherId;
                f.fatherRow = e.fatherRow;
            }
            if (f.fatherId != 0 || f.motherId != 0) {
                f.sex = e.childSex;
                f.description = e.description;
            }
        }
        return f;
    }

    // Marks the entries of a placed child as used: those of the parents it was placed with, and (as a
    // parent that was not collected counts as none) those without such a parent.
    void Consume(const Found& f) {
        auto it = m_byChild.find(f.childId);
        if (it == m_byChild.end())
            return;
        for (int i : it->second) {
            Entry& e = m_entries[i];
            if (e.childId == f.childId && (e.motherId == f.motherId || e.fatherId == f.fatherId))
                e.childId = -1;
        }
    }

private:
    void Collect(const std::unordered_map<int, std::vector<int>>& map, int id) const {
        if (id < 1)
            return;
        auto it = map.find(id);
        if (it != map.end())
            m_candidates.insert(m_candidates.end(), it->second.begin(), it->second.end());
    }

    std::vector<Entry>& m_entries;
    std::unordered_map<int, std::vector<int>> m_byFather, m_byMother, m_byChild;
    mutable std::vector<int> m_candidates;
};

}  // namespace

void SortFamilyItems(FamilyItems& items, int lastIndex) {
    const auto count = static_cast<std::ptrdiff_t>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(lastIndex + 1, 0)), items.size()));
    if (count < 2)
        return;
    std::stable_sort(items.begin(), items.begin() + count,
                     [](const std::unique_ptr<CFamilyItem>& a, const std::unique_ptr<CFamilyItem>& b) {
                         if (a->FatherId != b->FatherId)
                             return a->FatherId < b->FatherId;
                         if (a->MotherId != b->MotherId)
                             return a->MotherId < b->MotherId;
                         return a->ChildId < b->ChildId;
                     });
}

void MarkFamilyTablesStale(db::Connection& connection) {
    connection.Execute("update vemovariables set workfamilydate = null");
}

FamilyTables::FamilyTables(db::Connection& connection, bool storesAdoptions)
    : m_c(connection), m_bStoresAdoptions(storesAdoptions) {}

bool FamilyTables::StoresAdoptions(db::Connection& connection) {
    return connection.ColumnExists("WorkFamilyRelation", "Description");
}

FamilyTables::FamilyTables(db::Connection& connection) : m_c(connection), m_bStoresAdoptions(false) {
    try {
        m_bStoresAdoptions = StoresAdoptions(connection);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

int FamilyTables::TextIndex(const wxString& text) {
    const auto [at, added] = m_textIndexes.try_emplace(text, static_cast<int>(m_texts.size()));
    if (added)
        m_texts.push_back(text);
    return at->second;
}

void FamilyTables::SortLinks() {
    // By father, mother, the couple's marriage and child, the order of the rows written; links of one key
    // keep their order.
    std::stable_sort(m_links.begin(), m_links.end(), [](const Link& a, const Link& b) {
        if (a.fatherId != b.fatherId)
            return a.fatherId < b.fatherId;
        if (a.motherId != b.motherId)
            return a.motherId < b.motherId;
        if (a.marriage != b.marriage)
            return a.marriage < b.marriage;
        return a.childId < b.childId;
    });
}

void FamilyTables::Build(bool withAdoptions, int viewId, JobProgress* job) {
    // The links live only for one build, whichever way it ends.
    struct Cleanup {
        FamilyTables& tables;
        ~Cleanup() {
            tables.m_links = {};
            tables.m_adoptions = {};
            tables.m_texts.clear();
            tables.m_textIndexes.clear();
            tables.m_husbands.clear();
            tables.m_wives.clear();
            tables.m_couples.Clear();
        }
    } cleanup{*this};
    m_links.clear();
    m_adoptions.clear();
    m_texts.clear();
    m_textIndexes.clear();
    // Text 0 is the empty one, written as null.
    TextIndex(wxString());
    m_sql.clear();
    m_times = pf::PhaseTimes();
    m_lostTables.clear();

    try {
        ReadMarriages(viewId);
        if (withAdoptions && m_bStoresAdoptions)
            ReadAdoptions(viewId);
        m_times.Mark("marriages and adoptions");
        if (job) {
            job->SetPosition(0);
            if (ReportJobProgress(job, "Adoptiot", 10) < 0)
                return;
        }

        std::vector<ChildLink> mothers, fathers;
        ReadChildLinks(viewId, mothers, fathers);
        m_times.Mark("child links");
        AddMothers(mothers);
        if (ReportJobProgress(job, "Lapset", 30) < 0)
            return;
        SortLinks();
        LogText("Etsii vanhempia");

        JoinFathers(fathers);
        if (ReportJobProgress(job, "Vanhemmat", 40) < 0)
            return;
        TurnCouplesToTheirMarriages();
        SortLinks();
        if (ReportJobProgress(job, "Avioliitot", 60) < 0)
            return;

        m_times.Mark("mothers and fathers");
        JoinMarriages();
        SortLinks();
        m_times.Mark("marriages joined");
        LogText("Lajiteltu lopuksi");
        if (ReportJobProgress(job, "Siivotaan", 80) < 0)
            return;

        WriteTables(job);
        LogText("Siivotaan lopuksi");
    } catch (const db::DbError& e) {
        ShowComError(e, "CListDoc::CreateFamilies", m_sql);
    }
}

void FamilyTables::ReadAdoptions(int viewId) {
    LogText("Etsii adoptioita");
    m_sql =
        "SELECT R.UnitIdA, R.UnitIdB, R.RelationRowA, R.RelationRowB, R.Description, U.Sex as ParentSex, "
        "C.Sex as ChildSex "
        "FROM Units AS C INNER JOIN (Units AS U INNER JOIN Relations AS R NOT INDEXED ON U.UnitId = "
        "R.UnitIdB) "
        "ON C.UnitId = R.UnitIdA "
        "WHERE " +
        family::AdoptiveChildRowSql("R") + " AND " + family::PersonUnitSql("C") + " and " +
        family::PersonUnitSql("U") + " ";
    if (viewId >= 1)
        m_sql += InView("U.Unitid", viewId);
    // One pass over the relations finds the few adoptive rows, which are then sorted: walked in the order of
    // the index by child, every child row was looked up in the table for its description.
    m_sql += "order by r.unitida, r.unitidb, r.relationid";
    for (db::Recordset rs = m_c.Query(m_sql); !rs.IsEOF(); rs.MoveNext()) {
        Link item;
        item.childId = VariantToInt(rs[0]);
        item.childSex = TextIndex(VariantToString(rs[6]));
        item.description = TextIndex(VariantToString(rs[4]));
        // An adoptive parent whom neither sex nor a marriage places stands as a father.
        if (SideOf(VariantToInt(rs[1]), VariantToString(rs[5])) != family::ParentSide::Mother) {
            item.fatherId = VariantToInt(rs[1]);
            item.fatherRow = VariantToInt(rs[3]);
        } else {
            item.motherId = VariantToInt(rs[1]);
            item.motherRow = VariantToInt(rs[3]);
        }
        m_adoptions.push_back(item);
    }
    PairMarriedAdoptiveParents();
}

void FamilyTables::PairMarriedAdoptiveParents() {
    // The entries come by child; two adoptive parents of a child who are married to each other adopted it
    // together, and take their marriage's sides, so that the couple's family finds them whatever their sexes.
    const auto parentOf = [](const Link& entry) {
        return entry.fatherId != 0 ? entry.fatherId : entry.motherId;
    };
    const auto place = [](Link& entry, bool father) {
        const int id = entry.fatherId != 0 ? entry.fatherId : entry.motherId;
        const int row = entry.fatherId != 0 ? entry.fatherRow : entry.motherRow;
        entry.fatherId = father ? id : 0;
        entry.fatherRow = father ? row : 0;
        entry.motherId = father ? 0 : id;
        entry.motherRow = father ? 0 : row;
    };
    for (size_t begin = 0, end = 0; begin < m_adoptions.size(); begin = end) {
        for (end = begin + 1;
             end < m_adoptions.size() && m_adoptions[end].childId == m_adoptions[begin].childId;)
            ++end;
        for (size_t i = begin; i < end; ++i)
            for (size_t j = begin; j < end; ++j)
                if (i != j && m_couples.IsHusband(parentOf(m_adoptions[i]), parentOf(m_adoptions[j]))) {
                    place(m_adoptions[i], true);
                    place(m_adoptions[j], false);
                }
    }
}

void FamilyTables::ReadChildLinks(int viewId, std::vector<ChildLink>& mothers,
                                  std::vector<ChildLink>& fathers) {
    LogText("Etsii lapsisuhteita");
    // The child relations joined with their two persons and ordered by the parent's sex, the child, the
    // parent and the relation. The persons are read once in a scan and the relations in another, and the join
    // and the order are made here: looking up both persons of each relation in the database cost more than
    // the rest of the build. The few sexes there are get their places in the order from SQLite, as the Sex
    // column sorts (its collation, NULL first).
    struct Person {
        long long id;
        int sexRank, sex;  // sex: index into sexes
    };
    std::vector<Person> persons;  // by id
    const auto find = [&persons](long long id) -> Person* {
        const auto at = std::lower_bound(persons.begin(), persons.end(), id,
                                         [](const Person& p, long long wanted) { return p.id < wanted; });
        return at != persons.end() && at->id == id ? &*at : nullptr;
    };
    std::vector<wxString> sexes;
    std::vector<int> sexRanks;
    {
        std::unordered_map<std::string, int> sexIndex;  // a NULL sex as "N", a text as "T" and its bytes
        std::vector<std::string> sexKeys;
        bool onlyTexts = true;
        m_sql = "SELECT UnitId, Sex, typeof(Sex) FROM Units WHERE " + family::PersonUnitSql() + " ";
        if (viewId >= 1)
            m_sql += InView("UnitId", viewId);
        db::Statement rs = m_c.Prepare(m_sql);
        // One hold of the connection for the whole scan rather than one for each call.
        const db::ConnectionLock lock(m_c);
        while (rs.Step()) {
            const std::string_view type = rs.FieldUtf8(2);
            std::string key(type == "null" ? "N" : "T");
            key += rs.FieldUtf8(1);
            onlyTexts = onlyTexts && (type == "null" || type == "text");
            auto [at, added] = sexIndex.try_emplace(std::move(key), static_cast<int>(sexes.size()));
            if (added) {
                sexes.push_back(rs.FieldText(1));
                sexKeys.push_back(at->first);
            }
            persons.push_back({rs.FieldInt(0), 0, at->second});
        }
        // A scan gives the rows in key order; should it not, they are put in it.
        if (!std::is_sorted(persons.begin(), persons.end(),
                            [](const Person& a, const Person& b) { return a.id < b.id; }))
            std::sort(persons.begin(), persons.end(),
                      [](const Person& a, const Person& b) { return a.id < b.id; });
        sexRanks.assign(sexes.size(), 0);
        const bool ranksHere = onlyTexts && sexKeys.size() <= 200;
        if (ranksHere && !sexKeys.empty()) {
            wxString values;
            for (size_t k = 0; k < sexKeys.size(); ++k)
                values += wxString::Format("%s(%d, ?%d)", k ? ", " : "", static_cast<int>(k),
                                           static_cast<int>(k) + 1);
            m_sql = "SELECT column1, dense_rank() OVER (ORDER BY column2 COLLATE NOCASE) FROM (VALUES " +
                    values + ")";
            db::Statement rank = m_c.Prepare(m_sql);
            for (size_t k = 0; k < sexKeys.size(); ++k) {
                if (sexKeys[k][0] == 'N')
                    rank.BindNull(static_cast<int>(k) + 1);
                else
                    rank.BindTextUtf8(static_cast<int>(k) + 1, std::string_view(sexKeys[k]).substr(1));
            }
            while (rank.Step())
                sexRanks[static_cast<size_t>(rank.FieldInt(0))] = static_cast<int>(rank.FieldInt(1));
        } else if (!ranksHere) {
            // Blobs or numbers among the sexes: each person's place from SQLite itself.
            m_sql = "SELECT UnitId, dense_rank() OVER (ORDER BY Sex) FROM Units WHERE " +
                    family::PersonUnitSql() + " ";
            if (viewId >= 1)
                m_sql += InView("UnitId", viewId);
            for (db::Statement rs = m_c.Prepare(m_sql); rs.Step();)
                if (Person* person = find(rs.FieldInt(0)))
                    person->sexRank = static_cast<int>(rs.FieldInt(1));
        }
        if (ranksHere)
            for (Person& person : persons)
                person.sexRank = sexRanks[static_cast<size_t>(person.sex)];
    }
    struct Row {
        long long relationId, child, parent;
        int childRow, parentRow, parentSexRank;
        const Person *childPerson, *parentPerson;
    };
    std::vector<Row> rows;
    m_sql = "SELECT RelationId, UnitIdA, UnitIdB, RelationRowA, RelationRowB FROM Relations WHERE " +
            family::OwnChildRowSql() + " AND typeof(UnitIdA) = 'integer' AND typeof(UnitIdB) = 'integer'";
    // Typed reads: a Value per field of every child row cost more than the query.
    const auto number = [](const db::Statement& row, int field) {
        return static_cast<int>(std::clamp<long long>(row.FieldInt(field), INT_MIN, INT_MAX));
    };
    // Only a whole number can equal a UnitId, as in the join.
    rows.reserve(persons.size() * 2);
    {
        db::Statement rs = m_c.Prepare(m_sql);
        const db::ConnectionLock lock(m_c);
        while (rs.Step()) {
            const Person *child = find(rs.FieldInt(1)), *parent = find(rs.FieldInt(2));
            if (!child || !parent)
                continue;
            rows.push_back({rs.FieldInt(0), child->id, parent->id, number(rs, 3), number(rs, 4),
                            parent->sexRank, child, parent});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.parentSexRank != b.parentSexRank)
            return a.parentSexRank < b.parentSexRank;
        if (a.child != b.child)
            return a.child < b.child;
        return a.parent != b.parent ? a.parent < b.parent : a.relationId < b.relationId;
    });
    // A parent whose sex is neither "F" nor "M" (empty, null, "U", a small letter) takes its side by the
    // parent rule over all of its child's own parents (family::SidesOf): asked only for the children that
    // have such a parent. These rows are placed after the sorted query, so they join the links of the other
    // parents in the same order.
    const auto clamped = [](long long id) {
        return static_cast<int>(std::clamp<long long>(id, INT_MIN, INT_MAX));
    };
    // The two sexes compared once for each text rather than for each row, and each text kept once.
    std::vector<char> sexLetters(sexes.size());
    std::vector<int> sexTexts(sexes.size());
    for (size_t k = 0; k < sexes.size(); ++k) {
        sexLetters[k] = sexes[k] == "F" ? 'F' : sexes[k] == "M" ? 'M' : ' ';
        sexTexts[k] = TextIndex(sexes[k]);
    }
    std::vector<family::ParentSide> sides(rows.size(), family::ParentSide::Open);
    std::unordered_set<long long> toPlace;
    for (size_t r = 0; r < rows.size(); ++r) {
        const char letter = sexLetters[rows[r].parentPerson->sex];
        if (letter == ' ')
            toPlace.insert(rows[r].child);
        else
            sides[r] = letter == 'M' ? family::ParentSide::Father : family::ParentSide::Mother;
    }
    if (!toPlace.empty()) {
        // Those children's rows in each child's order of parents.
        std::vector<size_t> placed;
        for (size_t r = 0; r < rows.size(); ++r)
            if (toPlace.count(rows[r].child))
                placed.push_back(r);
        std::sort(placed.begin(), placed.end(), [&rows](size_t a, size_t b) {
            return std::make_tuple(rows[a].child, rows[a].childRow, rows[a].relationId) <
                   std::make_tuple(rows[b].child, rows[b].childRow, rows[b].relationId);
        });
        family::MarriageRoles roles;
        for (const size_t r : placed) {
            const int parent = clamped(rows[r].parent);
            if (m_husbands.count(parent))
                roles.AddHusband(parent);
            if (m_wives.count(parent))
                roles.AddWife(parent);
        }
        std::vector<family::ParentCandidate> candidates;
        std::vector<family::ParentSide> childSides;
        for (size_t begin = 0, end = 0; begin < placed.size(); begin = end) {
            candidates.clear();
            for (end = begin; end < placed.size() && rows[placed[end]].child == rows[placed[begin]].child;
                 ++end)
                candidates.push_back(
                    {clamped(rows[placed[end]].parent), &sexes[rows[placed[end]].parentPerson->sex]});
            childSides.assign(candidates.size(), family::ParentSide::Open);
            family::SidesOf(candidates, roles, childSides);
            for (size_t k = begin; k < end; ++k)
                sides[placed[k]] = childSides[k - begin];
        }
    }
    std::vector<ChildLink> mothersOfNoSex, fathersOfNoSex;
    mothers.reserve(rows.size());
    fathers.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const char letter = sexLetters[row.parentPerson->sex];
        const ChildLink link{clamped(row.child), clamped(row.parent), row.parentRow,
                             sexTexts[row.childPerson->sex]};
        if (letter == 'F')
            mothers.push_back(link);
        else if (letter == 'M')
            fathers.push_back(link);
        else if (sides[r] == family::ParentSide::Mother)
            mothersOfNoSex.push_back(link);
        else
            fathersOfNoSex.push_back(link);
    }
    mothers.insert(mothers.end(), mothersOfNoSex.begin(), mothersOfNoSex.end());
    fathers.insert(fathers.end(), fathersOfNoSex.begin(), fathersOfNoSex.end());
    PairMarriedParentsOfOneSide(fathers, mothers, false);
    PairMarriedParentsOfOneSide(mothers, fathers, true);
}

void FamilyTables::PairMarriedParentsOfOneSide(std::vector<ChildLink>& side, std::vector<ChildLink>& other,
                                               bool husbandMoves) const {
    if (m_couples.Empty())
        return;
    // Only the parents in a marriage can pair: the links of those, by child.
    std::unordered_map<int, std::vector<size_t>> married;
    for (size_t k = 0; k < side.size(); ++k)
        if (m_husbands.count(side[k].parentId) || m_wives.count(side[k].parentId))
            married[side[k].childId].push_back(k);
    std::vector<bool> moves(side.size(), false);
    bool any = false;
    for (const auto& [child, links] : married)
        for (const size_t i : links)
            for (const size_t j : links)
                if (!moves[i] && !moves[j] && m_couples.IsHusband(side[i].parentId, side[j].parentId)) {
                    moves[husbandMoves ? i : j] = true;
                    any = true;
                }
    if (!any)
        return;
    size_t kept = 0;
    for (size_t k = 0; k < side.size(); ++k) {
        if (moves[k])
            other.push_back(side[k]);
        else
            side[kept++] = side[k];
    }
    side.resize(kept);
}

family::ParentSide FamilyTables::SideOf(int parentId, const wxString& sex) const {
    return family::SideOf(sex, m_husbands.count(parentId) != 0, m_wives.count(parentId) != 0);
}

void FamilyTables::ReadMarriages(int viewId) {
    m_husbands.clear();
    m_wives.clear();
    m_couples.Clear();
    // Read once; the couples put them in their order. A value that is not a whole number counts as 0, as it
    // does read as a variant.
    const auto whole = [](const char* column) {
        return wxString::Format("CASE WHEN typeof(%s) = 'integer' THEN %s ELSE 0 END", column, column);
    };
    m_sql = "select " + whole("UnitIdA") + ", " + whole("UnitIdB") + ", " + whole("RelationRowA") + ", " +
            whole("RelationRowB") + ", RelationId, BeginFromDate from relations where " +
            family::MarriageRowSql() + " ";
    if (viewId >= 1)
        m_sql += InView("UnitidA", viewId) + InView("UnitidB", viewId);
    const auto number = [](const db::Statement& row, int field) {
        return static_cast<int>(std::clamp<long long>(row.FieldInt(field), INT_MIN, INT_MAX));
    };
    db::Statement rs = m_c.Prepare(m_sql);
    const db::ConnectionLock lock(m_c);
    while (rs.Step()) {
        family::CoupleMarriage marriage;
        marriage.husband = number(rs, 0);
        marriage.wife = number(rs, 1);
        marriage.husbandRow = number(rs, 2);
        marriage.wifeRow = number(rs, 3);
        marriage.relationId = rs.FieldInt(4);
        marriage.beginDate = family::DateKey(rs.FieldUtf8(5));
        m_husbands.insert(marriage.husband);
        m_wives.insert(marriage.wife);
        m_couples.Add(marriage);
    }
    m_couples.Finish();
}

void FamilyTables::AddMothers(const std::vector<ChildLink>& mothers) {
    m_links.reserve(m_links.size() + mothers.size());
    for (const ChildLink& link : mothers) {
        Link item;
        item.motherId = link.parentId;
        item.childId = link.childId;
        item.childSex = link.childSex;
        item.motherRow = link.parentRow;
        m_links.push_back(item);
    }
}

void FamilyTables::JoinFathers(const std::vector<ChildLink>& fathers) {
    // The links of each child in sorted order. A father joins the child's mother he is married to, else the
    // first mother who has no father with the child yet: a child of two couples keeps each couple together.
    std::unordered_map<int, std::vector<size_t>> linksOfChild;
    linksOfChild.reserve(m_links.size() + fathers.size());
    for (size_t k = 0; k < m_links.size(); ++k)
        linksOfChild[m_links[k].childId].push_back(k);
    for (const ChildLink& link : fathers) {
        std::vector<size_t>& links = linksOfChild[link.childId];
        Link* joined = nullptr;
        for (const size_t k : links)
            if (m_links[k].fatherId == 0 && m_couples.Married(link.parentId, m_links[k].motherId)) {
                joined = &m_links[k];
                break;
            }
        for (auto it = links.begin(); !joined && it != links.end(); ++it)
            if (m_links[*it].fatherId == 0)
                joined = &m_links[*it];
        if (joined) {
            joined->fatherId = link.parentId;
            joined->fatherRow = link.parentRow;
            continue;
        }
        Link item;
        item.fatherId = link.parentId;
        item.childId = link.childId;
        item.childSex = link.childSex;
        item.fatherRow = link.parentRow;
        links.push_back(m_links.size());
        m_links.push_back(item);
    }
}

void FamilyTables::TurnCouplesToTheirMarriages() {
    for (Link& link : m_links)
        if (link.fatherId != 0 && link.motherId != 0 && m_couples.IsHusband(link.motherId, link.fatherId)) {
            std::swap(link.fatherId, link.motherId);
            std::swap(link.fatherRow, link.motherRow);
        }
}

void FamilyTables::JoinMarriages() {
    LogText("Etsii avioliitot");
    // The links are sorted by father and mother, so a couple's stand together, turned to the couple's sides.
    const auto end = m_links.end();
    const auto linksOf = [this, end](const family::Couples::Couple& couple) {
        auto from = std::lower_bound(m_links.begin(), end, std::make_pair(couple.husband, couple.wife),
                                     [](const Link& link, std::pair<int, int> pair) {
                                         return std::make_pair(link.fatherId, link.motherId) < pair;
                                     });
        auto to = from;
        while (to != end && to->fatherId == couple.husband && to->motherId == couple.wife)
            ++to;
        return std::make_pair(from, to);
    };
    // The children of a couple married more than once belong to the marriage their births fall in.
    std::vector<int> toDate;
    for (const family::Couples::Couple& couple : m_couples.All())
        if (couple.marriages.size() > 1)
            for (auto [at, to] = linksOf(couple); at != to; ++at)
                toDate.push_back(at->childId);
    m_sql = "SELECT UnitId, FirstDate FROM Units";
    const std::unordered_map<int, int> births = UnitReads(m_c).BirthDates(std::move(toDate));

    std::vector<Link> alone;
    std::vector<bool> taken;
    for (const family::Couples::Couple& couple : m_couples.All()) {
        const auto join = [&couple](Link& link, size_t k) {
            const family::CoupleMarriage& marriage = couple.marriages[k];
            link.marriage = static_cast<int>(k) + 1;
            link.husbandRow = family::OrderOf(marriage, couple.husband);
            link.wifeRow = family::OrderOf(marriage, couple.wife);
        };
        taken.assign(couple.marriages.size(), false);
        const family::ChildMarriages childMarriages(couple.marriages);
        for (auto [at, to] = linksOf(couple); at != to; ++at) {
            const auto birth = births.find(at->childId);
            const size_t k = childMarriages.Of(birth == births.end() ? 0 : birth->second);
            join(*at, k);
            taken[k] = true;
        }
        // A marriage that no child belongs to is a family of its own.
        for (size_t k = 0; k < taken.size(); ++k)
            if (!taken[k]) {
                Link item;
                item.fatherId = couple.husband;
                item.motherId = couple.wife;
                join(item, k);
                alone.push_back(item);
            }
    }
    m_links.insert(m_links.end(), alone.begin(), alone.end());
}

void FamilyTables::WriteTables(JobProgress* job) {
    // The old tables go in the same transaction as the new rows: a failed build leaves the previous one and
    // its date, never empty tables marked valid.
    db::Transaction transaction(m_c);
    // The descendant tables numbered in the old tables stay numbered where their families are built again.
    NumberedTables numbering(m_c);
    m_sql = "numbered tables kept";
    const bool numbered = numbering.KeepNumbers();
    m_sql = "delete from WorkFamily";
    m_c.Execute(m_sql);
    m_sql = "delete from WorkFamilyRelation";
    m_c.Execute(m_sql);
    // The rows come in father order, so the indexes by mother and child would take them all over their
    // pages: made once over the finished tables they cost a fraction of that. The others take the rows at
    // their ends (by parents and by family in the order written, the empty subject and table numbers in
    // the order of the ids) and are kept. The transaction brings them back if the build fails.
    const std::vector<wxString> indexes =
        DropSecondaryIndexes(m_c, {"WorkFamily", "WorkFamilyRelation"},
                             {"WorkFamily_Parents", "WorkFamily_SubjectId", "WorkFamily_TableNumber",
                              "WorkFamilyRelation_FamilyId"});
    // The rows are made here and written in runs of many to a statement: one statement for each row cost
    // more than the rest of the build.
    struct FamilyRow {
        int fatherId, husbandRow, motherId, wifeRow;
    };
    struct ChildRow {
        size_t family;  // index into families
        int childId, sex, description;
        int fatherRow, motherRow;
        bool fatherRowNull, motherRowNull;
    };
    std::vector<FamilyRow> families;
    std::vector<ChildRow> children;
    families.reserve(m_links.size() / 2 + m_adoptions.size());
    children.reserve(m_links.size() + m_adoptions.size());
    const auto addFamily = [&families](int fatherId, int husbandRow, int motherId, int wifeRow) {
        families.push_back({fatherId, fatherId >= 1 ? husbandRow : 0, motherId, motherId >= 1 ? wifeRow : 0});
        return families.size() - 1;
    };

    AdoptionIndex<Link> adoptionIndex(m_adoptions);
    bool haveFamily = false;
    int father = 0, husbandRow = 0, mother = 0, wifeRow = 0;
    size_t family = 0;
    int marriage = 0;
    for (const Link& item : m_links) {
        // Each marriage of a couple is a family, also where two stand at the same orders.
        const bool sameFamily =
            haveFamily && item.fatherId == father && item.motherId == mother && item.marriage == marriage;
        if (!sameFamily) {
            haveFamily = true;
            father = item.fatherId;
            husbandRow = item.husbandRow;
            mother = item.motherId;
            wifeRow = item.wifeRow;
            marriage = item.marriage;
            family = addFamily(father, husbandRow, mother, wifeRow);
        }
        if (item.childId >= 1)
            children.push_back({family, item.childId, item.childSex, item.description, item.fatherRow,
                                item.motherRow, false, false});
        if (!adoptionIndex.Empty()) {
            const auto found = adoptionIndex.Scan(father, mother);
            if (found.childId >= 1 && found.motherId == mother && found.fatherId == father) {
                children.push_back({family, found.childId, found.sex, found.description, found.fatherRow,
                                    found.motherRow, found.fatherId == 0, found.motherId == 0});
                adoptionIndex.Consume(found);
            }
        }
    }

    LogText("Lisää adoptioit");
    for (const Link& entry : m_adoptions) {
        if (entry.childId < 1)
            continue;
        children.push_back({addFamily(entry.fatherId, 0, entry.motherId, 0), entry.childId, entry.childSex,
                            entry.description, entry.fatherRow, entry.motherRow, entry.fatherId < 1,
                            entry.motherId < 1});
    }

    // The texts as the engine takes them; the empty one is null.
    std::vector<std::string> texts(m_texts.size());
    for (size_t k = 0; k < m_texts.size(); ++k)
        texts[k] = m_texts[k].utf8_string();
    db::BulkWriter::Options runs;
    runs.rowsPerStatement = {128, 16};

    // The first family takes the table's next id as a row written alone would, and the others the ids after
    // it, one by one, as each would have had.
    std::vector<long long> familyIds(families.size());
    if (!families.empty()) {
        const auto positive = [](db::BulkWriter::Row& row, size_t column, int value) {
            if (value >= 1)
                row.Int(column, value);
        };
        db::BulkWriter first(m_c, "WorkFamily", {"FatherId", "HusbandRow", "MotherId", "WifeRow"});
        m_sql = "INSERT INTO WorkFamily";
        first.Write(first.AllColumns(), 1, [&](size_t, db::BulkWriter::Row& row) {
            positive(row, 0, families[0].fatherId);
            positive(row, 1, families[0].husbandRow);
            positive(row, 2, families[0].motherId);
            positive(row, 3, families[0].wifeRow);
        });
        familyIds[0] = m_c.LastInsertId();
        for (size_t k = 1; k < families.size(); ++k)
            familyIds[k] = familyIds[0] + static_cast<long long>(k);
        db::BulkWriter rest(m_c, "WorkFamily", {"FamilyId", "FatherId", "HusbandRow", "MotherId", "WifeRow"},
                            runs);
        rest.Write(rest.AllColumns(), families.size() - 1, [&](size_t i, db::BulkWriter::Row& row) {
            const FamilyRow& f = families[i + 1];
            row.Int(0, familyIds[i + 1]);
            positive(row, 1, f.fatherId);
            positive(row, 2, f.husbandRow);
            positive(row, 3, f.motherId);
            positive(row, 4, f.wifeRow);
        });
    }
    std::vector<wxString> childColumns{"FamilyId", "ChildId", "ChildSex", "FatherRow", "MotherRow"};
    if (m_bStoresAdoptions)
        childColumns.push_back("Description");
    m_sql = "INSERT INTO WorkFamilyRelation";
    db::BulkWriter childWriter(m_c, "WorkFamilyRelation", childColumns, runs);
    childWriter.Write(childWriter.AllColumns(), children.size(), [&](size_t i, db::BulkWriter::Row& row) {
        const ChildRow& c = children[i];
        row.Int(0, familyIds[c.family]);
        row.Int(1, c.childId);
        if (!m_texts[static_cast<size_t>(c.sex)].empty())
            row.Text(2, texts[static_cast<size_t>(c.sex)]);
        if (!c.fatherRowNull)
            row.Int(3, c.fatherRow);
        if (!c.motherRowNull)
            row.Int(4, c.motherRow);
        if (m_bStoresAdoptions && !m_texts[static_cast<size_t>(c.description)].empty())
            row.Text(5, texts[static_cast<size_t>(c.description)]);
    });

    m_times.Mark("rows written");
    RestoreSecondaryIndexes(m_c, indexes);
    m_times.Mark("indexes made");
    if (numbered) {
        m_sql = "numbered tables given back";
        m_lostTables = numbering.GiveBackKeptNumbers();
    }
    ReportJobProgress(job, wxString(), 0);
    // The date is part of the same change, so the tables are never marked valid without their rows.
    m_sql = "update vemovariables set workfamilydate = datetime('now','localtime')";
    m_c.Execute(m_sql);
    transaction.Commit();
    m_times.Mark("committed");
}
