#pragma once
// The clipboard as the tree's copy uses it: open, empty, one bitmap, close. The program uses the system
// clipboard; a test installs one that refuses.
#include <memory>
#include <wx/bitmap.h>

class BitmapClipboard {
public:
    virtual ~BitmapClipboard() = default;
    virtual bool Open() = 0;
    virtual bool Empty() = 0;
    virtual bool SetBitmap(const wxBitmap& bitmap) = 0;
    virtual void Close() = 0;
};

// The installed clipboard; the system's until another is installed.
BitmapClipboard& TheBitmapClipboard();
// Installs a clipboard and gives back the previous one; null brings back the system's.
std::unique_ptr<BitmapClipboard> InstallBitmapClipboard(std::unique_ptr<BitmapClipboard> clipboard);

// Puts the bitmap on the clipboard as its only content. Says which step failed ("Cannot open the
// Clipboard", "Cannot empty the Clipboard", "Unable to set Clipboard data") and never leaves it open.
bool PutBitmapOnClipboard(const wxBitmap& bitmap);
