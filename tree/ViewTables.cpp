// The tree view's family-table commands: a dropped person's box, numbered table or family from Relations,
// and the tree's persons handed on to the ancestor chart and to the person sets.
#include <algorithm>
#include <memory>

#include "core/ListPerson.h"
#include "core/PlugIns.h"
#include "core/ProgramCommands.h"
#include "database/ListDoc.h"
#include "database/ViewSetsSheet.h"
#include "family/PersonLoads.h"
#include "platform/db/Connection.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TableFiller.h"
#include "tree/TreeCommands.h"
#include "tree/TreeGrowth.h"
#include "tree/UndoItem.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

const unsigned kIdsNoTable = 32862;       // "För tabellen %s hittas inte"
const unsigned kIdsAlreadyThere = 32868;  // "Personen (personerna) finns redan"
const unsigned kIdsTableThere = 32869;    // "Tabellen finns redan"

// Room between a dropped table and a unit it was moved off.
const int kDropGap = 50;

// A table dropped onto units of the tree moves right, past each unit it would cover, until it stands
// free: one table on top of another hides both.
void MoveOffOtherUnits(CPelloraniaDoc& doc, CZZTable& table, TreeSurface* view) {
    // Each pass measures the table anew, since the last pass moved it. A table whose left edge is
    // at 150, over a unit that ends at 300, is shifted by 300 - 150 + 50 = 200 and then starts at
    // 350. The count of passes is bounded by the number of units, so the loop ends even if the
    // table still covers something.
    for (size_t moves = 0; moves <= doc.m_units.size(); ++moves) {
        const pf::Rect bounds = table.GetBoundsView(view, 1).YUp();
        const auto covered = std::find_if(doc.m_units.begin(), doc.m_units.end(), [&](CZZUnit* unit) {
            // The table is already in m_units when AddDroppedTable calls this. Without the first
            // test it would be found covering itself.
            return unit != &table && bounds.Overlaps(unit->GetBoundsView(view, 1).YUp());
        });
        if (covered == doc.m_units.end())
            return;
        const int shift = (*covered)->GetBoundsView(view, 1).YUp().right - bounds.left + kDropGap;
        table.SetPosition(table.GetPosition().x + shift, table.GetPosition().y);
    }
}

// A filled table put into the tree as one undoable addition, unless the tree holds it already. Filled without
// numbers from Relations, every such table has number 0: the subject tells them apart.
void AddDroppedTable(CPelloraniaDoc& doc, std::unique_ptr<CZZTable> table, TreeSurface* view) {
    // Both the number and the subject must match for the table to count as present. On this return
    // the unique_ptr frees the filled table, and neither the tree nor the undo list has changed.
    if (doc.FindTable(table->m_nTableNumber, table->m_nSubjectId)) {
        ui::Message(pf::LoadResourceString(kIdsTableThere));
        return;
    }
    // The unique_ptr lets go here, so the table outlives this function. The document's list and
    // the undo record then refer to the same object.
    CZZTable* added = table.release();
    doc.m_units.push_back(added);
    auto* record = new CUndoItem(CUndoItem::ADDED);
    record->AddItem(added);
    doc.AddUndo(record);
    // The style comes before the move, because font, margins and frame width decide the bounds
    // that MoveOffOtherUnits compares.
    doc.ChooseTableStyle(added, true);
    MoveOffOtherUnits(doc, *added, view);
    doc.Modify(true);
    doc.UpdateAllViews();
}

}  // namespace

void CPelloraniaView::BindTableCommands() {
    // Ties a menu id to its handler and to the condition that enables it. The condition is copied
    // into the update handler and asked again at each update event, so the menu follows the
    // current drop and context item.
    const auto command = [this](unsigned id, void (CPelloraniaView::*handler)(), std::function<bool()> when) {
        Bind(
            wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, static_cast<int>(id));
        Bind(
            wxEVT_UPDATE_UI, [when](wxUpdateUIEvent& event) { event.Enable(when()); }, static_cast<int>(id));
    };
    const auto dropped = [this] { return m_pDropListPerson != nullptr; };
    command(ID_COPY_PERSON, &CPelloraniaView::OnCopyPerson, dropped);
    command(ID_COPY_TABLE, &CPelloraniaView::OnCopyTable, dropped);
    command(ID_COPY_FAMILY, &CPelloraniaView::OnCopyTableWithSpouses, dropped);
    // A dynamic_cast of a null pointer gives null, so the command is also disabled when there is
    // no context item.
    command(ID_EXPAND_TABLE_DESCENDANTS, &CPelloraniaView::OnExpandTables,
            [this] { return dynamic_cast<CZZTable*>(m_pContextItem) != nullptr; });
    command(ID_ANCESTOR_TABLES, &CPelloraniaView::OnCreateAncestorPage, [] { return TreesUsable(); });
    // The person sets are the database's: a tree tied to none has none to offer.
    command(ID_ADD_TO_VIEW, &CPelloraniaView::OnInsertInView, [this] {
        CPelloraniaDoc* doc = GetTreeDocument();
        return doc && doc->GetDatabaseDoc(false) != nullptr;
    });
}

void CPelloraniaView::OnCopyPerson() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // The record exists before the box because AddPersonBox takes it as an argument. The document
    // receives it when the box was added; otherwise it is deleted here, so no empty step enters
    // the undo list.
    auto* record = new CUndoItem(CUndoItem::ADDED);
    if (AddPersonBox(m_pDropListPerson, m_ptInsert.x, m_ptInsert.y, record)) {
        doc->AddUndo(record);
        doc->Modify(true);
    } else {
        delete record;
        ui::Message(pf::LoadResourceString(kIdsAlreadyThere));
    }
    // Cleared whether or not a box was added, which disables the three copy commands until a
    // person is set again. The table commands leave the pointer as it is.
    m_pDropListPerson = nullptr;
}

void CPelloraniaView::OnCopyTable() {
    CopyTable(false);
}

// Fills a table at the insertion point from the person's work family. The table stays in a
// unique_ptr until AddDroppedTable takes it, so the early returns free it. A missing connection
// and a fill result of 0 lead to the same message, with the person's name in it.
void CPelloraniaView::CopyTable(bool withSpouses) {
    CPelloraniaDoc* doc = GetTreeDocument();
    CListPerson* person = m_pDropListPerson;
    if (!doc || !person)
        return;
    auto table = std::make_unique<CZZTable>(doc, person->Sex, m_ptInsert.x, m_ptInsert.y);
    db::Connection* connection = doc->GetConnection(false);
    if (!connection ||
        CTableFiller(*connection).FillFromWorkFamily(*table, person->UnitId, "U", 0, 0, "U", withSpouses) ==
            0) {
        ui::Message(wxString::Format(pf::LoadResourceString(kIdsNoTable), person->FormatName(2)));
        return;
    }
    AddDroppedTable(*doc, std::move(table), this);
}

void CPelloraniaView::OnCopyTableWithSpouses() {
    CPelloraniaDoc* doc = GetTreeDocument();
    CListPerson* person = m_pDropListPerson;
    if (!doc || !person)
        return;
    db::Connection* connection = doc->GetConnection(false);
    if (!connection)
        return;
    auto table = std::make_unique<CZZTable>(doc, person->Sex, m_ptInsert.x, m_ptInsert.y);
    // A result of 1 or less ends the command without a message and frees the table; the tree gets
    // one from a result of 2 upwards.
    if (CTableFiller(*connection).FillFromRelations(*table, person->UnitId, person->Sex) <= 1)
        return;
    AddDroppedTable(*doc, std::move(table), this);
}

void CPelloraniaView::OnExpandTables() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || !DatabaseOrSayClosed("utöka tabellens ättlingar"))
        return;
    CDlgDescendants dialog;
    // The values the dialog opens with, so they must be set before RunModal.
    dialog.m_nGenerations = 1;
    dialog.m_nSpacing = 50;
    if (ui::Get().RunModal(dialog, "135") != wxID_OK)
        return;
    // The spacing kept in the document is twice the dialog's plus 50: the preset 50 becomes 150.
    doc->m_nSpacing = dialog.m_nSpacing * 2 + 50;
    if (auto* table = dynamic_cast<CZZTable*>(m_pContextItem))
        m_ptInsert = table->GetPosition();
    const std::unique_ptr<pf::Canvas> canvas = CreateClientCanvas();
    GrowTables(*doc, dynamic_cast<CZZTable*>(m_pContextItem), dialog.m_nGenerations,
               dialog.m_bWithSpouses != 0, dialog.m_bFromLeft != 0, *canvas);
}

void CPelloraniaView::OnCreateAncestorPage() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // Stays 0 unless the context names a person: a box directly, a table through its context row,
    // an ancestor page through its context slot. Values below 1 end the command before the
    // database is asked for.
    int unitId = 0;
    if (auto* box = dynamic_cast<CZZPerson*>(m_pContextItem))
        unitId = box->UnitId;
    else if (dynamic_cast<CZZTable*>(m_pContextItem) && m_pContextRow)
        unitId = m_pContextRow->UnitId;
    else if (dynamic_cast<CZZAncPage*>(m_pContextItem) && m_pContextAncPerson)
        unitId = m_pContextAncPerson->UnitId;
    if (unitId < 1)
        return;
    CListDoc* database = DatabaseOrSayClosed("bilda förfäderstabeller");
    if (!database)
        return;
    // A person the document already lists is used as it stands; otherwise the person is loaded
    // into a local object, which lives until the handler returns.
    if (CListPerson* row = doc->GetListPerson(unitId)) {
        OpenAncestorTree(database, row);
        return;
    }
    CDataPerson person;
    if (LoadPerson(doc->GetConnection(false), unitId, person, true) && person.UnitId > 0)
        OpenAncestorTree(database, &person);
}

void CPelloraniaView::OnInsertInView() {
    CPelloraniaDoc* doc = GetTreeDocument();
    CListDoc* database = doc ? doc->GetDatabaseDoc(false) : nullptr;
    if (!database)
        return;
    CViewSetsSheet sheet(database, CViewSetsSheet::FOR_SELECTION);
    const int result = CViewSetsSheet::Run(sheet);
    // Any other result of the sheet leaves the person sets unchanged.
    if (result != CViewInsert::RESULT_ADD_SELECTED && result != CViewInsert::RESULT_REMOVE_SELECTED)
        return;
    // Holds the sheet by reference and uses its m_insert page after Run has returned, so the sheet
    // must live until the loop below is done.
    const auto apply = [&sheet, result](int unitId) {
        if (result == CViewInsert::RESULT_ADD_SELECTED)
            sheet.m_insert.AddPersonToView(unitId);
        else
            sheet.m_insert.RemovePersonFromView(unitId);
    };
    // A person found in several selected units is applied once for each place, as nothing here
    // gathers the numbers first.
    for (CZZUnit* unit : doc->m_units) {
        if (!unit->GetSelection())
            continue;
        if (auto* box = dynamic_cast<CZZPerson*>(unit)) {
            apply(box->UnitId);
        } else if (auto* table = dynamic_cast<CZZTable*>(unit)) {
            for (int i = 0; i < table->GetRowCount(); ++i)
                apply(table->GetRow(i)->UnitId);
        } else if (auto* page = dynamic_cast<CZZAncPage*>(unit)) {
            // An ancestor page has a fixed number of slots, and an empty one yields null and is
            // passed over.
            for (int i = 0; i < CZZAncPage::kSlots; ++i)
                if (const CZZAncPerson* person = page->GetSlotPerson(i))
                    apply(person->UnitId);
        }
    }
}
