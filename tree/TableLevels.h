#pragma once
// Laying out the descendant family tables below a start table: the tables reached from it by father and
// mother lines, level by level, each level lowered by spacing × max(tables − 1, 4) / 2 plus the tallest
// table of the level above; centred under the start table unless from the left. Each table's level becomes
// its generation (m_nGeneration), which "Flytta generationen till samma nivå" aligns by. A table reached
// along two lines is placed once. The tables are measured on the canvas given; no window is needed.
#include <unordered_set>
#include <vector>

#include "platform/canvas/Canvas.h"

class CPelloraniaDoc;
class CZZTable;
class CZZUnit;

class CTableLevels {
public:
    // spacing is the gap between the tables.
    CTableLevels(pf::Canvas& canvas, int spacing);

    void Layout(CZZTable* table, int generations, bool fromLeft);

private:
    void Collect(CZZTable* table, int level, int generations);
    pf::Rect Bounds(CZZUnit* unit);

    pf::Canvas& m_canvas;
    int m_nSpacing;
    std::vector<CZZTable*> m_levelHeads;
    std::vector<CZZTable*> m_levelTails;
    std::unordered_set<const CZZTable*> m_collected;
};

// "Flytta generationen till samma nivå": every table of the start table's generation moved to its height and
// selected, every other unit unselected; the moves are one undo record.
void AlignTableGeneration(CPelloraniaDoc& doc, CZZTable* start);
