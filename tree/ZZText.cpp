/*
 * Draws and measures a text item through a text definition that the item owns. The constructor and
 * ResetDefinition build it from another definition, while loading builds an empty one and fills it
 * from the archive. Without a definition the item draws no text and its bounds are empty.
 */
#include "tree/ZZText.h"

#include "platform/StringTable.h"
#include "tree/TreeItemHost.h"

const pf::ArchiveClass CZZText::s_class{"CZZText", 0, false,
                                        []() -> pf::ArchiveObject* { return new CZZText; }};

CZZText::CZZText(TreeItemHost* document, int x, int y) : CZZUnit(document, x, y) {
    const CDefText* current = document ? document->GetCurrentTextDefinition() : nullptr;
    m_pDefinition = current ? std::make_unique<CDefText>(CDefText::kDialogId, *current)
                            : std::make_unique<CDefText>(CDefText::kDialogId);
    m_strLabel = "Text";
}

void CZZText::Draw(pf::Canvas& dc, TreeItemHost* document) {
    if (m_pDefinition)
        m_pDefinition->DrawItem(dc, document, this);
}

void CZZText::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    if (m_pDefinition)
        m_pDefinition->DrawIfVisible(dc, view, this);
    DrawSelectionMarks(dc, view);
}

pf::Rect CZZText::GetBoundsDC(pf::Canvas&, int mode) {
    // Null is fine here because GetBoundsView ignores its view.
    return GetBoundsView(nullptr, mode);
}

pf::Rect CZZText::GetBoundsView(TreeSurface*, int mode) {
    CDefText* definition = GetTextDefinition();
    if (!definition)
        return pf::Rect{};
    const wxPoint p = GetPosition();
    return definition->GetExtent(nullptr, this, mode).Offset(p.x, p.y);
}

void CZZText::ResetDefinition(CDefItem* definition) {
    if (!definition && !m_pDefinition)
        return;
    const CDefItem* source = definition;
    // For a null argument the document's current definition is the source; if that is null too,
    // the text keeps the one it has.
    if (!source && m_pDocument)
        source = m_pDocument->GetCurrentTextDefinition();
    if (source)
        m_pDefinition = std::make_unique<CDefText>(CDefText::kDialogId, *source);
}

wxString CZZText::GetSelectionTitle() const {
    return pf::LoadResourceString(32864);
}

std::unique_ptr<CDefItem> CZZText::CreatePropertyPage(CDefItem* definition) {
    if (!definition)
        return nullptr;
    auto page = std::make_unique<CDefText>(CDefText::kDialogId, *definition);
    page->Refresh();
    return page;
}

void CZZText::Serialize(pf::ArchiveWriter& ar) const {
    CZZUnit::Serialize(ar);
    // The reader always expects a definition after the unit record, so a text without one writes a
    // default; skipping it would misalign everything read afterwards.
    if (m_pDefinition)
        m_pDefinition->Serialize(ar);
    else
        CDefText().Serialize(ar);
}

void CZZText::Serialize(pf::ArchiveReader& ar) {
    CZZUnit::Serialize(ar);
    // Filled before it replaces the old one, so an exception while reading leaves the previous
    // definition in place.
    auto definition = std::make_unique<CDefText>();
    definition->Serialize(ar);
    m_pDefinition = std::move(definition);
}
