#pragma once
// The page grid the view draws under the items: dotted page borders, dash-dot-dot axes through the origin
// and a centimetre ruler on the vertical axis. It has no Draw, so it never reaches paper or bitmaps, and it
// is never stored.
#include "tree/ZZItem.h"

class CZZGrid : public CZZItem {
public:
    explicit CZZGrid(TreeItemHost* document);

    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
};
