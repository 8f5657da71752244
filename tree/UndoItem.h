#pragma once
// One undo record of a tree: what an edit added, moved or removed. A move or an addition keeps a placeholder
// (CZZDummy) of each unit, so the unit is found again by its kind and id; a removal keeps the units and lines
// themselves, which have left the document and belong to the record until an undo puts them back.
#include <list>
#include <set>

class CZZItem;

class CUndoItem {
public:
    enum Kind { ADDED = 0, MOVED = 1, REMOVED = 2 };

    explicit CUndoItem(int kind) : m_nKind(kind) {}
    // Deletes what the record owns: every placeholder, and for a removal every item still held.
    ~CUndoItem();
    CUndoItem(const CUndoItem&) = delete;
    CUndoItem& operator=(const CUndoItem&) = delete;

    // Additions and moves record a unit as a placeholder at its present position and any other item (a
    // relation line) as itself, which stays the document's; a removal records the item itself, which the
    // record then owns. A negative kind records nothing.
    void AddItem(CZZItem* item);
    bool IsEmpty() const { return m_items.empty() && m_replacements.empty(); }
    // Whether the record owns what it holds, the placeholders aside.
    bool OwnsItems() const { return m_nKind == REMOVED; }

    std::list<CZZItem*> m_items;
    // Of a removal: the lines the same edit put in their place. They stay the document's; undoing the
    // record deletes them before the removed lines come back, so the lines before the edit return exactly.
    std::list<CZZItem*> m_replacements;
    int m_nKind;

private:
    // The placeholders the record made: a recorded line may be gone by the time the record is deleted, so
    // what is the record's is known without looking at the items.
    std::set<const CZZItem*> m_placeholders;
};
