#pragma once
// The child frame of a tree document: it holds the window's zoom, the printer zoom and the page lock, and
// handles the zoom commands. GTK's MDI is tabbed, so the frame is a tab of the main window: it has one pane
// (no splitter) and cannot take a stored place, although the stored place is still read and written.
#include <optional>
#include <wx/docmdi.h>

#include "tree/PelloraniaDoc.h"

// Zoom steps in percent, 10 .. 300: 10 at a time up to 100, 20 at a time above. Locked, zooming changes the
// printer zoom and the window zoom follows it, so the window shows what a printed page holds. False when the
// zoom is at its end and nothing changed.
bool ZoomOutStep(int& zoom, int& printerZoom, bool locked);
bool ZoomInStep(int& zoom, int& printerZoom, bool locked);
// Toggles the page lock; locking takes the window zoom as the printer zoom.
void TogglePageLock(int& locked, int zoom, int& printerZoom);

// The stored place of a tree window ("sizes": familyx.. or graphicx..) when it fits inside the main window's
// stored size; a tree window other than the family window is moved by the cascade offset, which every tree
// window of the run shares. Without a fitting place: none, and the cascade stays as it is.
std::optional<wxRect> StoredTreePlace(const wxRect& stored, wxSize main, bool familyWindow, int& cascade);

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame();

    // Takes the document's zoom values (those of the file it read) and reads the stored place. The tabbed
    // MDI places every tab itself, so the place is only logged.
    void TakeDocumentValues(CPelloraniaDoc* doc, bool familyWindow);

    // The document's printable page scaled by the printer zoom: the page cells the view and the grid use.
    wxSize GetPrinterPageSize() const;
    // The document's margins scaled by the window zoom.
    CPelloraniaDoc::Margins GetZoomedMargins() const;
    // "Zoom %d %% Printer %d %%" in the status text pane.
    void UpdateStatusText();
    // Redraws the pane; with one pane, the tree window.
    void InvalidatePanes();

    void OnZoomOut();
    void OnZoomIn();
    void OnLockPage();

    int m_nZoom = 100;         // percent, 10..300
    int m_nPrinterZoom = 100;  // percent
    int m_bLockPage = 0;

private:
    CPelloraniaDoc* GetTreeDocument() const;
    void AfterZoom();

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CChildFrame);
};
