// The tree view's growing commands: their dialogs answered, the growing itself handed to TreeGrowth.h, the
// kinship selections to RelativeSelection.h and the alignment of a table generation to TableLevels.h.
#include "platform/ui/UserInterface.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/RelativeSelection.h"
#include "tree/TableLevels.h"
#include "tree/TreeCommands.h"
#include "tree/TreeGrowth.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

// Connects the growing, aligning and relative-selecting commands to the unit in m_pContextItem and
// answers their dialogs. BindGrowingCommands pairs each command with a condition on the type of
// that unit, so a command is enabled only for a box, only for a table, or for both; a null context
// item disables them all. The two expand handlers first require an open database, then run a
// dialog, and pass its answers with a client canvas to the growth functions.
bool IsBoxOrTable(const CZZUnit* unit) {
    return dynamic_cast<const CZZPerson*>(unit) || dynamic_cast<const CZZTable*>(unit);
}

}  // namespace

// The conditions are evaluated at each update event, not at binding, so they follow the latest
// context item. They cast that pointer directly, which is why ForgetUnit must clear it before a
// unit goes away.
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
    // The mode goes unchanged to SelectRelatives, so the numbers used below must agree with the
    // ones it expects.
    const auto select = [this](int mode) {
        if (CPelloraniaDoc* doc = GetTreeDocument())
            SelectRelatives(*doc, m_pContextItem, mode);
    };
    command(
        ID_EXPAND_ANCESTORS, [this] { OnExpandAncestors(); }, boxOrTable);
    command(
        ID_EXPAND_DESCENDANTS, [this] { OnExpandDescendants(); }, box);
    command(
        ID_ALIGN_GENERATION,
        [this] {
            if (CPelloraniaDoc* doc = GetTreeDocument())
                AlignTableGeneration(*doc, dynamic_cast<CZZTable*>(m_pContextItem));
        },
        table);
    command(
        ID_SELECT_ANCESTORS, [select] { select(0); }, boxOrTable);
    command(
        ID_SELECT_DESCENDANTS, [select] { select(3); }, boxOrTable);
    command(
        ID_SELECT_SPOUSES, [select] { select(4); }, box);
}

// The database is checked before the dialog, so the user is not asked for settings that could not
// be used. Cancelling leaves the document as it was.
void CPelloraniaView::OnExpandAncestors() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || !DatabaseOrSayClosed("utöka antalet förfäder"))
        return;
    CDlgAncestors dialog;
    dialog.m_nGenerations = 1;
    dialog.m_nSpacing = 0;
    if (ui::Get().RunModal(dialog, "134") != wxID_OK)
        return;
    // The dialog's spacing is doubled on top of a base of 50: 0 gives 50 and 10 gives 70. Spacing
    // and numbering are stored in the document, so they remain after this growth.
    doc->m_nSpacing = dialog.m_nSpacing * 2 + 50;
    doc->m_nNumbering = dialog.m_nNumbering;
    const std::unique_ptr<pf::Canvas> canvas = CreateClientCanvas();
    GrowAncestors(*doc, m_pContextItem, dialog.m_nGenerations, *canvas);
}

void CPelloraniaView::OnExpandDescendants() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || !DatabaseOrSayClosed("utöka ättlingar"))
        return;
    CDlgDescendants dialog;
    dialog.m_nGenerations = 1;
    if (ui::Get().RunModal(dialog, "135") != wxID_OK)
        return;
    const std::unique_ptr<pf::Canvas> canvas = CreateClientCanvas();
    // The cast gives null for anything but a box; the command's condition keeps it disabled in
    // that case.
    GrowDescendants(*doc, dynamic_cast<CZZPerson*>(m_pContextItem), dialog.m_nGenerations,
                    dialog.m_bWithSpouses != 0, *canvas);
}
