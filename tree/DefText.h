#pragma once
// The definition of a free text item: its font, colours and frame, and the size its text took when last
// drawn. It stores exactly the CDefUnit record.
#include "tree/DefItem.h"

class CDefText : public CDefUnit {
public:
    static constexpr unsigned kDialogId = 153;

    CDefText();
    explicit CDefText(unsigned dialogId);
    CDefText(unsigned dialogId, const CDefItem& other);

    // For a text item, the item's rectangle in view terms with margin, when the view shows it.
    void DrawIfVisible(pf::Canvas& dc, TreeSurface* view, CZZItem* item) override;
    // Writes the text item's lines from its top-left corner down and keeps the size they took.
    void DrawItem(pf::Canvas& dc, TreeItemHost* document, CZZItem* item) override;
    // (0, 0, width, -height) in 0.1 mm; with the flag a margin of 40 on the sides and 20 above and below.
    pf::Rect GetExtent(pf::Canvas* dc, CZZItem* item, int flag) override;
    pf::Rect CalcExtent(pf::Canvas* dc, CZZItem* item, int flag) override;

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }

    // Set on the document's own definition while its defaults are edited: the text cannot be changed there.
    // Never stored.
    int m_bReadOnly = 0;
};
