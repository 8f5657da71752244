/*
 * Lays out the family tables under a start table in rows, and can bring one generation of them to
 * the same height. Layout has Collect walk the parent lines depth first, which chains the tables
 * of each level through m_pNextInLevel and keeps the first and last of each chain. Layout then
 * goes down the rows from the second chain on, placing each by the heights measured in the row
 * above. AlignTableGeneration works from the m_nGeneration values stored in the tables, which
 * Collect writes.
 */
#include "tree/TableLevels.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "tree/PelloraniaDoc.h"
#include "tree/UndoItem.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

int Width(const pf::Rect& r) {
    return r.right - r.left;
}

int Height(const pf::Rect& r) {
    return r.top - r.bottom;
}

}  // namespace

CTableLevels::CTableLevels(pf::Canvas& canvas, int spacing) : m_canvas(canvas), m_nSpacing(spacing) {}

pf::Rect CTableLevels::Bounds(CZZUnit* unit) {
    return unit->GetBoundsDC(m_canvas, 0);
}

void CTableLevels::Layout(CZZTable* table, int generations, bool fromLeft) {
    m_levelHeads.clear();
    m_levelTails.clear();
    m_collected.clear();
    if (!table)
        return;
    table->m_pNextInLevel = nullptr;
    table->m_nGeneration = 0;
    Collect(table, 0, generations);
    const wxPoint start = table->GetPosition();
    const int halfStart = Width(Bounds(table)) / 2;
    int y = start.y;
    for (size_t i = 1; i < m_levelHeads.size(); ++i) {
        int tallest = 0;
        for (CZZUnit* t = m_levelHeads[i - 1]; t; t = t->m_pNextInLevel)
            tallest = std::max(tallest, std::abs(Height(Bounds(t))));
        int count = 0;
        for (CZZUnit* t = m_levelHeads[i]; t; t = t->m_pNextInLevel)
            ++count;
        // A row of up to five tables drops by the same amount: with spacing 50 that is 100 plus
        // the tallest table above, while seven tables give n = 6 and 150.
        const int n = std::max(count - 1, 4);
        y -= m_nSpacing * n / 2 + tallest;
        int x = start.x;
        int rowWidth = 0;
        for (CZZUnit* t = m_levelHeads[i]; t; t = t->m_pNextInLevel) {
            t->SetPosition(x, y);
            const int width = std::abs(Width(Bounds(t)));
            rowWidth += width + (t == m_levelHeads[i] ? 0 : m_nSpacing);
            x += width + m_nSpacing;
        }
        if (!fromLeft) {
            // With a start table 200 wide and a row of two tables 150 wide and 50 apart, rowWidth
            // is 350 and the shift 100 - 175 = -75, so the two middles meet.
            const int shift = halfStart - rowWidth / 2;
            for (CZZUnit* t = m_levelHeads[i]; t; t = t->m_pNextInLevel) {
                const wxPoint p = t->GetPosition();
                t->SetPosition(p.x + shift, p.y);
            }
        }
    }
}

void CTableLevels::Collect(CZZTable* table, int level, int generations) {
    table->m_nGeneration = level;
    // A table met again stops here; going on would cut the chain it already stands in, and lines
    // that form a loop would recurse without end.
    if (!m_collected.insert(table).second)
        return;
    table->m_pNextInLevel = nullptr;
    if (static_cast<size_t>(level) < m_levelHeads.size()) {
        m_levelTails[level]->m_pNextInLevel = table;
        m_levelTails[level] = table;
    } else {
        // A level is opened only right below the deepest one, so the lists grow one level at a time.
        m_levelHeads.push_back(table);
        m_levelTails.push_back(table);
    }
    const std::vector<CZZRelation*> lines(table->m_relations.begin(), table->m_relations.end());
    for (CZZRelation* line : lines)
        if ((line->m_nType == CZZRelation::FATHER || line->m_nType == CZZRelation::MOTHER) &&
            line->m_pUnitA == table)
            if (auto* child = dynamic_cast<CZZTable*>(line->m_pUnitB))
                Collect(child, level + 1, generations - 1);
}

void AlignTableGeneration(CPelloraniaDoc& doc, CZZTable* start) {
    doc.SelectAll(false);
    if (!start)
        return;
    const wxPoint anchor = start->GetPosition();
    const int generation = start->m_nGeneration;
    auto record = std::make_unique<CUndoItem>(CUndoItem::MOVED);
    for (CZZUnit* unit : doc.m_units) {
        auto* table = dynamic_cast<CZZTable*>(unit);
        if (!table || table->m_nGeneration != generation)
            continue;
        table->SetSelection(CZZItem::Selected());
        if (table == start)
            continue;
        record->AddItem(table);
        table->SetPosition(table->GetPosition().x, anchor.y);
    }
    // Without another table in the generation there is nothing to undo, and the unique_ptr frees
    // the record.
    if (record->IsEmpty())
        return;
    doc.Modify(true);
    doc.m_undoList.push_back(record.release());
    doc.UpdateAllViews();
}
