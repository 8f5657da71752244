#pragma once
// What a tree's items and its document ask of the window that shows the tree, so that neither knows the view
// or its frame: a canvas prepared as the window paints (for measuring outside a paint), whether an area is
// shown by the paint under way, the page cells the window prints in, the document it shows, the window's zoom
// values (which a tree file stores), and where it is scrolled to. The tree view is the one surface; where
// there is none (a test, a tool, a tree without a window) the items measure on a recording canvas and step by
// the document's page, and a file stores zoom 100.
#include <memory>
#include <wx/gdicmn.h>

#include "platform/canvas/Canvas.h"

class TreeItemHost;

class TreeSurface {
public:
    virtual std::unique_ptr<pf::Canvas> CreateClientCanvas() = 0;
    // True while a drag of the selection is under way; otherwise whether the rectangle meets the shown
    // area (both taken one unit wider on every side).
    virtual bool IsRectVisible(const pf::Rect& rect) const = 0;
    // The window's page cells; an empty size when it has none of its own (the document's page is used).
    virtual wxSize GetPageStep() const = 0;
    // The document shown, as its items see it.
    virtual TreeItemHost* GetItemHost() const = 0;

    // The zoom, the printer zoom (percent) and the page lock of the window.
    struct WindowValues {
        int zoom = 100;
        int printerZoom = 100;
        int lockPage = 0;
    };
    virtual WindowValues GetWindowValues() const = 0;
    virtual void SetWindowValues(const WindowValues& values) = 0;
    // Shows the window's zoom values in its status text and draws its panes again.
    virtual void ShowWindowValues() = 0;
    // The drawing point at the window's top-left corner and the shown area's size, logical.
    virtual wxPoint GetScrollOrigin() const = 0;
    virtual wxSize GetViewSize() const = 0;
    virtual void ResetScrollOrigin() = 0;

protected:
    ~TreeSurface() = default;
};

// The surface's prepared canvas, or a recording canvas without one.
std::unique_ptr<pf::Canvas> CreatePreparedCanvas(TreeSurface* surface);
// The surface's page cells, or else the document's page (nothing without a document either).
wxSize GetPageStep(TreeSurface* surface, const TreeItemHost* document);
