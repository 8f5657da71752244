/*
 * Arranges a person tree around one starting unit, with parents above it, or children below and
 * spouses beside it. LayoutTree works in two passes. First Layout walks the relations recursively,
 * sets positions from the column counts of CountLeaves and records in m_placedBy which unit placed
 * which. Then Separate measures those subtrees and notes in m_shift how far each must move, and
 * ApplyShifts moves the boxes. The walks share m_path, which stops them at a unit already on the
 * way down to where they stand. A unit's selection marker doubles as the sign that it has its
 * place, so markers left set before a layout keep those units where they are.
 */
#include "tree/GenerationLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

// Between boxes side by side and between rows of a person tree, whatever the dialogs' spacing.
const int kColumnGap = 50;
const int kRowGap = 100;

int Width(const pf::Rect& r) {
    return r.right - r.left;
}

// Positive when the top edge has the greater y, which is how the rows are stacked: parents at a
// greater y, children at a smaller one.
int Height(const pf::Rect& r) {
    return r.top - r.bottom;
}

bool IsPlaced(const CZZUnit* unit) {
    return unit->GetSelection() != nullptr;
}

// Marks the unit as on the walk's path for the scope.
class OnPath {
public:
    OnPath(std::unordered_set<const CZZUnit*>& path, const CZZUnit* unit) : m_path(path), m_unit(unit) {
        m_path.insert(unit);
    }
    // Runs on early returns too, so the path cannot keep a unit the walk has left. Two guards for
    // one unit must not nest, as the inner one would take it off too soon; the walks therefore
    // test m_path before making a guard.
    ~OnPath() { m_path.erase(m_unit); }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;

private:
    std::unordered_set<const CZZUnit*>& m_path;
    const CZZUnit* m_unit;
};

}  // namespace

wxString FormatAncestorNumber(AncestorNumber number) {
    if (number == 0)
        return "0";
    // The greatest 128-bit value has 39 decimal digits, so 48 places are enough. The digits come
    // out lowest first and are appended in reverse below.
    char digits[48];
    int n = 0;
    while (number > 0) {
        digits[n++] = static_cast<char>('0' + static_cast<int>(number % 10));
        number /= 10;
    }
    wxString text;
    while (n > 0)
        text += digits[--n];
    return text;
}

// Generation 2 and number 3 give "3" with numbering 0 and "2/3" with numbering 1.
wxString AncestorLabel(int numbering, int generation, AncestorNumber number) {
    switch (numbering) {
        case 0:
            return FormatAncestorNumber(number);
        case 1:
            return wxString::Format("%d/", generation) + FormatAncestorNumber(number);
        default:
            return wxString();
    }
}

// A line down from the unit to a child of its. Either kind: a man draws only father lines and a woman only
// mother lines, but a person of unknown sex is the father of one child and the mother of another as the
// parent rule gives it.
bool IsChildLine(const CZZRelation* line, const CZZUnit* unit) {
    // The test for a second unit lets callers use m_pUnitB of a child line without checking it
    // again.
    return (line->m_nType == CZZRelation::FATHER || line->m_nType == CZZRelation::MOTHER) &&
           line->m_pUnitA == unit && line->m_pUnitB;
}

CGenerationLayout::CGenerationLayout(pf::Canvas& canvas, int numbering)
    : m_canvas(canvas), m_nNumbering(numbering) {}

// A missing unit gives an empty rectangle, so a person with one known parent gets the column width
// from that parent alone.
pf::Rect CGenerationLayout::Bounds(CZZUnit* unit) {
    return unit ? unit->GetBoundsDC(m_canvas, 0) : pf::Rect{};
}

// The entry in m_placedBy is what Separate and ApplyShifts later follow. A unit that already had
// its place before the layout has no entry there, so it is neither measured nor moved.
void CGenerationLayout::Place(CZZUnit* parent, CZZUnit* unit, int x, int y, int step) {
    unit->SetPosition(x, y);
    unit->SetSelection(CZZItem::Selected());
    m_placedBy[parent].emplace_back(unit, step);
}

// ---------------------------------------------------------------------------------------------------------
// Counting

int CGenerationLayout::CountLeaves(bool ancestors, CZZUnit* item, int mode) {
    // The path is tested before the cache, and the 0 for a unit met again is not stored, so it
    // cannot become that unit's known count.
    if (!item || m_path.count(item))
        return 0;
    const auto key = std::make_tuple(static_cast<const CZZUnit*>(item), ancestors, mode);
    if (const auto known = m_leaves.find(key); known != m_leaves.end())
        return known->second;
    OnPath onPath(m_path, item);
    int result = 0;
    if (ancestors) {
        CZZUnit* father = item->GetParentUnit(CZZRelation::FATHER);
        CZZUnit* mother = item->GetParentUnit(CZZRelation::MOTHER);
        const int f = father ? CountLeaves(true, father, mode) : 0;
        const int m = mother ? CountLeaves(true, mother, mode) : 0;
        switch (mode) {
            case 0:
                // Someone without recorded parents still needs one column. A father with two such
                // parents and a mother with none recorded give 2 + 1 = 3 columns.
                result = std::max(1, f + m);
                break;
            case 1:
                result = std::max(f, m) + 1;
                break;
            case 2:
                result = f + m + 1;
                break;
            default:
                break;
        }
    } else {
        int sum = 0, children = 0, marriages = 0;
        for (CZZRelation* line : item->m_relations) {
            if (IsChildLine(line, item) && line->m_pUnitB->IsPerson() == 1) {
                ++children;
                sum += CountLeaves(false, line->m_pUnitB, mode);
            } else if (line->m_nType == CZZRelation::MARRIAGE) {
                ++marriages;
            }
        }
        // A childless, unmarried person counts 0, so the sum alone would miss such children: three
        // of them give a sum of 0 but a count of 3. The mode has no influence in this direction.
        result = std::max({sum, children, marriages});
    }
    m_leaves.emplace(key, result);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Person trees

int CGenerationLayout::LayoutTree(bool ancestors, bool move, CZZUnit* item, AncestorNumber number,
                                  int generation, int remaining) {
    if (m_nDepth > 0)
        return Layout(ancestors, move, item, number, generation, remaining);
    // Only the placements and shifts start afresh. The counts and the heights already walked stay
    // as long as the object does, so the relations must not change between two calls on one
    // object.
    m_placedBy.clear();
    m_shift.clear();
    ++m_nDepth;
    const int result = Layout(ancestors, move, item, number, generation, remaining);
    --m_nDepth;
    // The result was taken before this step, so it does not include the shifts. A walk that only
    // labels, with ancestors and move false, has placed nothing and ends here.
    if (item && !m_placedBy.empty()) {
        Separate(item, ancestors, 0);
        ApplyShifts(item, 0);
    }
    return result;
}

int CGenerationLayout::Layout(bool ancestors, bool move, CZZUnit* item, AncestorNumber number, int generation,
                              int remaining) {
    // Only exactly 0 ends the walk by count; a negative remaining goes on until the relations give
    // out. Descendants are followed from person boxes only, though a child of another kind is
    // still placed by its parent's call.
    if (!item || remaining == 0 || (!ancestors && item->IsPerson() != 1))
        return 0;
    return ancestors ? LayoutAncestors(move, item, number, generation, remaining)
                     : LayoutDescendants(move, item, generation, remaining);
}

int CGenerationLayout::LayoutAncestors(bool move, CZZUnit* item, AncestorNumber number, int generation,
                                       int remaining) {
    if (m_path.count(item))
        return 0;
    // A unit first reached with 2 generations to go is walked again when reached with 5, but not
    // with 2 or 1.
    if (const auto walked = m_walkedAbove.find(item);
        walked != m_walkedAbove.end() && walked->second >= remaining)
        return 0;
    m_walkedAbove[item] = remaining;
    CZZUnit* father = item->GetParentUnit(CZZRelation::FATHER);
    CZZUnit* mother = item->GetParentUnit(CZZRelation::MOTHER);
    // Counted before the item joins the path. A count is 0 for a missing parent and for one
    // already on the path, and neither gets a column.
    const int fc = father ? CountLeaves(true, father, 0) : 0;
    const int mc = mother ? CountLeaves(true, mother, 0) : 0;
    if (fc == 0 && mc == 0)
        return 0;
    const pf::Rect fb = Bounds(father), mb = Bounds(mother);
    const int w = std::max(Width(fb), Width(mb));
    const int h = std::abs(Height(fb)) >= std::abs(Height(mb)) ? Height(fb) : Height(mb);
    const wxPoint at = item->GetPosition();
    // With fc 2, mc 1 and w 100, t is 3 * 100 + 2 * 50 = 400. The father's share s is 250 and puts
    // him at at.x - 75, the mother's is 100 and puts her at at.x + 150. With a single parent s
    // equals t, and the parent stands straight above.
    const int t = (fc + mc) * w + (fc + mc - 1) * kColumnGap;
    OnPath onPath(m_path, item);
    int result = 0;
    const auto parent = [&](CZZUnit* unit, int columns, bool isFather) {
        const int s = columns * w + (columns - 1) * kColumnGap;
        const int x = isFather ? at.x - t / 2 + s / 2 : at.x + t / 2 - s / 2;
        // Catches a unit recorded as its own parent, which had a count because the item was not
        // yet on the path then.
        if (m_path.count(unit))
            return;
        if (move && !IsPlaced(unit))
            Place(item, unit, x, at.y + h + kRowGap, 1);
        // From number 1, numbering 0 gives the parents 2 and 3. Numbering 1 gives them 1 and 2,
        // and the mother's parents 3 and 4; its numbers restart in each generation, which is why
        // its label carries the generation too.
        const AncestorNumber own = m_nNumbering == 1 ? (isFather ? 2 * number - 1 : 2 * number)
                                                     : (isFather ? 2 * number : 2 * number + 1);
        // A label already there is kept, whether it came from earlier or from another path to the
        // same ancestor.
        if (unit->m_strLabel.empty())
            unit->m_strLabel = AncestorLabel(m_nNumbering, generation, own);
        // The deeper call reads the unit's position as its own starting point, so the unit must be
        // placed before this.
        result = Layout(true, move, unit, own, generation + 1, remaining - 1) + 1;
    };
    if (fc > 0)
        parent(father, fc, true);
    if (mc > 0)
        parent(mother, mc, false);
    return result;
}

int CGenerationLayout::LayoutDescendants(bool move, CZZUnit* item, int generation, int remaining) {
    const pf::Rect b = Bounds(item);
    const int w = Width(b), h = Height(b);
    const wxPoint at = item->GetPosition();
    const int childY = at.y - h - kRowGap;
    int spouseX = at.x + w + kColumnGap;
    int cursor = at.x, greatestChild = at.x, greatestSpouse = at.x;
    // Must come before the item joins the path, because CountLeaves answers 0 for a unit on it.
    if (CountLeaves(false, item, 0) == 0)
        return at.x;
    OnPath onPath(m_path, item);
    // The lines are copied: placing never adds or removes one, but the list must not be walked while a
    // deeper call walks it again.
    const std::vector<CZZRelation*> lines(item->m_relations.begin(), item->m_relations.end());
    for (CZZRelation* line : lines) {
        cursor = std::max(cursor, greatestChild);
        if (!IsChildLine(line, item))
            continue;
        CZZUnit* child = line->m_pUnitB;
        if (m_path.count(child))
            continue;
        // The first child stands at the item's own x. With w 100 and the item at 0, a first child
        // whose own two children stand at 0 and 150 returns 150, so the second child goes to 300.
        if (!IsPlaced(child)) {
            Place(item, child, cursor, childY, 1);
            greatestChild = std::max(greatestChild, cursor);
        }
        const int used = Layout(false, move, child, 0, generation + 1, remaining - 1);
        greatestChild = std::max(greatestChild, used);
        cursor = std::max(cursor, used);
        cursor += w + kColumnGap;
    }
    for (CZZRelation* line : lines) {
        if (line->m_nType != CZZRelation::MARRIAGE)
            continue;
        // The item may be at either end of a marriage line. Spouses come after the children, and
        // their own relations are not followed.
        CZZUnit* spouse = line->m_pUnitA == item ? line->m_pUnitB : line->m_pUnitA;
        if (!spouse || IsPlaced(spouse))
            continue;
        Place(item, spouse, spouseX, at.y, 0);
        greatestSpouse = std::max(greatestSpouse, spouseX);
        spouseX += w + kColumnGap;
    }
    return std::max(greatestChild, greatestSpouse);
}

// ---------------------------------------------------------------------------------------------------------
// Moving overlapping subtrees apart

namespace {

// Rounded up to the grid positions snap to.
int UpToGrid(int d) {
    // 1 becomes 10, and 20 stays 20. Meant for distances of 0 or more, which is what needed
    // returns.
    return (d + 9) / 10 * 10;
}

}  // namespace

// Works from the deepest units up, so each subtree is already free of overlaps inside when it is
// compared with its neighbours. No box moves yet: bounds and positions are read as first placed,
// and the shifts exist only in m_shift and in the contours.
CGenerationLayout::Contour CGenerationLayout::Separate(CZZUnit* unit, bool ancestors, int generation) {
    Contour own;
    const pf::Rect b = Bounds(unit);
    own[generation] = Row{b.left, b.right, std::min(b.bottom, b.top), std::max(b.bottom, b.top)};
    const auto placed = m_placedBy.find(unit);
    if (placed == m_placedBy.end())
        return own;
    // How far b must move right to stand a gap clear of a, row by row; the neighbouring generation counts
    // where a tall box reaches into it.
    const auto needed = [](const Contour& a, const Contour& b) {
        int d = 0;
        for (const auto& [g, right] : b)
            for (int near = g - 1; near <= g + 1; ++near) {
                const auto left = a.find(near);
                if (left == a.end())
                    continue;
                // Rows of one generation always count, whatever their heights. With a left row
                // ending at 300 and a right one starting at 320, the distance is 300 + 50 - 320 =
                // 30.
                const bool meet =
                    near == g || (left->second.bottom < right.top && right.bottom < left->second.top);
                if (meet)
                    d = std::max(d, left->second.right + kColumnGap - right.left);
            }
        return d;
    };
    const auto shifted = [](Contour c, int dx) {
        for (auto& [g, row] : c) {
            row.left += dx;
            row.right += dx;
        }
        return c;
    };
    const auto merge = [](Contour& into, const Contour& c) {
        for (const auto& [g, row] : c) {
            auto [at, added] = into.emplace(g, row);
            if (!added) {
                at->second.left = std::min(at->second.left, row.left);
                at->second.right = std::max(at->second.right, row.right);
                at->second.bottom = std::min(at->second.bottom, row.bottom);
                at->second.top = std::max(at->second.top, row.top);
            }
        }
    };
    // Parents stand a generation up; a person's children a generation down and his spouses beside him.
    std::vector<std::pair<CZZUnit*, Contour>> subtrees;
    for (const auto& [placedUnit, step] : placed->second)
        subtrees.emplace_back(placedUnit, Separate(placedUnit, ancestors, generation + step));
    Contour all = own;
    if (ancestors) {
        // The father's subtree left of the mother's, moved apart symmetrically about the child.
        if (subtrees.size() == 2) {
            // Sides go by position, not by the order placed.
            const bool fatherFirst = subtrees[0].first->GetPosition().x <= subtrees[1].first->GetPosition().x;
            auto& left = subtrees[fatherFirst ? 0 : 1];
            auto& right = subtrees[fatherFirst ? 1 : 0];
            const int d = UpToGrid(needed(left.second, right.second));
            if (d > 0) {
                // Both parts stay multiples of 10 and add up to d: 30 is split into 10 to the left
                // and 20 to the right, 40 into 20 and 20.
                const int toLeft = d / 20 * 10;
                m_shift[left.first] -= toLeft;
                m_shift[right.first] += d - toLeft;
                left.second = shifted(left.second, -toLeft);
                right.second = shifted(right.second, d - toLeft);
            }
        }
        for (const auto& [placedUnit, contour] : subtrees)
            merge(all, contour);
        return all;
    }
    // Children and spouses in the order placed, each clear of what stands left of it.
    for (auto& [placedUnit, contour] : subtrees) {
        // The unit's own box is already in all, so a wide box pushes its first spouse away as
        // well.
        const int d = UpToGrid(needed(all, contour));
        if (d > 0) {
            m_shift[placedUnit] += d;
            contour = shifted(contour, d);
        }
        merge(all, contour);
    }
    return all;
}

// A shift is stored relative to the unit that placed the box, so shifts add up on the way out: a
// child moved by 30 whose own child has 20 moves that one by 50. The starting unit stays put.
void CGenerationLayout::ApplyShifts(CZZUnit* unit, int shift) {
    const auto placed = m_placedBy.find(unit);
    if (placed == m_placedBy.end())
        return;
    for (const auto& [placedUnit, step] : placed->second) {
        const auto own = m_shift.find(placedUnit);
        const int total = shift + (own == m_shift.end() ? 0 : own->second);
        if (total != 0) {
            const wxPoint p = placedUnit->GetPosition();
            placedUnit->SetPosition(p.x + total, p.y);
        }
        ApplyShifts(placedUnit, total);
    }
}
