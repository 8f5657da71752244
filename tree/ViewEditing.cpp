// The tree view's editing: selecting with the mouse, moving the selection, the stacking order, delete and
// undo, the item's properties and the context menu.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "core/ListPerson.h"
#include "core/PopupMenu.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "core/ProgramCommands.h"
#include "core/Utilities.h"
#include "platform/StringTable.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInterface.h"
#include "tree/DefAncPage.h"
#include "tree/DefinitionPages.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/TreeWindow.h"
#include "tree/UndoItem.h"
#include "tree/ZZDummy.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"
#include "tree/ZZText.h"

namespace {

// Turns mouse presses, drags and menu commands into changes to the units in the document's m_units
// list. HitTest finds the unit under a logical point; a double click or context menu then leaves
// its target in m_pContextItem and m_ptContext, which later commands read instead of taking
// arguments. A press on a unit stores the drag in the document for MoveSelection until
// EndSelectionPress clears it, while a press on empty ground starts the rubber band. Logical y
// grows upwards, so rectangles go through YUp before they are compared.
const unsigned kIdsDefinitions = 32814;  // "Definition av förvalda värden"
const unsigned kMenuBitmapFront = 132, kMenuBitmapBack = 133;
// Completes the sentence in DatabaseOrSayClosed, so it is an infinitive phrase without a full
// stop, held as UTF-8.
const char kToSeeTheFamily[] = "se personens familj";

// Points on the edges count as hits. The test relies on YUp leaving the larger y in top: with top
// 100 and bottom 40, y 40 and y 100 both hit, while 39 misses.
bool Contains(const pf::Rect& r, wxPoint p) {
    const pf::Rect b = r.YUp();
    return p.x >= b.left && p.x <= b.right && p.y <= b.top && p.y >= b.bottom;
}

// Shared edges are allowed, so a rectangle lies inside itself; sticking out on a single side is
// enough to fail.
bool Inside(const pf::Rect& inner, const pf::Rect& outer) {
    const pf::Rect i = inner.YUp(), o = outer.YUp();
    return i.left >= o.left && i.right <= o.right && i.top <= o.top && i.bottom >= o.bottom;
}

}  // namespace

// Expects a logical point, so mouse handlers convert with DeviceToLogical first. Null means either
// no document or no unit at the point.
CZZUnit* CPelloraniaView::HitTest(wxPoint logical) const {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return nullptr;
    // GetBoundsView wants a non-const view, so const has to be cast away here.
    auto* self = const_cast<CPelloraniaView*>(this);
    for (CZZUnit* unit : doc->m_units)
        if (Contains(unit->GetBoundsView(self, 0), logical))
            return unit;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Mouse

bool CPelloraniaView::OnLButtonDown(wxPoint device, unsigned keys) {
    // Returns true when a unit was pressed and the drag data is ready, false on empty ground or
    // without a document.
    CPelloraniaDoc* doc = GetTreeDocument();
    // Dropping the context item makes Restack work on the selection again instead of on the unit
    // last clicked for a menu.
    m_pContextItem = nullptr;
    m_nRubberBandState = 0;
    m_pPendingSelection = nullptr;
    if (!doc)
        return false;
    const wxPoint p = DeviceToLogical(device);
    CZZUnit* item = HitTest(p);
    if (!item) {
        // With Ctrl held the present selection survives, so the band that follows adds to it.
        if (!(keys & kKeyControl))
            doc->SelectAll(false);
        m_ptRubberBandAnchor = p;
        m_rcRubberBand = pf::Rect{p.x, p.y, p.x, p.y};
        // State 1 is pressed but not yet moved. OnMouseMove raises it to 2 and OnLButtonUp selects
        // only above 1, so a click without movement picks nothing.
        m_nRubberBandState = 1;
        return false;
    }
    const wxPoint position = item->GetPosition();
    if (keys & kKeyControl) {
        // Ctrl toggles this unit alone and leaves m_pPendingSelection null, so EndSelectionPress
        // will not narrow the selection afterwards.
        item->SetSelection(item->GetSelection() ? nullptr : CZZItem::Selected());
        RedrawItem(item);
    } else {
        // Pressing a unit that is already selected must leave the others selected, since the whole
        // group may be about to move. Narrowing to the pressed unit is put off, through
        // m_pPendingSelection, to EndSelectionPress.
        if (!item->GetSelection()) {
            doc->SelectAll(false);
            item->SetSelection(CZZItem::Selected());
            RedrawItem(item);
        }
        m_pPendingSelection = item;
    }
    SetPageRectAt(position.x, position.y);
    doc->m_pDragUnit = item;
    doc->m_nDragKeys = keys;
    // The vector from the press to the unit's position: a unit at x 100 pressed at x 130 stores
    // -30. MoveSelection needs it to work out how far the mouse went.
    item->m_ptDragOffset = position - p;
    return true;
}

// EndSelectionPress has to wait until RunDocumentDrag returns, because it clears the m_pDragUnit
// without which MoveSelection does nothing. The document is fetched anew after the drag instead of
// reusing the pointer from before it.
void CPelloraniaView::RunSelectionDrag(const std::function<void()>& dragLoop) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // While the drag runs the tree is the drag source and its pressed unit the dragged one.
    RunDocumentDrag(*doc, dragLoop);
    EndSelectionPress();
    // The selection marks were hidden while the drag ran.
    if (GetTreeDocument())
        GetTreeDocument()->UpdateAllViews();
}

// Both pointers are cleared whether or not the selection was narrowed, so nothing from this press
// carries over into the next one. After a Ctrl press the pending unit is null and the selection
// stays as toggled.
void CPelloraniaView::EndSelectionPress() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    // No drop on this view took the drag: a press on one of several selected units leaves only that one.
    if (doc->m_pDragUnit && m_pPendingSelection) {
        doc->SelectAll(false);
        m_pPendingSelection->SetSelection(CZZItem::Selected());
        RedrawItem(m_pPendingSelection);
    }
    doc->m_pDragUnit = nullptr;
    m_pPendingSelection = nullptr;
}

void CPelloraniaView::OnMouseMove(wxPoint device) {
    if (m_nRubberBandState <= 0)
        return;
    // The capture is requested once per band, at the first move, so a mere click on empty ground
    // never asks for it.
    if (m_nRubberBandState == 1) {
        m_nRubberBandState = 2;
        if (m_pWindow)
            m_pWindow->CaptureForBand();
    }
    const wxPoint p = DeviceToLogical(device);
    // The corners are stored as anchor and pointer, not sorted, so left may exceed right when the
    // mouse goes leftwards.
    m_rcRubberBand = pf::Rect{m_ptRubberBandAnchor.x, m_ptRubberBandAnchor.y, p.x, p.y};
    if (m_pWindow)
        m_pWindow->ShowRubberBand(LogicalToDevice(m_rcRubberBand));
}

// Finishes the band if the mouse moved after the press. The state returns to 0 on every path,
// otherwise later mouse moves would go on drawing a band.
void CPelloraniaView::OnLButtonUp(wxPoint device) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (m_nRubberBandState > 1 && doc) {
        if (m_pWindow) {
            m_pWindow->ShowRubberBand(wxRect());
            m_pWindow->ReleaseBand();
        }
        const wxPoint p = DeviceToLogical(device);
        const pf::Rect band = pf::Rect{p.x, p.y, m_ptRubberBandAnchor.x, m_ptRubberBandAnchor.y}.YUp();
        for (CZZUnit* unit : doc->m_units) {
            // A unit must lie wholly within the band to be added. Units already selected are
            // passed over, which spares a redraw and never deselects anything.
            if (unit->GetSelection() || !Inside(unit->GetBoundsView(this, 0), band))
                continue;
            unit->SetSelection(CZZItem::Selected());
            RedrawItem(unit);
        }
    }
    m_nRubberBandState = 0;
}

// Returns the tree's database, or tells the user it is closed and returns null. Callers therefore
// just stop on null and need no message of their own. The argument is the UTF-8 phrase that ends
// the sentence.
CListDoc* CPelloraniaView::DatabaseOrSayClosed(const char* toDo) {
    CPelloraniaDoc* doc = GetTreeDocument();
    CListDoc* database = doc ? doc->GetDatabaseDoc(false) : nullptr;
    if (!database)
        ui::Message(wxString::Format(wxString::FromUTF8("Trädets databas är stängd. Öppna den för att %s."),
                                     wxString::FromUTF8(toDo)),
                    ui::Buttons::Ok, ui::Icon::Information);
    return database;
}

void CPelloraniaView::OnLButtonDblClk(wxPoint device) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    const wxPoint p = DeviceToLogical(device);
    CZZUnit* item = HitTest(p);
    // Must be set before the branches below, since OnModifyProperties takes its item from here. A
    // double click on empty ground leaves it null.
    m_pContextItem = item;
    m_ptContext = p;
    if (!item)
        return;
    if (dynamic_cast<CZZText*>(item)) {
        OnModifyProperties();
    } else if (auto* box = dynamic_cast<CZZPerson*>(item)) {
        // The family window is drawn from the tree's database: without it the box would come back alone, as
        // if the person had no family.
        if (CListDoc* database = DatabaseOrSayClosed(kToSeeTheFamily))
            OpenFamilyTreeOfTreePerson(database, box);
    } else if (auto* table = dynamic_cast<CZZTable*>(item)) {
        // GetRowAt gets the distance down from the table's top edge; as y grows upwards that is
        // top minus the click: top 500 and a click at 460 give 40.
        const CZZTableItem* row = table->GetRowAt(table->GetBoundsView(this, 0).YUp().top - p.y);
        if (!row)
            return;
        // The table row supplies only the UnitId; the person shown is read from the database. If
        // no such row is found, nothing opens.
        if (CListDoc* database = DatabaseOrSayClosed(kToSeeTheFamily))
            if (std::optional<CListPerson> person = database->ReadPersonRow(row->UnitId))
                OpenFamilyTreeOfListPerson(database, &*person);
    } else if (auto* page = dynamic_cast<CZZAncPage*>(item)) {
        auto* definition = dynamic_cast<CDefAncPage*>(page->GetDefinition());
        std::unique_ptr<pf::Canvas> canvas = CreateClientCanvas();
        for (int i = 0; i < CZZAncPage::kSlots; ++i) {
            // The member itself serves as the loop's candidate: a hit breaks out with it still
            // set, a miss clears it, so after the loop it holds the person under the click or
            // null.
            m_pContextAncPerson = page->GetSlotPerson(i);
            if (m_pContextAncPerson && definition &&
                Contains(definition->GetSlotRect(*canvas, *page, i), p)) {
                if (CListDoc* database = DatabaseOrSayClosed(kToSeeTheFamily))
                    if (std::optional<CListPerson> person =
                            database->ReadPersonRow(m_pContextAncPerson->UnitId))
                        OpenFamilyTreeOfListPerson(database, &*person);
                break;
            }
            m_pContextAncPerson = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Context menu

wxString CPelloraniaView::FormatLifeYears(const CZZPerson& box) {
    // Takes the first four characters of each date, ignoring dates shorter than that: "18500412"
    // and "19230101" give "1850 - 1923", a last date alone gives "- 1923". When neither is usable
    // the text is empty and the menu leaves the line out.
    wxString text;
    if (box.FirstDate.length() > 3)
        text = box.FirstDate.Left(4) + " ";
    if (box.LastDate.length() > 3)
        text += "- " + box.LastDate.Left(4);
    return text;
}

void CPelloraniaView::OnRButtonUp(wxPoint device) {
    ShowContextMenu(device);
}

// Records what lies under the click and then builds a menu to match. The recorded pointers outlive
// the menu, because the chosen command reads them when it runs.
void CPelloraniaView::ShowContextMenu(wxPoint device) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    const wxPoint p = DeviceToLogical(device);
    m_pContextItem = HitTest(p);
    // Cleared first, so that a click on a table outside its rows cannot leave the row of an
    // earlier click as the person for the commands.
    m_pContextRow = nullptr;
    m_ptContext = p;
    CPopupMenu menu;
    // A menu item needs a text: a person without a name gets a blank.
    const auto personHead = [&menu](const wxString& name) {
        // Name and life years are both added under this id, so choosing either line runs the same
        // command.
        menu.Append(ID_PERSON_BLOCK, name.empty() ? wxString(" ") : name);
    };
    const auto reports = [&menu] {
        menu.AppendSeparator();
        menu.AppendItem(ID_ANCESTOR_TABLES);
        menu.AppendItem(ID_REPORTS);
        menu.AppendSeparator();
    };
    CZZUnit* item = m_pContextItem;
    auto* box = dynamic_cast<CZZPerson*>(item);
    auto* table = dynamic_cast<CZZTable*>(item);
    auto* page = dynamic_cast<CZZAncPage*>(item);
    if (item) {
        if (box) {
            personHead(box->FormatName(2));
            const wxString years = FormatLifeYears(*box);
            if (!years.empty())
                personHead(years);
            reports();
        } else if (table) {
            m_pContextRow = table->GetRowAt(table->GetBoundsView(this, 0).YUp().top - p.y);
            if (m_pContextRow) {
                personHead(m_pContextRow->FormatName(2));
                reports();
            }
        } else if (page) {
            auto* definition = dynamic_cast<CDefAncPage*>(page->GetDefinition());
            std::unique_ptr<pf::Canvas> canvas = CreateClientCanvas();
            m_pContextAncPerson = nullptr;
            // Without a definition no slot can be measured, so the loop does not run and the page
            // gets no person lines, only the items common to all units.
            for (int i = 0; i < CZZAncPage::kSlots && definition; ++i) {
                CZZAncPerson* person = page->GetSlotPerson(i);
                if (person && Contains(definition->GetSlotRect(*canvas, *page, i), p)) {
                    m_pContextAncPerson = person;
                    personHead(person->FormatName(2));
                    reports();
                    break;
                }
            }
        }
        menu.AppendItem(ID_ADD_TO_VIEW);
        menu.AppendItem(ID_BRING_TO_FRONT, kMenuBitmapFront);
        menu.AppendItem(ID_SEND_TO_BACK, kMenuBitmapBack);
        menu.AppendItem(ID_DELETE_ITEMS);
        // The item's look: the double click on a text reaches it too.
        menu.AppendItem(ID_MODIFY_PROPERTIES);
        menu.AppendItem(ID_RESTORE_PROPERTIES);
        menu.AppendSeparator();
        // Growing ancestors is offered only while the unit has neither a father nor a mother
        // linked in the tree; one of them is enough to hide it.
        if ((box || table) && !item->GetParentUnit(CZZRelation::FATHER) &&
            !item->GetParentUnit(CZZRelation::MOTHER))
            menu.AppendItem(ID_EXPAND_ANCESTORS);
        if (box)
            menu.AppendItem(ID_EXPAND_DESCENDANTS);
        if (table) {
            if (table->m_nTableNumber > 0)
                menu.AppendItem(ID_EXPAND_TABLE_DESCENDANTS);
            menu.AppendItem(ID_ALIGN_GENERATION);
        }
        if (box || table) {
            menu.AppendItem(ID_SELECT_ANCESTORS);
            menu.AppendItem(ID_SELECT_DESCENDANTS);
        }
        if (box)
            menu.AppendItem(ID_SELECT_SPOUSES);
    }
    for (unsigned id : {ID_SELECT_ALL, ID_SELECT_ABOVE, ID_SELECT_BELOW, ID_SELECT_RIGHT, ID_SELECT_LEFT})
        menu.AppendItem(id);
    if (!item) {
        menu.AppendSeparator();
        menu.AppendItem(ID_TO_TEXT);
        menu.AppendItem(ID_ADD_MAP);
        // The position map needs a database the view can be tied to.
        if (doc->GetDatabaseDoc(true))
            menu.AppendItem(ID_POSITION_MAP);
    }
    // Without a window no menu appears, but the context members set above remain usable.
    if (m_pWindow)
        m_pWindow->PopupTreeMenu(menu, device);
}

// ---------------------------------------------------------------------------------------------------------
// Moving, stacking, selecting by position

void CPelloraniaView::MoveSelection(wxPoint drop) {
    CPelloraniaDoc* doc = GetTreeDocument();
    CZZUnit* dragged = doc ? doc->m_pDragUnit : nullptr;
    if (!dragged)
        return;
    // The mouse's displacement since the press.
    int dx = drop.x - dragged->GetPosition().x + dragged->m_ptDragOffset.x;
    // Adding the offset cancels the unit's own position: at y 100, pressed at 130 (offset -30) and
    // dropped at 180, the result is 180 - 100 - 30 = 50, the same as 180 - 130.
    int dy = drop.y - dragged->GetPosition().y + dragged->m_ptDragOffset.y;
    // Shift locks the move to the axis with the larger displacement: 40 and -15 become 40 and 0.
    // On a tie the move is vertical.
    if (doc->m_nDragKeys & kKeyShift) {
        if (std::abs(dx) > std::abs(dy))
            dy = 0;
        else
            dx = 0;
    }
    auto* record = new CUndoItem(CUndoItem::MOVED);
    for (CZZUnit* unit : doc->m_units) {
        if (!unit->GetSelection())
            continue;
        // Redrawn before and after the move, so that both the place it leaves and the place it
        // reaches are refreshed.
        RedrawItem(unit);
        // Has to come before SetPosition, while the unit still holds the position that undo should
        // bring back.
        record->AddItem(unit);
        const wxPoint at = unit->GetPosition();
        unit->SetPosition(at.x + dx, at.y + dy);
        RedrawItem(unit);
    }
    // Asked before the record is handed to AddUndo, after which this method no longer touches it.
    // With nothing selected the document is not marked as changed.
    if (!record->IsEmpty())
        doc->Modify(true);
    doc->AddUndo(record);
}

void CPelloraniaView::OnBringToFront() {
    Restack(true);
}

void CPelloraniaView::OnSendToBack() {
    Restack(false);
}

// The context item, if there is one, is restacked alone and the selection is ignored. The units
// are gathered in a separate vector because the second loop rearranges m_units. No undo record is
// made.
void CPelloraniaView::Restack(bool toFront) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    std::vector<CZZUnit*> affected;
    if (m_pContextItem)
        affected.push_back(m_pContextItem);
    else
        for (CZZUnit* unit : doc->m_units)
            if (unit->GetSelection())
                affected.push_back(unit);
    // Each goes to the end in turn, so the order among them stays: to the back, the last one taken ends at
    // the very back.
    for (CZZUnit* unit : affected) {
        // Taking the unit out first keeps it in the list once. With A B C D and A and C chosen,
        // the front gives B D A C and the back gives C A B D.
        doc->m_units.remove(unit);
        if (toFront)
            doc->m_units.push_back(unit);
        else
            doc->m_units.push_front(unit);
        RedrawItem(unit);
    }
    if (!affected.empty())
        doc->Modify(true);
}

// Adds to the selection and never removes from it. Units are compared by position, not by bounds,
// with the last context point: 0 is above, 1 below, 2 left and any other value right. Equal
// coordinates count, so a unit level with the click is chosen by both 0 and 1.
void CPelloraniaView::SelectByPosition(int side) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    const wxPoint c = m_ptContext;
    for (CZZUnit* unit : doc->m_units) {
        const wxPoint p = unit->GetPosition();
        const bool chosen = side == 0   ? p.y >= c.y
                            : side == 1 ? p.y <= c.y
                            : side == 2 ? p.x <= c.x
                                        : p.x >= c.x;
        if (chosen)
            unit->SetSelection(CZZItem::Selected());
    }
    doc->UpdateAllViews();
}

// ---------------------------------------------------------------------------------------------------------
// Properties

void CPelloraniaView::OnModifyProperties() {
    CPelloraniaDoc* doc = GetTreeDocument();
    CZZUnit* item = m_pContextItem;
    if (!doc || !item)
        return;
    CDefItem* definition = item->GetDefinition();
    if (!definition)
        return;
    const wxString title = item->GetSelectionTitle();
    // The sheet edits this copy, so cancelling leaves the item untouched. It is declared before
    // the sheet and so outlives it, which the page needs as it works on the raw pointer.
    std::unique_ptr<CDefItem> copy = item->CreatePropertyPage(definition);
    if (!copy)
        return;
    // The item's label travels through the dialog in the copy's comment field and is read back
    // after OK.
    copy->m_strComment = item->m_strLabel;
    ui::PropertySheet sheet(GetFrame(), pf::LoadResourceString(kIdsDefinitions));
    UseSwedishButtonLabels(sheet);
    CDefItemPage* page = CDefItemPage::Create(sheet.GetBookCtrl(), copy.get());
    if (!page)
        return;
    sheet.AddPage(page, title);
    if (sheet.Run("32822") != wxID_OK)
        return;
    item->m_strLabel = copy->m_strComment;
    // The copy is destroyed when this method returns, so ResetDefinition must not hold on to the
    // pointer.
    item->ResetDefinition(copy.get());
    // The other selected units follow only if they are of the same kind and agree on IsPerson.
    // They get the definition but keep their own labels.
    for (CZZUnit* unit : doc->m_units)
        if (unit != item && unit->GetSelection() && unit->m_strKind == item->m_strKind &&
            unit->IsPerson() == item->IsPerson())
            unit->ResetDefinition(copy.get());
    doc->Modify(true);
    doc->UpdateAllViews();
}

// Passes null as the definition to the clicked unit and to every selected one, whatever their
// kinds, unlike OnModifyProperties, which matches kinds. No undo record is made.
void CPelloraniaView::OnRestoreProperties() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || !m_pContextItem)
        return;
    for (CZZUnit* unit : doc->m_units)
        if (unit == m_pContextItem || unit->GetSelection())
            unit->ResetDefinition(nullptr);
    doc->Modify(true);
    doc->UpdateAllViews();
}

// ---------------------------------------------------------------------------------------------------------
// Delete and undo

void CPelloraniaView::ForgetUnit(CZZUnit* unit) {
    // Has to run while the unit is still alive, since the casts and the row and slot lookups below
    // read it. Restack and the menu conditions use m_pContextItem without looking it up in
    // m_units, so a pointer left behind would be followed after the unit is gone.
    if (m_pContextItem == unit)
        m_pContextItem = nullptr;
    if (m_pDropPerson && static_cast<CZZUnit*>(m_pDropPerson) == unit)
        m_pDropPerson = nullptr;
    if (m_pPendingSelection == unit)
        m_pPendingSelection = nullptr;
    // The row pointer is dropped only if it belongs to this table; a row of another table stays
    // valid.
    if (auto* table = dynamic_cast<CZZTable*>(unit); table && m_pContextRow && table->HasRow(m_pContextRow))
        m_pContextRow = nullptr;
    if (auto* page = dynamic_cast<CZZAncPage*>(unit);
        page && m_pContextAncPerson && page->HasSlotPerson(m_pContextAncPerson))
        m_pContextAncPerson = nullptr;
}

// The clicked unit is passed along with the request, and is null after a left press or a click
// that met no unit.
void CPelloraniaView::OnDeleteItems() {
    if (CPelloraniaDoc* doc = GetTreeDocument())
        doc->RemoveUnits(m_pContextItem);
}

void CPelloraniaView::OnEditUndo() {
    if (CPelloraniaDoc* doc = GetTreeDocument())
        doc->UndoLast();
}

// Not a pure query: the list is trimmed first, so that the answer, and with it the state of the
// undo command, reflects what is left to undo.
bool CPelloraniaView::UpdateEditUndo() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return false;
    doc->TrimUndoList();
    return !doc->m_undoList.empty();
}
