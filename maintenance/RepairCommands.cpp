#include "maintenance/RepairCommands.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "family/NoticeReads.h"
#include "family/ParentGraph.h"
#include "family/PersonSets.h"
#include "family/RelationReads.h"
#include "family/SourceNotes.h"
#include "family/UnitGroups.h"
#include "family/UnitReads.h"
#include "family/UnitWrites.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/text/CaseFold.h"

namespace {

constexpr unsigned IDS_TOO_MANY_PARENTS = 33003;     // "De %d personerna i vyn har för många föräldrar"
constexpr unsigned IDS_LOOPS_FOUND = 33004;          // "Pesoner i vyn har förfäder som barn"
constexpr unsigned IDS_NO_FAULTS = 33005;            // "Inga fel hittades"
constexpr unsigned IDS_NAMES_TRIMMED = 33007;        // Namn på personer i vyn har "trimmats"
constexpr unsigned IDS_SOURCES_TRIMMED = 33008;      // "Referenser trimmats %d st och förenats %d st"
constexpr unsigned IDS_MEMBERSHIPS_REMOVED = 33768;  // memberships of views naming no unit

// Only so many characters of the command word are compared.
constexpr size_t kWordLength = 9;

bool FitsUnitId(long long id) {
    return id >= 1 && id <= INT_MAX;
}

wxString Trimmed(wxString text) {
    return text.Trim(true).Trim(false);
}

// Thrown by the walk when the person has asked it to stop; the command's transaction then undoes all.
struct Stopped {};

// How often the walk looks for a stop: often enough that the answer comes well within a second.
constexpr int kStopLookEvery = 4096;

// The own-parent graph of findloops by dense index: each unit's father and mother (-1 where none), its
// strongly connected component (the units of one loop share one; a unit outside any loop has one of its
// own) and that component's generation: 0 at the top, one below the lowest of its parents' components.
//
// A walk from child c, whose first parent (the father, else the mother) is F and other parent M, visits
// every ancestor of c once and records each unit it visits that has F as a parent, but for c's own first
// link. So it records exactly the children of F that are ancestors of c: those in F's component (F reaches
// them, and c reaches F) and those outside it that M reaches. The graph gives both without walking: the
// first from the component alone, the second from a search up from M that never goes above the generation
// of F's highest child outside F's component, since a unit's ancestors all stand higher than it: only a unit
// at or below that generation can be, or reach, such a child. (Bounded by F's own generation instead, a
// long maternal line whose fathers have no parents was searched to its top from every child.)
class OwnParentGraph {
public:
    explicit OwnParentGraph(const std::vector<std::pair<int, std::pair<int, int>>>& parents) {
        m_ids.reserve(parents.size() * 2);
        for (const auto& [child, its] : parents) {
            const int at = Index(child);
            const int father = its.first != 0 ? Index(its.first) : -1;
            const int mother = its.second != 0 ? Index(its.second) : -1;
            m_up[at] = {father, mother};
        }
        FindComponents();
        m_inComponent.resize(m_ids.size());
        m_highestChildOutside.assign(m_ids.size(), kNoChild);
        for (int unit = 0; unit < Size(); ++unit) {
            for (int parent : m_up[unit]) {
                if (parent < 0)
                    continue;
                if (m_component[parent] == m_component[unit])
                    m_inComponent[parent].push_back(unit);
                else
                    m_highestChildOutside[parent] =
                        std::min(m_highestChildOutside[parent], m_generation[m_component[unit]]);
            }
        }
        m_seen.assign(m_ids.size(), 0);
    }

    int Size() const { return static_cast<int>(m_ids.size()); }
    int IndexOf(int unitId) const { return m_index.at(unitId); }
    int UnitId(int index) const { return m_ids[index]; }

    // The children of `first` that are ancestors of a unit whose parents are `first` and `other` (-1 none),
    // as unit ids, ascending.
    std::vector<int> ChildrenMetAgain(int first, int other, const std::function<void()>& look) {
        std::vector<int> found;
        for (int child : m_inComponent[first])
            found.push_back(m_ids[child]);
        // Generation 0 is the top: the highest child outside the component has the lowest number.
        const int floor = m_highestChildOutside[first] - 1;
        if (other >= 0 && m_highestChildOutside[first] != kNoChild &&
            m_generation[m_component[other]] > floor) {
            ++m_search;
            std::vector<int> stack{other};
            m_seen[other] = m_search;
            int steps = 0;
            while (!stack.empty()) {
                const int unit = stack.back();
                stack.pop_back();
                if (++steps % kStopLookEvery == 0)
                    look();
                for (int parent : m_up[unit]) {
                    if (parent == first && m_component[unit] != m_component[first])
                        found.push_back(m_ids[unit]);
                    if (parent < 0 || m_seen[parent] == m_search ||
                        m_generation[m_component[parent]] <= floor)
                        continue;
                    m_seen[parent] = m_search;
                    stack.push_back(parent);
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    int Index(int unitId) {
        const auto [it, added] = m_index.emplace(unitId, static_cast<int>(m_ids.size()));
        if (added) {
            m_ids.push_back(unitId);
            m_up.push_back({-1, -1});
        }
        return it->second;
    }

    // Tarjan's algorithm with a stack of its own. Components are numbered as they are completed, and a
    // component is completed only after every one it reaches: so a unit's parents' components all have
    // numbers no higher than its own, and the generations follow in one pass in that order.
    void FindComponents() {
        const int n = Size();
        std::vector<int> order(n, -1), low(n, 0);
        std::vector<bool> onStack(n, false);
        std::vector<int> members;
        struct Frame {
            int unit;
            int next;  // the parent slot to look at next
        };
        std::vector<Frame> frames;
        m_component.assign(n, -1);
        int counter = 0;
        for (int root = 0; root < n; ++root) {
            if (order[root] >= 0)
                continue;
            frames.push_back({root, 0});
            order[root] = low[root] = counter++;
            members.push_back(root);
            onStack[root] = true;
            while (!frames.empty()) {
                Frame& frame = frames.back();
                const int unit = frame.unit;
                if (frame.next < 2) {
                    const int parent = m_up[unit][frame.next++];
                    if (parent < 0)
                        continue;
                    if (order[parent] < 0) {
                        order[parent] = low[parent] = counter++;
                        members.push_back(parent);
                        onStack[parent] = true;
                        frames.push_back({parent, 0});
                    } else if (onStack[parent]) {
                        low[unit] = std::min(low[unit], order[parent]);
                    }
                    continue;
                }
                frames.pop_back();
                if (!frames.empty())
                    low[frames.back().unit] = std::min(low[frames.back().unit], low[unit]);
                if (low[unit] != order[unit])
                    continue;
                const int component = static_cast<int>(m_generation.size());
                int generation = 0;
                size_t first = members.size();
                while (members[first - 1] != unit)
                    --first;
                --first;
                for (size_t i = first; i < members.size(); ++i) {
                    m_component[members[i]] = component;
                    onStack[members[i]] = false;
                }
                for (size_t i = first; i < members.size(); ++i)
                    for (int parent : m_up[members[i]])
                        if (parent >= 0 && m_component[parent] != component)
                            generation = std::max(generation, m_generation[m_component[parent]] + 1);
                m_generation.push_back(generation);
                members.resize(first);
            }
        }
    }

    std::unordered_map<int, int> m_index;
    std::vector<int> m_ids;
    std::vector<std::array<int, 2>> m_up;
    std::vector<int> m_component;
    std::vector<int> m_generation;  // by component
    std::vector<std::vector<int>> m_inComponent;
    // By unit: the generation of its highest child outside its component; kNoChild when it has none.
    static constexpr int kNoChild = INT_MAX;
    std::vector<int> m_highestChildOutside;
    std::vector<int> m_seen;
    int m_search = 0;
};

}  // namespace

bool RepairCommands::IsCommand(const wxString& text) {
    const wxString word = text.Left(kWordLength).Lower();
    return word == "findloops" || word == "trimnames" || word == "fixgroups" || word == "trimsourc";
}

bool RepairCommands::FillsView(const wxString& text) {
    const wxString word = text.Left(kWordLength).Lower();
    return word == "findloops" || word == "trimnames";
}

bool RepairCommands::Run(const wxString& text, wxString& result) {
    const wxString word = text.Left(kWordLength).Lower();
    m_foundIds.clear();
    if (!IsCommand(word))
        return false;
    db::Transaction transaction(m_connection);
    // Without a view (a command that adds nobody to one) there is none to empty.
    if (m_bEmptyViewFirst && m_nViewId != 0)
        PersonSets(m_connection).Empty(m_nViewId);
    if (word == "findloops") {
        try {
            if (!FindLoops(result))
                return false;  // the transaction rolls back the emptied view
        } catch (const Stopped&) {
            m_foundIds.clear();
            result = wxString::FromUTF8("findloops avbröts. Ingenting har ändrats.");
            return true;  // the transaction rolls back the emptied view
        }
    } else if (word == "trimnames") {
        result = TrimNames();
    } else if (word == "fixgroups") {
        result = FixGroups();
        result += wxString::Format(pf::LoadResourceString(IDS_MEMBERSHIPS_REMOVED),
                                   static_cast<int>(PersonSets(m_connection).RemoveMissingMembers()));
    } else {
        result = TrimSources();
    }
    AddFoundToView();
    transaction.Commit();
    return true;
}

void RepairCommands::AddFoundToView() {
    PersonSets sets(m_connection);
    for (int unitId : m_foundIds)
        sets.AddMember(m_nViewId, unitId);
}

bool RepairCommands::FindLoops(wxString& result) {
    // Clamped to int: a child beyond int is passed over anyway.
    const int highest = UnitReads(m_connection).LargestUnitId();
    if (highest < 1)
        return false;
    // Each child's father and mother by the parent rule of the whole program: a farm or croft the child is
    // a member of is no parent, and a parent of no recorded sex takes the side its marriages or the other
    // parents leave it. A child whose own parents give one side twice has too many parents; those are
    // listed in the order their second parent of a side was stored.
    std::unordered_map<int, std::pair<int, int>> parents;  // the father, the mother
    std::vector<std::pair<long long, int>> tooMany;        // the second parent's relation id, the child
    const std::vector<OwnPersonParentRow> rows = RelationReads(m_connection).OwnPersonParentRows();
    family::MarriageRoles roles(m_connection);
    std::vector<family::ParentCandidate> candidates;
    std::vector<long long> relationIds;
    std::vector<family::ParentSide> sides;
    for (size_t begin = 0, end = 0; begin < rows.size(); begin = end) {
        const long long childId = rows[begin].child;
        for (end = begin; end < rows.size() && rows[end].child == childId; ++end) {
        }
        if (!FitsUnitId(childId) || childId > highest)
            continue;
        candidates.clear();
        relationIds.clear();
        for (size_t i = begin; i < end; ++i) {
            if (!FitsUnitId(rows[i].parent))
                continue;
            candidates.push_back({static_cast<int>(rows[i].parent), &rows[i].sex});
            relationIds.push_back(rows[i].relationId);
        }
        if (candidates.empty())
            continue;
        sides.assign(candidates.size(), family::ParentSide::Open);
        family::SidesOf(candidates, roles, sides);
        const int child = static_cast<int>(childId);
        long long second = -1;
        for (const family::ParentSide side : {family::ParentSide::Father, family::ParentSide::Mother}) {
            std::vector<long long> ids;
            for (size_t i = 0; i < candidates.size(); ++i)
                if (sides[i] == side)
                    ids.push_back(relationIds[i]);
            if (ids.size() < 2)
                continue;
            std::nth_element(ids.begin(), ids.begin() + 1, ids.end());
            second = second < 0 ? ids[1] : std::min(second, ids[1]);
        }
        if (second >= 0) {
            tooMany.emplace_back(second, child);
            continue;
        }
        for (size_t i = 0; i < candidates.size(); ++i)
            (sides[i] == family::ParentSide::Father ? parents[child].first : parents[child].second) =
                candidates[i].unitId;
    }
    std::sort(tooMany.begin(), tooMany.end());
    for (const auto& [relationId, child] : tooMany)
        m_foundIds.push_back(child);
    if (!m_foundIds.empty()) {
        result = wxString::Format(pf::LoadResourceString(IDS_TOO_MANY_PARENTS),
                                  static_cast<int>(m_foundIds.size()));
        return true;
    }

    const auto look = [this] {
        if (m_stopRequested && m_stopRequested())
            throw Stopped();
    };
    look();
    std::vector<std::pair<int, std::pair<int, int>>> links(parents.begin(), parents.end());
    // The walks go in the order of the children's ids; the findings of each walk in the order of theirs.
    std::sort(links.begin(), links.end());
    OwnParentGraph graph(links);
    // Brothers and sisters have the same findings: a couple is searched for once. Every child of a parent in
    // a loop meets the loop again, and the loop's own persons meet each other: a person found goes into the
    // set once, where first found.
    std::map<std::pair<int, int>, std::vector<int>> byCouple;
    std::unordered_set<int> found;
    int walks = 0;
    for (const auto& [child, its] : links) {
        if (++walks % kStopLookEvery == 0)
            look();
        const int first = graph.IndexOf(its.first != 0 ? its.first : its.second);
        const int other = its.first != 0 && its.second != 0 ? graph.IndexOf(its.second) : -1;
        auto known = byCouple.find({first, other});
        if (known == byCouple.end())
            known = byCouple.emplace(std::make_pair(first, other), graph.ChildrenMetAgain(first, other, look))
                        .first;
        for (int id : known->second)
            if (found.insert(id).second)
                m_foundIds.push_back(id);
    }
    look();
    result = pf::LoadResourceString(m_foundIds.empty() ? IDS_NO_FAULTS : IDS_LOOPS_FOUND);
    return true;
}

wxString RepairCommands::TrimNames() {
    UnitWrites writes(m_connection);
    // The rows whose name parts change when trimmed, each written back by `write`.
    const auto trimPass = [&](const std::vector<NamePartsRow>& rows, auto write) {
        for (const NamePartsRow& row : rows) {
            const NameParts trimmed{Trimmed(row.Name.Prefix), Trimmed(row.Name.GivenName),
                                    Trimmed(row.Name.Surname), Trimmed(row.Name.Postfix)};
            if (trimmed == row.Name)
                continue;
            if (FitsUnitId(row.UnitId))
                m_foundIds.push_back(static_cast<int>(row.UnitId));
            (writes.*write)(row.Key, row.Name, trimmed);
        }
    };
    trimPass(NoticeReads(m_connection).NamePartsById(), &UnitWrites::UpdateNoticeName);
    trimPass(UnitReads(m_connection).NamePartsById(), &UnitWrites::UpdateUnitName);
    return pf::LoadResourceString(m_foundIds.empty() ? IDS_NO_FAULTS : IDS_NAMES_TRIMMED);
}

wxString RepairCommands::FixGroups() {
    UnitGroups groups(m_connection);
    wxString text = wxString::Format("%d groups deleted ", static_cast<int>(groups.DeleteUnused()));
    text = wxString::Format("%s and deleted %d groupids from units \r\n", text,
                            static_cast<int>(groups.ClearMissingGroupIds()));
    return wxString::Format("%s updated %d sourceid's from 0 to null \r\n", text,
                            static_cast<int>(UnitWrites(m_connection).ClearZeroSourceIds()));
}

wxString RepairCommands::TrimSources() {
    SourceNotes sources(m_connection);
    struct Note {
        long long sourceId;
        std::u32string folded;
    };
    long long removed = 0;
    std::vector<Note> notes;
    // A null note reads as empty.
    for (const SourceNotes::NoteById& source : sources.NoteValuesById()) {
        const wxString trimmed = Trimmed(source.note);
        if (trimmed.empty()) {
            removed += sources.Remove(source.sourceId);
            continue;
        }
        Note note{source.sourceId, {}};
        pf::text::FoldText(trimmed, note.folded);
        notes.push_back(std::move(note));
    }
    // Equal notes must stand together, as under the case-blind order the sources were once read in; of each
    // run the first source stays.
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.sourceId < b.sourceId;
    });
    long long merged = 0;
    const Note* kept = nullptr;
    for (const Note& note : notes) {
        if (kept && kept->folded == note.folded)
            merged += sources.Merge(kept->sourceId, note.sourceId);
        else
            kept = &note;
    }
    if (removed == 0 && merged == 0)
        return pf::LoadResourceString(IDS_NO_FAULTS);
    return wxString::Format(pf::LoadResourceString(IDS_SOURCES_TRIMMED), static_cast<int>(removed),
                            static_cast<int>(merged));
}
