#include "family/ParentGraph.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_set>

#include "family/RelationTags.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"

namespace family {

ParentSide SideOf(const wxString& sex, bool husband, bool wife) {
    if (sex == "M")
        return ParentSide::Father;
    if (sex == "F")
        return ParentSide::Mother;
    // One stored both ways round (a husband here, a wife there) is placed by no marriage.
    if (husband != wife)
        return husband ? ParentSide::Father : ParentSide::Mother;
    return ParentSide::Open;
}

ParentSide OpenSide(bool hasFather, bool hasMother) {
    return hasFather && !hasMother ? ParentSide::Mother : ParentSide::Father;
}

RelationSide MarriageSideFor(const wxString& sex, bool husband, bool wife) {
    if (sex != "M" && sex != "F" && husband && !wife)
        return RelationSide::A;
    return MarriageSideOf(sex);
}

MarriageRoles::Role MarriageRoles::Of(int unitId) {
    if (const auto found = m_roles.find(unitId); found != m_roles.end() || !m_connection)
        return found == m_roles.end() ? Role() : found->second;
    if (!m_statement) {
        const wxString marriage = MarriageRowSql();
        m_statement = m_connection->Prepare(
            "SELECT EXISTS (SELECT 1 FROM Relations WHERE UnitIdA = ?1 AND " + marriage +
            "), EXISTS (SELECT 1 FROM Relations WHERE UnitIdB = ?1 AND " + marriage + ")");
    }
    db::Statement& s = *m_statement;
    s.BindInt(1, unitId);
    Role role;
    if (s.Step()) {
        role.husband = s.FieldInt(0) != 0;
        role.wife = s.FieldInt(1) != 0;
    }
    s.Reset();
    m_roles.emplace(unitId, role);
    return role;
}

void SidesOf(std::span<const ParentCandidate> inOrder, MarriageRoles& roles, std::span<ParentSide> sides) {
    bool hasFather = false, hasMother = false, anyOpen = false, anyUnknown = false;
    for (size_t i = 0; i < inOrder.size(); ++i) {
        const ParentSide side = SideOf(*inOrder[i].sex, false, false);
        sides[i] = side;
        hasFather = hasFather || side == ParentSide::Father;
        hasMother = hasMother || side == ParentSide::Mother;
        anyUnknown = anyUnknown || side == ParentSide::Open;
    }
    // A parent of no recorded sex beside one of known sex takes the side that one leaves free, whichever side
    // a marriage row gives it: a woman recorded as the husband of her child's other parent leaves that parent
    // the father. Beside none, or beside both, its marriages place it.
    for (size_t i = 0; anyUnknown && i < inOrder.size(); ++i) {
        if (sides[i] != ParentSide::Open)
            continue;
        ParentSide side;
        if (hasFather != hasMother) {
            side = hasFather ? ParentSide::Mother : ParentSide::Father;
        } else {
            const MarriageRoles::Role role = roles.Of(inOrder[i].unitId);
            side = SideOf(*inOrder[i].sex, role.husband, role.wife);
        }
        sides[i] = side;
        hasFather = hasFather || side == ParentSide::Father;
        hasMother = hasMother || side == ParentSide::Mother;
        anyOpen = anyOpen || side == ParentSide::Open;
    }
    // The open parents take their sides after the others, one after another in the child's order.
    for (size_t i = 0; anyOpen && i < inOrder.size(); ++i) {
        if (sides[i] != ParentSide::Open)
            continue;
        sides[i] = OpenSide(hasFather, hasMother);
        (sides[i] == ParentSide::Father ? hasFather : hasMother) = true;
    }
}

FatherAndMother ChooseParents(std::span<const ParentCandidate> inOrder, MarriageRoles& roles) {
    FatherAndMother chosen;
    // Nearly every child has one or two parents: their sides fit here without an allocation.
    ParentSide fixed[4];
    std::vector<ParentSide> more;
    std::span<ParentSide> sides(fixed, inOrder.size() <= std::size(fixed) ? inOrder.size() : 0);
    if (inOrder.size() > std::size(fixed)) {
        more.resize(inOrder.size());
        sides = more;
    }
    SidesOf(inOrder, roles, sides);
    for (size_t i = 0; i < inOrder.size(); ++i)
        (sides[i] == ParentSide::Father ? chosen.father : chosen.mother) = inOrder[i].unitId;
    return chosen;
}

void ForEachOwnParents(const std::vector<OwnParentRow>& rows,
                       const std::function<const wxString*(int unitId)>& personSex, MarriageRoles& roles,
                       const std::function<void(int child, const FatherAndMother& parents)>& visit) {
    std::vector<ParentCandidate> candidates;
    for (size_t begin = 0, end = 0; begin < rows.size(); begin = end) {
        const long long child = rows[begin].child;
        candidates.clear();
        for (end = begin; end < rows.size() && rows[end].child == child; ++end)
            if (const wxString* sex = personSex(rows[end].parent))
                candidates.push_back({rows[end].parent, sex});
        if (candidates.empty() || child < 1 || child > INT32_MAX)
            continue;
        visit(static_cast<int>(child), ChooseParents(candidates, roles));
    }
}

bool OwnParentSideTaken(db::Connection& connection, int childId, int parentId, const wxString& parentSex) {
    static const wxString sql =
        "SELECT u.UnitId, u.Sex FROM Relations r INNER JOIN Units u ON u.UnitId = "
        "r.UnitIdB WHERE r.UnitIdA = ? AND " +
        OwnChildRowSql("r") + " AND " + PersonUnitSql("u") + " ORDER BY r.RelationRowA, r.RelationId";
    std::vector<int> ids;
    std::vector<wxString> sexes;
    for (db::Recordset rs = connection.Query(sql, {childId}); !rs.IsEOF(); rs.MoveNext()) {
        ids.push_back(db::VariantToInt(rs[0]));
        sexes.push_back(db::VariantToString(rs[1]));
    }
    MarriageRoles roles(connection);
    const auto sidesNow = [&] {
        std::vector<ParentCandidate> candidates;
        for (size_t i = 0; i < ids.size(); ++i)
            candidates.push_back({ids[i], &sexes[i]});
        std::vector<ParentSide> sides(candidates.size(), ParentSide::Open);
        SidesOf(candidates, roles, sides);
        return sides;
    };
    const auto twice = [](const std::vector<ParentSide>& sides) {
        return std::count(sides.begin(), sides.end(), ParentSide::Father) > 1 ||
               std::count(sides.begin(), sides.end(), ParentSide::Mother) > 1;
    };
    const bool twiceBefore = twice(sidesNow());
    ids.push_back(parentId);
    sexes.push_back(parentSex);
    const std::vector<ParentSide> after = sidesNow();
    // The parent's own side taken, or one of no known sex pushed by it onto a side already taken (a father,
    // one of no sex, then a mother: the mother is a third).
    return std::count(after.begin(), after.end(), after.back()) > 1 || (twice(after) && !twiceBefore);
}

std::vector<ListedParent> ReadListedParents(db::Connection& connection, int unitId) {
    static const wxString sql =
        "SELECT r.UnitIdB, u.Sex, r.Description FROM Relations r INNER JOIN Units u ON u.UnitId = r.UnitIdB "
        "WHERE r.UnitIdA = ? AND " +
        ChildRowSql("r") + " AND " + PersonUnitSql("u") + " ORDER BY r.RelationRowA, r.RelationId";
    std::vector<ListedParent> listed;
    std::vector<wxString> sexes;
    for (db::Recordset rs = connection.Query(sql, {unitId}); !rs.IsEOF(); rs.MoveNext()) {
        listed.push_back(
            {db::VariantToInt(rs[0]), ParentSide::Father, IsAdoptiveDescription(db::VariantToString(rs[2]))});
        sexes.push_back(db::VariantToString(rs[1]));
    }
    MarriageRoles roles(connection);
    // The own parents take their sides together, as every reader of fathers and mothers places them; an
    // adoptive one is placed alone, so that it pushes no own parent off its side.
    std::vector<ParentCandidate> own;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].adoptive) {
            const ParentCandidate alone[] = {{listed[i].unitId, &sexes[i]}};
            SidesOf(alone, roles, std::span<ParentSide>(&listed[i].side, 1));
        } else {
            own.push_back({listed[i].unitId, &sexes[i]});
        }
    }
    std::vector<ParentSide> sides(own.size(), ParentSide::Open);
    SidesOf(own, roles, sides);
    for (size_t i = 0, k = 0; i < listed.size(); ++i)
        if (!listed[i].adoptive)
            listed[i].side = sides[k++];
    return listed;
}

}  // namespace family

namespace {

const std::vector<MarriageLink> kNoMarriages;

}  // namespace

ParentGraph::ParentGraph(db::Connection& connection) : m_connection(connection), m_roles(connection) {}

const XmlAncPerson* ParentGraph::Find(int unitId) {
    Node* node = nullptr;
    if (const auto found = m_nodes.find(unitId); found != m_nodes.end()) {
        node = &found->second;
    } else {
        if (m_missing.count(unitId))
            return nullptr;
        std::optional<family::UnitName> name = UnitReads(m_connection).Name(unitId);
        if (!name) {
            m_missing.insert(unitId);
            return nullptr;
        }
        node = &Meet(unitId, std::move(*name));
    }
    if (!node->read)
        ReadRelations(*node);
    return &node->entry;
}

const family::UnitName* ParentGraph::Name(int unitId) const {
    const auto found = m_nodes.find(unitId);
    return found == m_nodes.end() ? nullptr : &found->second.name;
}

const std::vector<MarriageLink>& ParentGraph::Marriages(int unitId) const {
    const auto found = m_nodes.find(unitId);
    return found == m_nodes.end() ? kNoMarriages : found->second.marriages;
}

ParentGraph::Node& ParentGraph::Meet(int unitId, family::UnitName name) {
    const auto [at, added] = m_nodes.try_emplace(unitId);
    Node& node = at->second;
    if (added) {
        node.entry.m_nUnitId = unitId;
        node.entry.m_strSex = name.sex;
        node.name = std::move(name);
    }
    return node;
}

void ParentGraph::ReadRelations(Node& node) {
    // Marked first: a unit that is its own parent meets itself while it is read.
    node.read = true;
    const int unitId = node.entry.m_nUnitId;
    if (!m_relationStatement) {
        // The own parents that are persons and the marriages with persons on either side, each with the other
        // end's name columns, the unit's own row (the child's order of parents, the unit's order of its
        // marriages), whether the unit is the husband, and both rows (a couple's order of its marriages).
        const wxString columns =
            "SELECT r.Tag, u.UnitId, u.Sex, u.Prefix, u.Surname, u.Givenname, u.Postfix, r.BeginFromDate, "
            "r.BeginPlace, r.EndType, r.EndFromDate, r.EndPlace, ";
        const wxString bothRows =
            ", r.RelationRowA, r.RelationRowB FROM Units as U INNER JOIN Relations as R ";
        m_relationStatement = m_connection.Prepare(
            columns + "r.RelationRowA, r.RelationId, 1" + bothRows +
            "ON U.UnitId = R.UnitIdB WHERE R.UnitIdA = ?1 and " + family::PersonUnitSql("U") + " and ((" +
            family::OwnChildRowSql("R") + ") or (" + family::MarriageRowSql("R") + ")) UNION ALL " + columns +
            "r.RelationRowB, r.RelationId, 0" + bothRows +
            "ON U.UnitId = R.UnitIdA WHERE R.UnitIdB = ?1 and " + family::PersonUnitSql("U") + " and " +
            family::MarriageRowSql("R"));
    }
    db::Statement& s = *m_relationStatement;
    s.BindInt(1, unitId);
    // Reset however the reading ends, so the statement is ready for the next unit.
    struct ResetOnExit {
        db::Statement& s;
        ~ResetOnExit() { s.Reset(); }
    } reset{s};
    // A relation in the unit's own order: by its row on the unit's side (a missing one first, as SQL orders
    // it), then by RelationId.
    struct Ordered {
        bool rowIsNull;
        long long row, relationId;
        int unitId;
        bool before(const Ordered& other) const {
            return std::make_tuple(!rowIsNull, row, relationId) <
                   std::make_tuple(!other.rowIsNull, other.row, other.relationId);
        }
    };
    std::vector<Ordered> parents;
    std::vector<std::pair<Ordered, MarriageLink>> marriages;
    while (s.Step()) {
        const int otherId = static_cast<int>(s.FieldInt(1));
        family::UnitName other;
        other.sex = s.FieldText(2);
        other.prefix = s.FieldText(3);
        other.surname = s.FieldText(4);
        other.givenName = s.FieldText(5);
        other.postfix = s.FieldText(6);
        const bool parent = s.FieldText(0).IsSameAs(relation_tag::kChild, false);
        // References into the map outlive a rehash; `node` stays valid while others are added.
        Meet(otherId, std::move(other));
        const Ordered order{s.FieldIsNull(12), s.FieldInt(12), s.FieldInt(13), otherId};
        if (parent) {
            parents.push_back(order);
            continue;
        }
        const bool husband = s.FieldInt(14) != 0;
        MarriageLink marriage;
        marriage.relationId = s.FieldInt(13);
        marriage.husbandId = husband ? unitId : otherId;
        marriage.wifeId = husband ? otherId : unitId;
        marriage.husbandRow = static_cast<int>(s.FieldInt(15));
        marriage.wifeRow = static_cast<int>(s.FieldInt(16));
        marriage.beginDate = s.FieldText(7);
        marriage.beginPlace = s.FieldText(8);
        marriage.ended = !s.FieldText(9).empty() || !s.FieldText(10).empty() || !s.FieldText(11).empty();
        marriages.emplace_back(order, std::move(marriage));
    }
    std::sort(parents.begin(), parents.end(), [](const Ordered& a, const Ordered& b) { return a.before(b); });
    std::stable_sort(marriages.begin(), marriages.end(),
                     [](const auto& a, const auto& b) { return a.first.before(b.first); });
    for (auto& [order, marriage] : marriages) {
        node.entry.m_spouses.push_back(order.unitId);
        node.marriages.push_back(std::move(marriage));
    }
    std::vector<family::ParentCandidate> candidates;
    for (const Ordered& parent : parents)
        candidates.push_back({parent.unitId, &m_nodes.at(parent.unitId).entry.m_strSex});
    std::vector<family::ParentSide> sides(candidates.size(), family::ParentSide::Open);
    family::SidesOf(candidates, m_roles, sides);
    // Of two on one side the later counts.
    for (size_t i = 0; i < candidates.size(); ++i) {
        (sides[i] == family::ParentSide::Father ? node.entry.m_nFatherId : node.entry.m_nMotherId) =
            candidates[i].unitId;
        node.parentSides.emplace_back(candidates[i].unitId, sides[i]);
    }
}

family::ParentSide ParentGraph::SideToward(int childId, int parentId) {
    if (Find(childId))
        for (const auto& [parent, side] : m_nodes.at(childId).parentSides)
            if (parent == parentId)
                return side;
    const XmlAncPerson* parent = Find(parentId);
    const wxString sex = parent ? parent->m_strSex : wxString();
    // Not a parent the child's own rows name: the side the rule gives a parent alone.
    const family::ParentCandidate alone[] = {{parentId, &sex}};
    family::ParentSide side = family::ParentSide::Open;
    family::SidesOf(alone, m_roles, std::span<family::ParentSide>(&side, 1));
    return side;
}

ParentGraph::Reached ParentGraph::WalkAncestors(int unitId, const Reached* stopAt) {
    Reached reached;
    if (!Find(unitId))
        return reached;
    reached[unitId] = -1;
    // Without recursion, so a deep line cannot exhaust the stack. Each frame is a person on the current line
    // and the next parent to take (0 father, 1 mother, 2 done).
    struct Frame {
        int id;
        int next;
    };
    std::vector<Frame> line{{unitId, 0}};
    std::unordered_set<int> onLine{unitId};
    std::unordered_set<int> climbed{unitId};
    while (!line.empty()) {
        Frame& frame = line.back();
        if (frame.next > 1) {
            onLine.erase(frame.id);
            line.pop_back();
            continue;
        }
        const XmlAncPerson* entry = Find(frame.id);
        const int parent = !entry ? 0 : frame.next == 0 ? entry->m_nFatherId : entry->m_nMotherId;
        ++frame.next;
        if (parent < 1 || onLine.count(parent))
            continue;
        reached[parent] = frame.id;
        // What is above a unit is the same by whichever child it was reached: climbed once.
        if ((stopAt && stopAt->count(parent)) || !climbed.insert(parent).second)
            continue;
        onLine.insert(parent);
        line.push_back(Frame{parent, 0});
    }
    return reached;
}
