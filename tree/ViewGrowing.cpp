// The tree view's growing commands: ancestors and descendants grown from the database and laid out, the
// kinship selections and the alignment of a table generation.
#include "platform/ui/UserInterface.h"
#include "tree/GenerationLayout.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/TreeGrowth.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

bool IsBoxOrTable(const CZZUnit* unit) {
    return dynamic_cast<const CZZPerson*>(unit) || dynamic_cast<const CZZTable*>(unit);
}

}  // namespace

void CPelloraniaView::BindGrowingCommands() {
    const auto command = [this](unsigned id, std::function<void()> handler, std::function<bool()> when) {
        Bind(
            wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, static_cast<int>(id));
        Bind(
            wxEVT_UPDATE_UI, [when](wxUpdateUIEvent& event) { event.Enable(when()); }, static_cast<int>(id));
    };
    const auto boxOrTable = [this] { return IsBoxOrTable(m_pContextItem); };
    const auto box = [this] { return dynamic_cast<CZZPerson*>(m_pContextItem) != nullptr; };
    const auto table = [this] { return dynamic_cast<CZZTable*>(m_pContextItem) != nullptr; };
    command(
        ID_EXPAND_ANCESTORS, [this] { OnExpandAncestors(); }, boxOrTable);
    command(
        ID_EXPAND_DESCENDANTS, [this] { OnExpandDescendants(); }, box);
    command(
        ID_ALIGN_GENERATION, [this] { OnAlignGeneration(); }, table);
    command(
        ID_SELECT_ANCESTORS, [this] { SelectRelatives(m_pContextItem, 0); }, boxOrTable);
    command(
        ID_SELECT_DESCENDANTS, [this] { SelectRelatives(m_pContextItem, 3); }, boxOrTable);
    command(
        ID_SELECT_SPOUSES, [this] { SelectRelatives(m_pContextItem, 4); }, box);
}

// ---------------------------------------------------------------------------------------------------------
// Ancestors

void CPelloraniaView::OnExpandAncestors() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    CDlgAncestors dialog;
    dialog.m_nGenerations = 1;
    dialog.m_nSpacing = 0;
    if (ui::Get().RunModal(dialog, "134") != wxID_OK)
        return;
    const int generations = dialog.m_nGenerations;
    m_nSpacing = dialog.m_nSpacing * 2 + 50;
    m_nNumbering = dialog.m_nNumbering;
    m_nGrownCount = 0;
    // From here on a unit's selection marker tells the layout that it is placed.
    doc->SelectAll(false);
    ui::WaitCursor wait;
    CZZUnit* item = m_pContextItem;
    if (!IsBoxOrTable(item))
        return;
    m_ptGrowAnchor = item->GetPosition();
    auto* added = new CUndoItem(CUndoItem::ADDED);
    {
        CTreeGrowth growth(*this, added);
        if (growth.ExpandAncestors(generations, 1, item) > 0) {
            growth.AddParentMarriages(item, 0);
            LayoutTree(true, true, item, 1, 1, 99);
        }
    }
    item->SetSelection(CZZItem::Selected());
    if (!added->IsEmpty())
        doc->Modify(true);
    doc->AddUndo(added);
    doc->UpdateAllViews();
}

int CPelloraniaView::ExpandAncestors(int generations, int depth, CZZUnit* item, CUndoItem* undo) {
    if (!GetTreeDocument())
        return -1;
    CTreeGrowth growth(*this, undo);
    return growth.ExpandAncestors(generations, depth, item);
}

int CPelloraniaView::AddParentMarriages(CZZUnit* item, int depth) {
    if (!GetTreeDocument())
        return -1;
    CTreeGrowth growth(*this, nullptr);
    return growth.AddParentMarriages(item, depth);
}

// ---------------------------------------------------------------------------------------------------------
// Descendants

void CPelloraniaView::OnExpandDescendants() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    m_nGrownCount = 0;
    CDlgDescendants dialog;
    dialog.m_nGenerations = 1;
    if (ui::Get().RunModal(dialog, "135") != wxID_OK)
        return;
    const int generations = dialog.m_nGenerations;
    const bool withSpouses = dialog.m_bWithSpouses != 0;
    doc->SelectAll(false);
    ui::WaitCursor wait;
    auto* person = dynamic_cast<CZZPerson*>(m_pContextItem);
    if (!person)
        return;
    m_ptGrowAnchor = person->GetPosition();
    auto* added = new CUndoItem(CUndoItem::ADDED);
    int result = 0;
    {
        CTreeGrowth growth(*this, added);
        result = growth.ExpandDescendants(generations, 0, withSpouses, person);
        if (result > 0)
            LayoutTree(false, true, person, 1, 1, generations);
    }
    if (result > 0) {
        if (!added->IsEmpty())
            doc->Modify(true);
        doc->AddUndo(added);
    } else {
        delete added;
    }
    person->SetSelection(CZZItem::Selected());
    doc->UpdateAllViews();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

int CPelloraniaView::LayoutTree(bool ancestors, bool move, CZZUnit* item, int number, int generation,
                                int remaining) {
    CGenerationLayout layout(this, m_nNumbering, m_nSpacing);
    return layout.LayoutTree(ancestors, move, item, static_cast<AncestorNumber>(number), generation,
                             remaining);
}

int CPelloraniaView::CountLeaves(bool ancestors, CZZUnit* item, int mode) {
    CGenerationLayout layout(this, m_nNumbering, m_nSpacing);
    return layout.CountLeaves(ancestors, item, mode);
}

void CPelloraniaView::LayoutTables(CZZTable* table, int, int generations, bool fromLeft) {
    CGenerationLayout layout(this, m_nNumbering, m_nSpacing);
    layout.LayoutTableLevels(table, generations, fromLeft);
}

void CPelloraniaView::SelectRelatives(CZZUnit* item, int mode) {
    if (CPelloraniaDoc* doc = GetTreeDocument())
        ::SelectRelatives(*doc, item, mode);
}

void CPelloraniaView::OnAlignGeneration() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    doc->SelectAll(false);
    auto* start = dynamic_cast<CZZTable*>(m_pContextItem);
    if (!start)
        return;
    m_ptGrowAnchor = start->GetPosition();
    const int generation = start->m_nGeneration;
    auto* record = new CUndoItem(CUndoItem::MOVED);
    for (CZZUnit* unit : doc->m_units) {
        auto* table = dynamic_cast<CZZTable*>(unit);
        if (!table || table->m_nGeneration != generation)
            continue;
        table->SetSelection(CZZItem::Selected());
        if (table == start)
            continue;
        record->AddItem(table);
        table->SetPosition(table->GetPosition().x, m_ptGrowAnchor.y);
    }
    if (record->IsEmpty()) {
        delete record;
        return;
    }
    doc->Modify(true);
    doc->m_undoList.push_back(record);
    doc->UpdateAllViews();
}
