#include "family/ParentGraph.h"

#include <unordered_set>

#include "family/ReportReads.h"
#include "platform/db/Connection.h"

namespace {

// The parents (own, not adoptive) and the marriages in which the unit is the husband, each with the other
// end's name columns. Written as the tree's growth always asked it, so the rows come in the same order.
const char kParentsAndMarriages[] =
    "SELECT r.Tag, u.UnitId, u.Sex, u.Prefix, u.Surname, u.Givenname, u.Postfix, r.BeginFromDate, "
    "r.BeginPlace, r.EndType, r.EndFromDate, r.EndPlace FROM Units as U INNER JOIN Relations as R ON "
    "U.UnitId = R.UnitIdB WHERE R.UnitIdA=? and U.tag = 'INDI' and ((R.Tag = 'CHIL' and R.Description is "
    "null) or (R.tag = 'MARR'))";

const std::vector<MarriageLink> kNoMarriages;

}  // namespace

ParentGraph::ParentGraph(db::Connection& connection) : m_connection(connection) {}

const XmlAncPerson* ParentGraph::Find(int unitId) {
    Node* node = nullptr;
    if (const auto found = m_nodes.find(unitId); found != m_nodes.end()) {
        node = &found->second;
    } else {
        if (m_missing.count(unitId))
            return nullptr;
        std::optional<family::UnitName> name = family::ReadUnitName(m_connection, unitId);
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

db::Statement& ParentGraph::Prepared(std::optional<db::Statement>& slot, const char* sql) {
    if (!slot)
        slot = m_connection.Prepare(sql);
    return *slot;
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
    db::Statement& s = Prepared(m_relationStatement, kParentsAndMarriages);
    s.BindInt(1, unitId);
    // Reset however the reading ends, so the statement is ready for the next unit.
    struct ResetOnExit {
        db::Statement& s;
        ~ResetOnExit() { s.Reset(); }
    } reset{s};
    while (s.Step()) {
        const int otherId = static_cast<int>(s.FieldInt(1));
        family::UnitName other;
        other.sex = s.FieldText(2);
        other.prefix = s.FieldText(3);
        other.surname = s.FieldText(4);
        other.givenName = s.FieldText(5);
        other.postfix = s.FieldText(6);
        const bool father = other.sex == "M";
        const bool parent = s.FieldText(0) == "CHIL";
        // References into the map outlive a rehash; `node` stays valid while others are added.
        Meet(otherId, std::move(other));
        if (parent) {
            (father ? node.entry.m_nFatherId : node.entry.m_nMotherId) = otherId;
            continue;
        }
        node.entry.m_spouses.push_back(otherId);
        MarriageLink marriage;
        marriage.husbandId = unitId;
        marriage.wifeId = otherId;
        marriage.beginDate = s.FieldText(7);
        marriage.beginPlace = s.FieldText(8);
        marriage.ended = !s.FieldText(9).empty() || !s.FieldText(10).empty() || !s.FieldText(11).empty();
        node.marriages.push_back(std::move(marriage));
    }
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
