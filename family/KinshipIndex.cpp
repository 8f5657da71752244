#include "family/KinshipIndex.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "family/FamilyTableReads.h"
#include "family/ParentGraph.h"
#include "family/RelationReads.h"
#include "family/RelationTags.h"
#include "family/UnitReads.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"

namespace {

// One slot per id costs a pointer; ids up to this many per unit (and a floor for small databases) keep
// the slots, sparser ids go into the map.
constexpr long long kSlotsPerUnit = 4;
constexpr long long kSlotFloor = 4096;

// The reads scan Relations four times and sort what they read. In SQLite's default page cache of 2 MB a
// large database's Relations does not stay between the scans, and the sorts, whose memory is tied to the
// cache, go to temporary files. For the load the cache may grow to 64 MB (taken only as pages are read);
// the setting returns afterwards.
constexpr int kLoadCacheKiB = 64 * 1024;

}  // namespace

void KinshipIndex::Clear() {
    m_entries.clear();
    m_slots.clear();
    m_byId.clear();
    m_bDense = true;
}

XmlAncPerson* KinshipIndex::Find(int unitId) {
    if (unitId <= 0)
        return nullptr;
    if (m_bDense)
        return static_cast<size_t>(unitId) < m_slots.size() ? m_slots[unitId] : nullptr;
    const auto found = m_byId.find(unitId);
    return found == m_byId.end() ? nullptr : found->second;
}

const XmlAncPerson* KinshipIndex::Find(int unitId) const {
    return const_cast<KinshipIndex*>(this)->Find(unitId);
}

XmlAncPerson* KinshipIndex::Add(int unitId, const wxString& sex) {
    if (unitId <= 0)
        return nullptr;
    XmlAncPerson* entry = &m_entries.emplace_back(unitId, sex);
    if (!m_bDense) {
        m_byId[unitId] = entry;
    } else if (static_cast<size_t>(unitId) < m_slots.size()) {
        m_slots[unitId] = entry;
    } else {
        // A unit added after the highest id was read: kept all the same.
        m_bDense = false;
        for (size_t id = 0; id < m_slots.size(); ++id)
            if (m_slots[id])
                m_byId[static_cast<int>(id)] = m_slots[id];
        m_slots.clear();
        m_byId[unitId] = entry;
    }
    return entry;
}

void KinshipIndex::Prepare(db::Connection& connection) {
    Clear();
    UnitReads units(connection);
    const int highest = units.LargestUnitId();
    m_bDense = highest >= 0 && highest <= kSlotsPerUnit * units.Count() + kSlotFloor;
    if (m_bDense)
        m_slots.assign(static_cast<size_t>(highest) + 1, nullptr);
}

void KinshipIndex::LoadSpouses(db::Connection& connection, family::MarriageRoles* roles, bool byTag) {
    // A wife's husbands in her order, then a husband's wives in his. The roles are wanted only for persons
    // of neither sex, whom the marriages place as father or mother.
    const auto wantsRole = [this, roles](int unitId) {
        const XmlAncPerson* entry = roles ? Find(unitId) : nullptr;
        return entry && entry->m_strSex != "M" && entry->m_strSex != "F";
    };
    // A spouse is a person: a group a row names as husband or wife (a croft a file gave as HUSB) is nobody's.
    const auto person = [this, byTag](int unitId) -> XmlAncPerson* {
        XmlAncPerson* entry = Find(unitId);
        return entry && (!byTag || family::IsPersonTag(entry->m_strTag)) ? entry : nullptr;
    };
    RelationReads relations(connection);
    RecordCursor<Spouses> byWife = relations.MarriagesByWife();
    while (const std::optional<Spouses> m = byWife.Next()) {
        XmlAncPerson* w = person(m->WifeId);
        if (w && person(m->HusbandId))
            w->m_spouses.push_back(m->HusbandId);
        if (wantsRole(m->WifeId))
            roles->AddWife(m->WifeId);
    }
    RecordCursor<Spouses> byHusband = relations.MarriagesByHusband();
    while (const std::optional<Spouses> m = byHusband.Next()) {
        XmlAncPerson* h = person(m->HusbandId);
        if (h && person(m->WifeId))
            h->m_spouses.push_back(m->WifeId);
        if (wantsRole(m->HusbandId))
            roles->AddHusband(m->HusbandId);
    }
}

void KinshipIndex::Load(db::Connection& connection, bool tableNumbers) {
    const db::ScopedPageCache cache(connection, kLoadCacheKiB);
    Prepare(connection);
    RecordCursor<UnitSex> persons = UnitReads(connection).PersonSexes();
    while (const std::optional<UnitSex> person = persons.Next())
        Add(person->UnitId, person->Sex);
    family::MarriageRoles roles;
    LoadSpouses(connection, &roles, false);

    RelationReads relations(connection);
    const std::vector<OwnParentRow> rows = relations.OwnParentRows();
    family::ForEachOwnParents(
        rows,
        [this](int unitId) -> const wxString* {
            const XmlAncPerson* entry = Find(unitId);
            return entry ? &entry->m_strSex : nullptr;
        },
        roles,
        [this](int childId, const family::FatherAndMother& parents) {
            if (XmlAncPerson* child = Find(childId)) {
                child->m_nFatherId = parents.father;
                child->m_nMotherId = parents.mother;
            }
        });

    // The rows come parent by parent: the positions of the current parent's children find a child met
    // again (its other parents' rows, or a relation recorded twice) without a search through the list.
    int currentParent = 0;
    std::unordered_map<int, size_t> positions;
    relations.ForEachOwnChild(rows, [&](int parentId, int childId, int coParent) {
        XmlAncPerson* parent = Find(parentId);
        if (!parent || !Find(childId))
            return;
        if (parentId != currentParent) {
            currentParent = parentId;
            positions.clear();
        }
        // The rows pair the parent with every own parent row of the child, a group's (a farm the child is a
        // member of) too: a group is no other parent, and must not take the place of the one the child has.
        const bool otherParent = coParent != parentId && Find(coParent);
        const auto [at, added] = positions.try_emplace(childId, parent->m_children.size());
        if (!added) {
            if (otherParent)
                parent->m_otherParents[at->second] = coParent;
            return;
        }
        parent->m_children.push_back(childId);
        parent->m_otherParents.push_back(otherParent ? coParent : 0);
    });

    if (!tableNumbers)
        return;
    RecordCursor<WorkFamilyTable> tables = FamilyTableReads(connection).TableSubjects();
    while (const std::optional<WorkFamilyTable> table = tables.Next())
        if (XmlAncPerson* subject = Find(table->SubjectId))
            subject->m_nTableNumber = table->TableNumber;
}

void KinshipIndex::LoadFatherLines(db::Connection& connection) {
    Prepare(connection);
    // Every unit has an entry (a line may begin at any); the groups among them are no one's parents.
    std::unordered_set<int> groups;
    RecordCursor<UnitSexAndTag> units = UnitReads(connection).SexesAndTags();
    while (const std::optional<UnitSexAndTag> unit = units.Next()) {
        Add(unit->UnitId, unit->Sex);
        if (!family::IsPersonTag(unit->Tag))
            groups.insert(unit->UnitId);
    }
    family::MarriageRoles roles(connection);
    family::ForEachOwnParents(
        RelationReads(connection).OwnParentRows(),
        [this, &groups](int unitId) -> const wxString* {
            const XmlAncPerson* entry = Find(unitId);
            return entry && !groups.count(unitId) ? &entry->m_strSex : nullptr;
        },
        roles,
        [this](int childId, const family::FatherAndMother& parents) {
            if (XmlAncPerson* child = Find(childId)) {
                child->m_nFatherId = parents.father;
                child->m_nMotherId = parents.mother;
            }
        });
}

void KinshipIndex::LoadRegister(db::Connection& connection) {
    Prepare(connection);
    RecordCursor<UnitSexAndTag> units = UnitReads(connection).SexesAndTags();
    while (std::optional<UnitSexAndTag> unit = units.Next())
        if (XmlAncPerson* entry = Add(unit->UnitId, unit->Sex))
            entry->m_strTag = std::move(unit->Tag);
    family::MarriageRoles roles;
    LoadSpouses(connection, &roles, true);
    RelationReads relations(connection);
    RecordCursor<ParentLink> byParent = relations.ParentLinksByParent();
    while (const std::optional<ParentLink> link = byParent.Next()) {
        XmlAncPerson* group = Find(link->ParentId);
        if (group && Find(link->ChildId) && !family::IsPersonTag(group->m_strTag))
            group->m_children.push_back(link->ChildId);
    }
    // Read child by child, so every parent's children come in unit-id order, adoptive ones too.
    RecordCursor<ParentLink> byChild = relations.ParentLinksByChild();
    while (const std::optional<ParentLink> link = byChild.Next()) {
        XmlAncPerson* parent = Find(link->ParentId);
        if (parent && Find(link->ChildId) && family::IsPersonTag(parent->m_strTag))
            parent->m_children.push_back(link->ChildId);
    }
    // The father and mother by birth, as every other reader has them; the register names every parent, the
    // adoptive ones too, as a list does (family::ReadListedParents).
    family::ForEachOwnParents(
        relations.OwnParentRows(),
        [this](int unitId) -> const wxString* {
            const XmlAncPerson* entry = Find(unitId);
            return entry && family::IsPersonTag(entry->m_strTag) ? &entry->m_strSex : nullptr;
        },
        roles,
        [this](int childId, const family::FatherAndMother& parents) {
            if (XmlAncPerson* child = Find(childId)) {
                child->m_nFatherId = parents.father;
                child->m_nMotherId = parents.mother;
            }
        });
}
