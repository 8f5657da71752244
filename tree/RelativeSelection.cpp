/*
 * Selects a unit and its ancestors, descendants or spouses by following relation lines
 * recursively; one set of unit and mode pairs, shared by the whole walk, ends cycles.
 */
#include "tree/RelativeSelection.h"

#include <set>
#include <vector>

#include "tree/PelloraniaDoc.h"
#include "tree/ZZRelation.h"

namespace {

void SelectWalk(CPelloraniaDoc& doc, CZZUnit* item, int mode,
                std::set<std::pair<const CZZUnit*, int>>& walked) {
    // The mode is part of the key because mode 3 walks a child first as 3, then as 4; keyed by
    // unit alone, the second walk would stop here.
    if (!walked.insert({item, mode}).second)
        return;
    item->SetSelection(CZZItem::Selected());
    doc.RedrawItem(item);
    const std::vector<CZZRelation*> lines(item->m_relations.begin(), item->m_relations.end());
    for (CZZRelation* line : lines) {
        CZZUnit* relative = nullptr;
        // On a parent line m_pUnitA is the parent and m_pUnitB the child.
        const bool parentLine = line->m_nType == CZZRelation::FATHER || line->m_nType == CZZRelation::MOTHER;
        if (mode == 0 && parentLine && line->m_pUnitB == item)
            relative = line->m_pUnitA;
        else if (mode == 3 && parentLine && line->m_pUnitA == item)
            relative = line->m_pUnitB;
        else if (mode == 4 && line->m_nType == CZZRelation::MARRIAGE)
            relative = line->m_pUnitA == item ? line->m_pUnitB : line->m_pUnitA;
        if (!relative)
            continue;
        relative->SetSelection(CZZItem::Selected());
        doc.RedrawItem(relative);
        // Mode 4 goes one step only: a spouse's other spouses are not followed.
        if (mode != 4)
            SelectWalk(doc, relative, mode, walked);
        if (mode == 3)
            SelectWalk(doc, relative, 4, walked);
    }
}

}  // namespace

void SelectRelatives(CPelloraniaDoc& doc, CZZUnit* item, int mode) {
    if (!item)
        return;
    std::set<std::pair<const CZZUnit*, int>> walked;
    SelectWalk(doc, item, mode, walked);
}
