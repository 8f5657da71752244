#include "tree/TreeKinship.h"

#include <algorithm>
#include <climits>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/DataPerson.h"
#include "core/Utilities.h"
#include "family/ParentGraph.h"
#include "family/PersonLoads.h"
#include "platform/db/DbError.h"
#include "tree/PelloraniaDoc.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

// Between the columns and the rows of the boxes a kinship places, whatever their size.
const int kColumnGap = 50;
const int kRowGap = 100;

bool AnySelected(const CPelloraniaDoc& doc) {
    return std::any_of(doc.m_units.begin(), doc.m_units.end(),
                       [](const CZZUnit* unit) { return unit->GetSelection() != nullptr; });
}

// The persons from an ancestor down to where a walk started, following the children it was reached through.
// A loop among them (a database in which someone is his own ancestor) cannot hold it longer than the walk
// reached units.
std::vector<int> Chain(int from, const ParentGraph::Reached& reached) {
    std::vector<int> ids;
    for (int id = from; id > 0 && ids.size() <= reached.size();) {
        ids.push_back(id);
        const auto next = reached.find(id);
        if (next == reached.end())
            break;
        id = next->second;
    }
    return ids;
}

bool Reaches(const ParentGraph::Reached& reached, int id) {
    const auto found = reached.find(id);
    return found != reached.end() && found->second != 0;
}

// Moves the boxes together, a step at a time to the right, until none of them comes nearer to another unit
// of the tree than half a column gap: the places the rule gives take no account of what the tree already
// holds there. Moving them as one keeps a line of descent in its column.
void MoveClear(const std::vector<CZZPerson*>& boxes, const std::list<CZZUnit*>& units, int step,
               pf::Canvas& canvas) {
    if (boxes.empty())
        return;
    std::vector<pf::Rect> taken;
    int farthest = INT_MIN;
    for (CZZUnit* unit : units) {
        if (std::find(boxes.begin(), boxes.end(), unit) != boxes.end())
            continue;
        const pf::Rect r = unit->GetBoundsDC(canvas, 0).YUp();
        if (r.IsNull())
            continue;
        taken.push_back(r);
        farthest = std::max(farthest, r.right);
    }
    std::vector<pf::Rect> own;
    int left = INT_MAX;
    for (CZZPerson* box : boxes) {
        own.push_back(box->GetBoundsDC(canvas, 0).YUp().Inflated(kColumnGap / 2));
        left = std::min(left, own.back().left);
    }
    const auto clearAt = [&](long long shift) {
        for (const pf::Rect& r : own)
            for (const pf::Rect& t : taken)
                if (r.Offset(static_cast<int>(shift), 0).Overlaps(t))
                    return false;
        return true;
    };
    step = std::max(step, kColumnGap);
    long long shift = 0;
    // Past the rightmost unit every place is free.
    while (!clearAt(shift) && left + shift <= farthest)
        shift += step;
    if (shift == 0)
        return;
    for (CZZPerson* box : boxes)
        box->SetPositionPt(box->GetPosition() + wxPoint(static_cast<int>(shift), 0));
}

}  // namespace

CTreeKinship::CTreeKinship(CPelloraniaDoc& doc, db::Connection& connection)
    : m_doc(doc), m_connection(connection) {}

// ---------------------------------------------------------------------------------------------------------
// Visa släktskap

int CTreeKinship::ShowKinship(CZZPerson* first, const CDataPerson& second, pf::Canvas& canvas) {
    const int firstId = first->UnitId, secondId = second.UnitId;
    if (firstId < 0 || secondId < 0)
        return 0;
    ParentGraph graph(m_connection);
    ParentGraph::Reached fromFirst, fromSecond;
    try {
        // A box of a tree read from a file, or of a person deleted since, may name a unit the database has
        // not.
        if (!graph.Find(firstId) || !graph.Find(secondId))
            return 0;
        fromFirst = graph.WalkAncestors(firstId);
        // From the second person a unit already reached from the first is a common ancestor: not above it.
        fromSecond = graph.WalkAncestors(secondId, &fromFirst);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }
    std::vector<int> common;
    for (const auto& [id, child] : fromSecond)
        if (child != 0 && Reaches(fromFirst, id))
            common.push_back(id);
    std::sort(common.begin(), common.end());

    const pf::Rect bounds = first->GetBoundsDC(canvas, 0).YUp();
    const int w = bounds.right - bounds.left, h = bounds.top - bounds.bottom;
    const wxPoint origin = first->GetPosition();
    auto record = std::make_unique<CUndoItem>(CUndoItem::ADDED);
    int made = 0;
    // The person's box: the tree's own, or a new one at (x, y) recorded for undo.
    const auto boxAt = [&](int id, int x, int y, bool* created) -> CZZPerson* {
        *created = false;
        if (auto* box = dynamic_cast<CZZPerson*>(m_doc.FindUnit(id, 1)))
            return box;
        CDataPerson person;
        LoadPerson(&m_connection, id, person, true);
        CZZPerson* box = m_doc.AddPersonBox(person, x, y);
        record->AddItem(box);
        *created = true;
        ++made;
        return box;
    };
    // The line a parent's box draws down to its child's: the side the parent rule gives it there.
    const auto linkDown = [this, &graph](CZZPerson* parent, CZZPerson* child) {
        if (!parent)
            return;
        const bool mother = graph.SideToward(child->UnitId, parent->UnitId) == family::ParentSide::Mother;
        m_doc.AddRelation(parent, child, mother ? CZZRelation::MOTHER : CZZRelation::FATHER);
    };
    const int step = w + kColumnGap;
    int column = -1;
    wxPoint base = origin;
    std::vector<CZZPerson*> fresh;  // the boxes a line of descent made
    for (int ancestor : common) {
        ++column;
        CZZPerson* ancestorBox = nullptr;
        const std::vector<int> down1 = Chain(ancestor, fromFirst);
        int rows = static_cast<int>(down1.size());
        CZZPerson* previous = nullptr;
        fresh.clear();
        for (int id : down1) {
            --rows;
            const int x = origin.x + column * step;
            const int y = rows == 0 ? origin.y : origin.y + rows * (h + kRowGap);
            bool created = false;
            CZZPerson* box = boxAt(id, x, y, &created);
            if (created) {
                fresh.push_back(box);
                if (!ancestorBox)
                    ancestorBox = box;
            }
            linkDown(previous, box);
            previous = box;
        }
        MoveClear(fresh, m_doc.m_units, step, canvas);
        if (ancestorBox)
            base = ancestorBox->GetPosition();
        ++column;
        previous = nullptr;
        fresh.clear();
        int r = 0;
        for (int id : Chain(ancestor, fromSecond)) {
            bool created = false;
            CZZPerson* box = boxAt(id, base.x + column * step, base.y - r * (h + kRowGap), &created);
            if (created)
                fresh.push_back(box);
            ++r;
            linkDown(previous, box);
            previous = box;
        }
        MoveClear(fresh, m_doc.m_units, step, canvas);
    }
    if (common.empty() && !m_doc.FindUnit(secondId, 1)) {
        CZZPerson* box = m_doc.AddPersonBox(second, origin.x + step, origin.y);
        record->AddItem(box);
        ++made;
        MoveClear({box}, m_doc.m_units, step, canvas);
    }
    if (!record->IsEmpty())
        m_doc.Modify(true);
    m_doc.AddUndo(record.release());
    m_doc.UpdateAllViews();
    return made;
}

// ---------------------------------------------------------------------------------------------------------
// Lägg till släktskap

int CTreeKinship::AddKinshipLines() {
    const bool all = !AnySelected(m_doc);
    // Every entry is read before a line is taken: a database error leaves the lines as they were.
    ParentGraph graph(m_connection);
    std::vector<std::pair<CZZPerson*, const XmlAncPerson*>> boxes;
    try {
        for (CZZUnit* unit : m_doc.m_units)
            if (auto* box = dynamic_cast<CZZPerson*>(unit); box && (all || box->GetSelection()))
                if (const XmlAncPerson* entry = graph.Find(box->UnitId))
                    boxes.emplace_back(box, entry);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }
    // The lines removed and those put in their place are one undo step, which gives back exactly the lines
    // there were.
    std::unique_ptr<CUndoItem> record = m_doc.TakeRelationLines(all);

    // Every pair of boxes is asked in list order, the first box's father before its mother before its
    // spouses; the boxes a box can pair with are looked up by unit id rather than by walking all of them.
    std::unordered_map<int, std::vector<int>> byUnit;  // positions in boxes
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        byUnit[boxes[i].first->UnitId].push_back(i);
    std::vector<int> partners;
    const auto take = [&byUnit, &partners](int unitId) {
        if (const auto found = byUnit.find(unitId); found != byUnit.end())
            partners.insert(partners.end(), found->second.begin(), found->second.end());
    };
    int added = 0;
    for (const auto& [p1, own] : boxes) {
        partners.clear();
        take(own->m_nFatherId);
        take(own->m_nMotherId);
        for (int spouse : own->m_spouses)
            take(spouse);
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        for (int i : partners) {
            CZZPerson* p2 = boxes[i].first;
            CZZRelation* line = nullptr;
            if (own->m_nFatherId == p2->UnitId)
                line = m_doc.AddRelation(p2, p1, CZZRelation::FATHER);
            else if (own->m_nMotherId == p2->UnitId)
                line = m_doc.AddRelation(p2, p1, CZZRelation::MOTHER);
            // Each spouse names the other: the second of the two finds the line there.
            else if (std::find(own->m_spouses.begin(), own->m_spouses.end(), p2->UnitId) !=
                         own->m_spouses.end() &&
                     !m_doc.FindRelation(p1, p2, CZZRelation::MARRIAGE))
                line = m_doc.AddRelation(p1, p2, CZZRelation::MARRIAGE);
            if (line) {
                record->m_replacements.push_back(line);
                ++added;
            }
        }
    }
    if (!record->IsEmpty())
        m_doc.Modify(true);
    m_doc.AddUndo(record.release());
    m_doc.UpdateAllViews();
    return added;
}
