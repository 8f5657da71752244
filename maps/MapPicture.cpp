#include "maps/MapPicture.h"

#include <utility>

#include "platform/canvas/Picture.h"
#include "tree/MapEntry.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZPicture.h"

CZZPicture* InsertMapPicture(CPelloraniaDoc& doc, int x, int y, const wxString& path,
                             std::unique_ptr<pf::Picture> decoded,
                             const std::vector<const CMapPlaceEntry*>& entries) {
    auto picture = std::make_unique<CZZPicture>(&doc, x, y, path, std::move(decoded));
    if (!picture->HasPicture())
        return nullptr;
    for (const CMapPlaceEntry* entry : entries)
        picture->m_mapItems.push_back(std::make_unique<CMapPlaceEntry>(*entry));
    CZZPicture* item = picture.release();
    doc.m_units.push_back(item);
    doc.Modify(true);
    // Drawing at once through a window's device context outside a paint is unreliable on GTK: every view
    // redraws the picture's place instead.
    doc.UpdateAllViews(nullptr, item);
    return item;
}
