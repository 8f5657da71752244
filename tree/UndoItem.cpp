/*
 * Fills a tree's undo records and frees what they own. AddItem must see a unit before a move
 * changes it, since the placeholder made there keeps the position that UndoLast later gives back.
 */
#include "tree/UndoItem.h"

#include "tree/ZZDummy.h"
#include "tree/ZZItem.h"

CUndoItem::~CUndoItem() {
    for (CZZItem* item : m_items)
        if (OwnsItems() || m_placeholders.count(item))
            delete item;
}

void CUndoItem::AddItem(CZZItem* item) {
    switch (m_nKind) {
        case ADDED:
        case MOVED:
            if (auto* unit = dynamic_cast<CZZUnit*>(item)) {
                auto* placeholder = new CZZDummy(unit);
                m_placeholders.insert(placeholder);
                m_items.push_back(placeholder);
            } else {
                m_items.push_back(item);
            }
            break;
        case REMOVED:
            m_items.push_back(item);
            break;
        default:
            break;
    }
}
