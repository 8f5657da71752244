#pragma once
// A context menu whose items take their texts from the string table and may carry pictures. The caller
// makes the menu, adds items and shows it with PopupMenu on the window that receives the commands.
#include <vector>
#include <wx/bitmap.h>
#include <wx/menu.h>

class CPopupMenu : public wxMenu {
public:
    CPopupMenu() = default;

    // Appends the item `commandId` with the menu text of its command string; a non-zero bitmapId gives it
    // that bitmap resource as its picture. Any number of items may carry pictures.
    void AppendItem(unsigned commandId, unsigned bitmapId = 0);

    // The menu text of a command string "text\ntooltip": the part before the first newline, when that
    // newline is not the first character (otherwise the whole string).
    static wxString MenuTextOf(const wxString& commandString);

    std::vector<wxBitmap> m_bitmaps;  // the pictures in use, in the order they were added
    int m_nLastBitmap = -1;           // index of the last one in m_bitmaps
};
