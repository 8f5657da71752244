#pragma once
// What a tree document tells its views through UpdateAllViews. The document knows no view class: each view
// decides what a change means for what it shows. No hint at all means the whole tree is drawn again.
#include <wx/object.h>

class CZZItem;
class CZZUnit;

// An item changed or moved: its area (a unit's with its lines) is drawn again.
class TreeItemChangedHint : public wxObject {
public:
    explicit TreeItemChangedHint(CZZItem* item) : m_pItem(item) {}
    CZZItem* m_pItem;
};

// The document's extent changed: the scroll ranges follow it.
class TreeExtentChangedHint : public wxObject {};

// A unit leaves the tree (it is deleted, or an undo record keeps it): nothing may point to it afterwards.
class TreeUnitLeavingHint : public wxObject {
public:
    explicit TreeUnitLeavingHint(CZZUnit* unit) : m_pUnit(unit) {}
    CZZUnit* m_pUnit;
};
