// The tree document's own edits: units removed into an undo record, and the last undo record undone.
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "tree/PelloraniaDoc.h"
#include "tree/UndoItem.h"
#include "tree/ZZDummy.h"
#include "tree/ZZItem.h"
#include "tree/ZZRelation.h"

void CPelloraniaDoc::RemoveUnits(CZZUnit* also) {
    auto* record = new CUndoItem(CUndoItem::REMOVED);
    m_pCurrentUndo = record;
    std::vector<CZZUnit*> leaving;
    std::unordered_set<CZZUnit*> leavingSet;
    for (CZZUnit* unit : m_units)
        if (unit == also || unit->GetSelection()) {
            leaving.push_back(unit);
            leavingSet.insert(unit);
        }
    // The document's lists are passed once at the end, not once a unit or line: a selection can hold
    // thousands.
    std::unordered_set<CZZRelation*> lines;
    for (CZZUnit* unit : leaving) {
        record->AddItem(unit);
        // Its place, with its lines, is erased while they are still linked.
        RedrawItem(unit);
        const std::list<CZZRelation*> own = unit->m_relations;
        for (CZZRelation* line : own) {
            line->UnlinkRelation(false);
            lines.insert(line);
            record->AddItem(line);
        }
    }
    m_units.remove_if([&leavingSet](CZZUnit* unit) { return leavingSet.contains(unit); });
    m_relations.remove_if([&lines](CZZRelation* line) { return lines.contains(line); });
    for (CZZUnit* unit : leaving)
        UnitLeaving(unit);
    m_pCurrentUndo = nullptr;
    if (!record->IsEmpty())
        Modify(true);
    AddUndo(record);
}

void CPelloraniaDoc::UndoLast() {
    if (m_undoList.empty())
        return;
    std::unique_ptr<CUndoItem> record(m_undoList.back());
    m_undoList.pop_back();
    // The document's units by identity, once: a record of a large growth names thousands of them.
    std::map<UnitIdentity, std::vector<CZZUnit*>> byIdentity;
    for (CZZUnit* unit : m_units)
        byIdentity[IdentityOf(*unit)].push_back(unit);
    const auto sameUnits = [&byIdentity](const CZZUnit* copy) {
        const auto found = byIdentity.find(IdentityOf(*copy));
        return found == byIdentity.end() ? std::vector<CZZUnit*>() : found->second;
    };
    switch (record->m_nKind) {
        case CUndoItem::MOVED:
            for (CZZItem* item : record->m_items) {
                auto* copy = dynamic_cast<CZZUnit*>(item);
                if (!copy)
                    continue;
                for (CZZUnit* unit : sameUnits(copy)) {
                    RedrawItem(unit);
                    unit->SetPositionPt(copy->GetPosition());
                    RedrawItem(unit);
                }
            }
            break;
        case CUndoItem::REMOVED: {
            for (CZZItem* item : record->m_replacements) {
                RedrawItem(item);
                if (auto* line = dynamic_cast<CZZRelation*>(item))
                    line->UnlinkRelation();
                delete item;
            }
            record->m_replacements.clear();
            std::vector<CZZRelation*> lines;
            for (CZZItem* item : record->m_items) {
                if (auto* unit = dynamic_cast<CZZUnit*>(item)) {
                    m_units.push_back(unit);
                    RedrawItem(unit);
                } else if (auto* line = dynamic_cast<CZZRelation*>(item)) {
                    lines.push_back(line);
                }
            }
            // The ends are looked up through an index of the units back in the list, not by a walk over it
            // for every line.
            BuildUnitIndex();
            for (CZZRelation* line : lines) {
                line->RelinkRelation();
                m_relations.push_back(line);
                RedrawItem(line);
            }
            DropUnitIndex();
            // Everything is the document's again.
            record->m_items.clear();
            break;
        }
        case CUndoItem::ADDED: {
            // The recorded lines are sorted out before anything is deleted: a line that goes with its unit
            // below must not be looked at again.
            std::vector<CZZUnit*> copies;
            std::vector<CZZRelation*> recordedLines;
            for (CZZItem* item : record->m_items) {
                if (auto* copy = dynamic_cast<CZZUnit*>(item))
                    copies.push_back(copy);
                else if (auto* line = dynamic_cast<CZZRelation*>(item))
                    recordedLines.push_back(line);
            }
            // The lines are the document's and are deleted here; the record keeps its placeholders only.
            record->m_items.assign(copies.begin(), copies.end());
            std::vector<CZZUnit*> leaving;
            std::unordered_set<CZZUnit*> taken;
            for (CZZUnit* copy : copies) {
                const auto found = byIdentity.find(IdentityOf(*copy));
                if (found == byIdentity.end())
                    continue;
                for (CZZUnit* unit : found->second)
                    if (taken.insert(unit).second)
                        leaving.push_back(unit);
            }
            // The lines that go: those of the leaving units, the recorded ones, and every line between the
            // same two units as a recorded one. All are known before any is deleted, and the document's list
            // of lines is passed once, not once a line: a large growth adds thousands.
            std::unordered_set<CZZRelation*> doomed;
            std::vector<CZZRelation*> order;
            const auto doom = [&doomed, &order](CZZRelation* line) {
                if (doomed.insert(line).second)
                    order.push_back(line);
            };
            for (CZZUnit* unit : leaving)
                for (CZZRelation* line : unit->m_relations)
                    doom(line);
            std::set<std::pair<int, int>> recordedEnds;
            for (CZZRelation* line : recordedLines) {
                doom(line);
                recordedEnds.insert({line->m_nIdA, line->m_nIdB});
            }
            if (!recordedEnds.empty())
                for (CZZUnit* unit : m_units)
                    for (CZZRelation* line : unit->m_relations)
                        if (recordedEnds.contains({line->m_nIdA, line->m_nIdB}))
                            doom(line);
            for (CZZUnit* unit : leaving)
                RedrawItem(unit);
            m_relations.remove_if([&doomed](CZZRelation* line) { return doomed.contains(line); });
            for (CZZRelation* line : order) {
                line->UnlinkRelation(false);
                delete line;
            }
            m_units.remove_if([&taken](CZZUnit* unit) { return taken.contains(unit); });
            for (CZZUnit* unit : leaving) {
                UnitLeaving(unit);
                delete unit;
            }
            break;
        }
        default:
            break;
    }
    Modify(true);
    UpdateAllViews();
}
