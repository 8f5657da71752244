#include "maintenance/RepairCommands.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string>
#include <unordered_map>

#include "family/PersonSets.h"
#include "family/RepairQueries.h"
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

// The parents of the units that have any: father and mother, 0 where none.
class Ancestry {
public:
    struct Parents {
        int father = 0;
        int mother = 0;
    };

    void SetParents(int child, const Parents& parents) { m_parents[child] = parents; }
    Parents Of(int unit) const {
        const auto found = m_parents.find(unit);
        return found == m_parents.end() ? Parents{} : found->second;
    }

    // Gives every unit whose ancestry holds no loop its depth: one more than its deepest parent's.
    // The units left without one have a loop among their ancestors.
    void MeasureDepths() {
        std::unordered_map<int, int> pending;
        std::unordered_map<int, std::vector<int>> children;
        for (const auto& [child, parents] : m_parents) {
            for (int parent : {parents.father, parents.mother}) {
                if (parent == 0)
                    continue;
                ++pending[child];
                children[parent].push_back(child);
            }
        }
        std::unordered_map<int, int> deepest;  // so far, while parents remain to be measured
        std::deque<int> ready;
        for (const auto& [parent, kids] : children)
            if (!pending.count(parent)) {
                m_depth[parent] = 0;
                ready.push_back(parent);
            }
        while (!ready.empty()) {
            const int unit = ready.front();
            ready.pop_front();
            const auto kids = children.find(unit);
            if (kids == children.end())
                continue;
            const int below = m_depth.at(unit) + 1;
            for (int child : kids->second) {
                int& depth = deepest[child];
                depth = std::max(depth, below);
                if (--pending[child] == 0) {
                    m_depth[child] = depth;
                    ready.push_back(child);
                }
            }
        }
    }
    bool HasLoopAbove(int unit) const { return !m_depth.count(unit); }

    // Whether `ancestor` stands in the ancestry of `unit`, both in a part without loops: a unit no deeper
    // than the ancestor cannot descend from it, so the search goes no further there.
    bool IsAncestor(int ancestor, int unit) {
        const int floor = m_depth.at(ancestor);
        ++m_search;
        std::vector<int> stack{unit};
        while (!stack.empty()) {
            const Parents parents = Of(stack.back());
            stack.pop_back();
            for (int parent : {parents.father, parents.mother}) {
                if (parent == ancestor)
                    return true;
                if (parent == 0 || m_depth.at(parent) <= floor)
                    continue;
                int& seen = m_seen[parent];
                if (seen != m_search) {
                    seen = m_search;
                    stack.push_back(parent);
                }
            }
        }
        return false;
    }

private:
    std::unordered_map<int, Parents> m_parents;
    std::unordered_map<int, int> m_depth;
    std::unordered_map<int, int> m_seen;
    int m_search = 0;
};

}  // namespace

bool RepairCommands::Run(const wxString& text, wxString& result) {
    const wxString word = text.Left(kWordLength).Lower();
    m_foundIds.clear();
    if (word != "findloops" && word != "trimnames" && word != "fixgroups" && word != "trimsourc")
        return false;
    db::Transaction transaction(m_connection);
    if (m_bEmptyViewFirst)
        PersonSets(m_connection).Empty(m_nViewId);
    if (word == "findloops") {
        if (!FindLoops(result))
            return false;  // the transaction rolls back the emptied view
    } else if (word == "trimnames") {
        result = TrimNames();
    } else if (word == "fixgroups") {
        result = FixGroups();
        result += wxString::Format(pf::LoadResourceString(IDS_MEMBERSHIPS_REMOVED),
                                   static_cast<int>(RepairQueries(m_connection).DeleteOrphanMemberships()));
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
    RepairQueries queries(m_connection);
    const long long highest = queries.MaxUnitId();
    if (highest < 1)
        return false;
    std::unordered_map<int, Ancestry::Parents> parents;
    for (const RepairQueries::ParentLink& link : queries.OwnParentLinks()) {
        if (!FitsUnitId(link.childId) || link.childId > highest || !FitsUnitId(link.parentId))
            continue;
        const int child = static_cast<int>(link.childId);
        int& slot = link.father ? parents[child].father : parents[child].mother;
        if (slot != 0)
            m_foundIds.push_back(child);
        else
            slot = static_cast<int>(link.parentId);
    }
    if (!m_foundIds.empty()) {
        result = wxString::Format(pf::LoadResourceString(IDS_TOO_MANY_PARENTS),
                                  static_cast<int>(m_foundIds.size()));
        return true;
    }

    Ancestry ancestry;
    std::vector<int> children;
    children.reserve(parents.size());
    for (const auto& [child, its] : parents) {
        children.push_back(child);
        ancestry.SetParents(child, its);
    }
    std::sort(children.begin(), children.end());
    ancestry.MeasureDepths();

    // A walk starts at a child with the mark above all given so far; the first parent visited gets it. A
    // unit is found when one of its parents carries that mark, i.e. is the first ancestor met again.
    std::unordered_map<int, long long> marks;
    long long lastMark = 0;
    struct Step {
        int unit;
        int nextParent;  // 0 the father, 1 the mother, 2 done
    };
    std::vector<Step> stack;
    for (int child : children) {
        const Ancestry::Parents its = ancestry.Of(child);
        const int first = its.father != 0 ? its.father : its.mother;
        const int other = its.father != 0 ? its.mother : 0;
        if (!ancestry.HasLoopAbove(child) && (other == 0 || !ancestry.IsAncestor(first, other)))
            continue;
        const long long walkMark = lastMark + 1;
        stack.assign(1, Step{child, 0});
        while (!stack.empty()) {
            Step& step = stack.back();
            if (step.nextParent == 2) {
                stack.pop_back();
                continue;
            }
            const int unit = step.unit;
            const Ancestry::Parents up = ancestry.Of(unit);
            const int parent = step.nextParent++ == 0 ? up.father : up.mother;
            if (parent == 0)
                continue;
            long long& mark = marks[parent];
            if (mark < walkMark) {
                mark = ++lastMark;
                stack.push_back(Step{parent, 0});
            } else if (mark == walkMark) {
                m_foundIds.push_back(unit);
            }
        }
    }
    result = pf::LoadResourceString(m_foundIds.empty() ? IDS_NO_FAULTS : IDS_LOOPS_FOUND);
    return true;
}

wxString RepairCommands::TrimNames() {
    RepairQueries queries(m_connection);
    const auto trimPass = [&](std::vector<RepairQueries::NameRow> rows, bool notices) {
        for (const RepairQueries::NameRow& row : rows) {
            RepairQueries::NameRow trimmed = row;
            trimmed.prefix = Trimmed(row.prefix);
            trimmed.givenName = Trimmed(row.givenName);
            trimmed.surname = Trimmed(row.surname);
            trimmed.postfix = Trimmed(row.postfix);
            if (trimmed.prefix == row.prefix && trimmed.givenName == row.givenName &&
                trimmed.surname == row.surname && trimmed.postfix == row.postfix)
                continue;
            if (FitsUnitId(row.unitId))
                m_foundIds.push_back(static_cast<int>(row.unitId));
            if (notices)
                queries.UpdateNoticeName(row, trimmed);
            else
                queries.UpdateUnitName(row, trimmed);
        }
    };
    trimPass(queries.NameNoticeNames(), true);
    trimPass(queries.UnitNames(), false);
    return pf::LoadResourceString(m_foundIds.empty() ? IDS_NO_FAULTS : IDS_NAMES_TRIMMED);
}

wxString RepairCommands::FixGroups() {
    RepairQueries queries(m_connection);
    wxString text = wxString::Format("%d groups deleted ", static_cast<int>(queries.DeleteUnusedGroups()));
    text = wxString::Format("%s and deleted %d groupids from units \r\n", text,
                            static_cast<int>(queries.ClearMissingGroupIds()));
    return wxString::Format("%s updated %d sourceid's from 0 to null \r\n", text,
                            static_cast<int>(queries.ClearZeroSourceIds()));
}

wxString RepairCommands::TrimSources() {
    RepairQueries queries(m_connection);
    struct Note {
        long long sourceId;
        std::u32string folded;
    };
    long long removed = 0;
    std::vector<Note> notes;
    for (const RepairQueries::SourceNote& source : queries.SourceNotes()) {
        const wxString trimmed = Trimmed(source.note);
        if (source.isNull || trimmed.empty()) {
            removed += queries.RemoveSource(source.sourceId);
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
            merged += queries.MergeSource(kept->sourceId, note.sourceId);
        else
            kept = &note;
    }
    if (removed == 0 && merged == 0)
        return pf::LoadResourceString(IDS_NO_FAULTS);
    return wxString::Format(pf::LoadResourceString(IDS_SOURCES_TRIMMED), static_cast<int>(removed),
                            static_cast<int>(merged));
}
