#pragma once
// A free text on the page. Its words are the item's label; its font, colours and size live in its own text
// definition, a copy that the item owns.
#include "tree/DefText.h"
#include "tree/ZZItem.h"

class CZZText : public CZZUnit {
public:
    // For loading: no definition until the record is read.
    CZZText() = default;
    // At (x, y) with a copy of the document's current text definition and the label "Text".
    CZZText(TreeItemHost* document, int x, int y);

    void Draw(pf::Canvas& dc, TreeItemHost* document) override;
    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
    // The definition's extent moved to the text's position; the DC is not needed.
    pf::Rect GetBoundsDC(pf::Canvas& dc, int mode) override;
    pf::Rect GetBoundsView(TreeSurface* view, int mode) override;
    // A copy of the given definition, or of the document's current one for null; nothing when both the
    // argument and the text's own definition are null.
    void ResetDefinition(CDefItem* definition) override;
    wxString GetSelectionTitle() const override;
    std::unique_ptr<CDefItem> CreatePropertyPage(CDefItem* definition) override;

    CDefText* GetTextDefinition() const { return dynamic_cast<CDefText*>(m_pDefinition.get()); }

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    // The unit record, then the definition's record.
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;
};
