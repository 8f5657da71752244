/*
 * Puts a bitmap on the clipboard through a replaceable interface, with the system clipboard as the
 * default. PutBitmapOnClipboard opens, empties, fills and closes in that order, and each failure
 * after the opening closes the clipboard before returning false.
 */
#include "tree/TreeClipboard.h"

#include <wx/clipbrd.h>

#include "platform/ui/UserInterface.h"

namespace {

class SystemClipboard : public BitmapClipboard {
public:
    bool Open() override { return wxTheClipboard->Open(); }
    bool Empty() override {
        wxTheClipboard->Clear();
        return true;
    }
    bool SetBitmap(const wxBitmap& bitmap) override {
        // wxTheClipboard takes over the data object, so it is not deleted here.
        return wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    }
    void Close() override { wxTheClipboard->Close(); }
};

std::unique_ptr<BitmapClipboard>& Installed() {
    static std::unique_ptr<BitmapClipboard> clipboard;
    return clipboard;
}

}  // namespace

// The system clipboard is made on first use, and again after a null was installed.
BitmapClipboard& TheBitmapClipboard() {
    std::unique_ptr<BitmapClipboard>& clipboard = Installed();
    if (!clipboard)
        clipboard = std::make_unique<SystemClipboard>();
    return *clipboard;
}

std::unique_ptr<BitmapClipboard> InstallBitmapClipboard(std::unique_ptr<BitmapClipboard> clipboard) {
    // Null when no clipboard has been used or installed yet.
    std::unique_ptr<BitmapClipboard> previous = std::move(Installed());
    Installed() = std::move(clipboard);
    return previous;
}

bool PutBitmapOnClipboard(const wxBitmap& bitmap) {
    BitmapClipboard& clipboard = TheBitmapClipboard();
    if (!clipboard.Open()) {
        ui::Message("Cannot open the Clipboard");
        return false;
    }
    if (!clipboard.Empty()) {
        ui::Message("Cannot empty the Clipboard");
        clipboard.Close();
        return false;
    }
    if (!clipboard.SetBitmap(bitmap)) {
        ui::Message("Unable to set Clipboard data");
        clipboard.Close();
        return false;
    }
    clipboard.Close();
    return true;
}
