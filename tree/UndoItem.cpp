#include "tree/UndoItem.h"

#include "tree/ZZDummy.h"
#include "tree/ZZItem.h"

CUndoItem::~CUndoItem() {
    for (CZZItem* item : m_items)
        if (OwnsItems() || dynamic_cast<CZZDummy*>(item))
            delete item;
}

void CUndoItem::AddItem(CZZItem* item) {
    switch (m_nKind) {
        case ADDED:
        case MOVED:
            if (auto* unit = dynamic_cast<CZZUnit*>(item))
                m_items.push_back(new CZZDummy(unit));
            else
                m_items.push_back(item);
            break;
        case REMOVED:
            m_items.push_back(item);
            break;
        default:
            break;
    }
}
