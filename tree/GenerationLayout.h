#pragma once
// Placing what a growth put at one anchor point: parents above a person, children below and spouses beside
// (LayoutTree, with the column count CountLeaves). The layout measures the boxes on the canvas it is given
// (the view's, or any other for a test) and needs no window. It treats an item whose selection marker is set
// as placed and marks each item it places, so an item reached along two paths is placed once.
//
// The positions are the generation rule's, column widths taken from the boxes of one row; where boxes of
// different widths would then overlap (a wide subtree spilling into its neighbour, a wide spouse), the
// subtrees the layout placed are moved apart afterwards, rigidly, by as little as keeps them a gap apart: the
// two parents' subtrees symmetrically about their child, children and spouses to the right.
//
// A database may record a person as his own ancestor, and cousins who marry make one ancestor reachable
// along many paths. Every walk here therefore stops at a unit on its own path, and a layout keeps what it has
// learnt of a unit (its counts, the generations above it already walked) for its own duration, so a tree
// with pedigree collapse is walked in time linear in its boxes, not in its paths.
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "platform/canvas/Canvas.h"

class CZZUnit;

// Ancestor numbers double with each generation, and a tree may be grown 99 generations high.
using AncestorNumber = unsigned __int128;

// The number in decimal.
wxString FormatAncestorNumber(AncestorNumber number);
// The label of a placed parent: numbering 0 Stradonitz ("%d" of the number), 1 Hager ("%d/%d" of the
// generation and the number); any other numbering writes none (an empty text).
wxString AncestorLabel(int numbering, int generation, AncestorNumber number);
// The sex a line's type is chosen by: a person box's Sex, else the unit's kind letter.
wxString SexOfUnit(const CZZUnit* unit);

class CGenerationLayout {
public:
    // The items are measured on the canvas; numbering as AncestorLabel takes it.
    CGenerationLayout(pf::Canvas& canvas, int numbering);

    // Ancestors: places the parents of the item above it, each parent's column as wide as its leaves need,
    // and numbers them; the result is one more than the last recursive call's. Descendants (person boxes
    // only): children in a row below, spouses to the right; the result is the greatest x used.
    int LayoutTree(bool ancestors, bool move, CZZUnit* item, AncestorNumber number, int generation,
                   int remaining);
    // Ancestors: mode 0 the leaf columns above the item (at least 1), 1 the depth, 2 the persons; any other
    // mode 0. Descendants: the greatest of the children's summed counts, the children and the marriages.
    int CountLeaves(bool ancestors, CZZUnit* item, int mode);

private:
    // The extent of a placed subtree per generation (relative to the layout's start), y up.
    struct Row {
        int left, right, bottom, top;
    };
    using Contour = std::map<int, Row>;

    pf::Rect Bounds(CZZUnit* unit);
    int Layout(bool ancestors, bool move, CZZUnit* item, AncestorNumber number, int generation,
               int remaining);
    int LayoutAncestors(bool move, CZZUnit* item, AncestorNumber number, int generation, int remaining);
    int LayoutDescendants(bool move, CZZUnit* item, int generation, int remaining);
    // Places the unit for the parent of the layout's walk, a generation up or down (step 1) or beside it
    // (step 0); the placed units form a tree.
    void Place(CZZUnit* parent, CZZUnit* unit, int x, int y, int step);
    // Moves the subtrees apart where they overlap (shifts kept per unit, applied by ApplyShifts); the
    // subtree's contour with its shifts.
    Contour Separate(CZZUnit* unit, bool ancestors, int generation);
    void ApplyShifts(CZZUnit* unit, int shift);

    pf::Canvas& m_canvas;
    int m_nNumbering;
    // Counts known for this layout, by unit, direction and mode.
    std::map<std::tuple<const CZZUnit*, bool, int>, int> m_leaves;
    // The units on the path of the walk under way.
    std::unordered_set<const CZZUnit*> m_path;
    // The greatest remaining count an ancestor walk has gone up from a unit with: walking it again with no
    // more generations to go cannot change a placement or a label.
    std::unordered_map<const CZZUnit*, int> m_walkedAbove;
    // What each unit placed, in the order placed, and the shift its subtree gets.
    std::unordered_map<const CZZUnit*, std::vector<std::pair<CZZUnit*, int>>> m_placedBy;
    std::unordered_map<const CZZUnit*, int> m_shift;
    int m_nDepth = 0;
};
