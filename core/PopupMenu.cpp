#include "core/PopupMenu.h"

#include "platform/StringTable.h"
#include "resources/Bitmaps.h"

wxString CPopupMenu::MenuTextOf(const wxString& commandString) {
    const int newline = commandString.Find('\n');
    return newline > 0 ? commandString.Left(newline) : commandString;
}

void CPopupMenu::AppendItem(unsigned commandId, unsigned bitmapId) {
    auto* item =
        new wxMenuItem(this, static_cast<int>(commandId), MenuTextOf(pf::LoadResourceString(commandId)));
    if (bitmapId != 0) {
        // The menu item keeps its own reference to the picture; the list keeps them for callers that ask
        // which pictures a menu shows. It grows as needed, so no item count can run past it.
        wxBitmap picture = LoadBitmapResource(bitmapId);
        if (picture.IsOk()) {
            m_bitmaps.push_back(picture);
            m_nLastBitmap = static_cast<int>(m_bitmaps.size()) - 1;
            // GTK takes the picture only when the item is made, so it is set before the item is appended.
            item->SetBitmap(picture);
        }
    }
    Append(item);
}
