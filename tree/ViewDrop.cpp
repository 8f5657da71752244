// The tree view's clipboard and drops: a picture of the selection copied as a bitmap, and drags ending on
// the view, which either move the view's own selection or bring persons from a person list.
#include <cmath>
#include <wx/dcmemory.h>

#include "core/ListPerson.h"
#include "core/OpenDocuments.h"
#include "core/PopupMenu.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/FamilyTableReads.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"
#include "tree/ChildFrame.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TableFiller.h"
#include "tree/TreeClipboard.h"
#include "tree/TreeCommands.h"
#include "tree/TreeServices.h"
#include "tree/TreeWindow.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

const unsigned kIdsFamily = 32838;         // "Familj"
const unsigned kIdsWrongDatabase = 32858;  // "Fönstret  godkänner bara personer från databasen %s"
const unsigned kIdsAlreadyThere = 32868;   // "Personen (personerna) finns redan"

const long long kMaxCopyPixels = 20000000;
// What one bitmap side may measure: the drawing surface of a memory DC is a cairo image.
const int kMaxBitmapSide = 32767;
const double kScreenDpi = 96.0;
const int kHimetricPerInch = 2540;

// Two rectangles share an area (touching edges do not count), as a rectangle intersection tells.
bool Meets(const pf::Rect& a, const pf::Rect& b) {
    // YUp turns both rectangles to top above bottom, which the comparisons rely on. All four are
    // strict: 0 to 100 and 100 to 200 across share only an edge and do not meet.
    const pf::Rect x = a.YUp(), y = b.YUp();
    return x.left < y.right && x.right > y.left && x.bottom < y.top && x.top > y.bottom;
}

// Edges count as inside, so a point on an edge shared by two boxes lies in both; OnDrop takes the
// first in list order.
bool Contains(const pf::Rect& r, wxPoint p) {
    const pf::Rect b = r.YUp();
    return p.x >= b.left && p.x <= b.right && p.y <= b.top && p.y >= b.bottom;
}

int HimetricToPixels(int v) {
    return static_cast<int>(std::lround(v * kScreenDpi / kHimetricPerInch));
}

}  // namespace

// Works out the bitmap for an area given in logical units. At scale 100 an inch is 25400 / 100 =
// 254 units, so an area 500 wide becomes 550 with its margin and 550 * 96 / 254 = 207 pixels at 96
// dpi. A zoom of 0 or less counts as 100.
CopyPlan PlanCopySize(const pf::Rect& area, int printerZoom, double dpi) {
    CopyPlan plan;
    plan.area = area.YUp();
    plan.logical = wxSize(plan.area.right - plan.area.left + 50, plan.area.top - plan.area.bottom + 50);
    int scale = printerZoom > 0 ? printerZoom : 100;
    // Kept at 1 or more, since a scale above 25400 would give 0 and the divisions below would
    // fail.
    long long extent = std::max(1, 25400 / scale);
    long long w = plan.logical.GetWidth() * static_cast<long long>(dpi) / extent;
    long long h = plan.logical.GetHeight() * static_cast<long long>(dpi) / extent;
    if (w * h > kMaxCopyPixels) {
        // Both sides shrink by the square root, so the area meets the limit and the shape stays:
        // 10000 by 8000 is four times too much, f is 0.5, and 5000 by 4000 is left, with scale 100
        // becoming 50.
        const double f = std::sqrt(static_cast<double>(kMaxCopyPixels) / static_cast<double>(w * h));
        w = static_cast<long long>(w * f);
        h = static_cast<long long>(h * f);
        // The scale shrinks with the bitmap, from the printer zoom it started at.
        scale = std::max(1, static_cast<int>(scale * f));
    }
    plan.pixels = wxSize(static_cast<int>(w), static_cast<int>(h));
    plan.scale = scale;
    return plan;
}

// ---------------------------------------------------------------------------------------------------------
// Copy and cut

CopyPlan CPelloraniaView::PlanCopy() {
    CPelloraniaDoc* doc = GetTreeDocument();
    const pf::Rect cell = m_rcPage.YUp();
    const int w = cell.right - cell.left, h = cell.top - cell.bottom;
    // Selected units are sought in 201 page cells across and 399 up and down, centred on m_rcPage;
    // those outside are left out of the picture.
    const pf::Rect search{cell.left - 100 * w, cell.top + 199 * h, cell.right + 100 * w,
                          cell.bottom - 199 * h};
    pf::Rect area;
    bool any = false;
    if (doc)
        for (CZZUnit* unit : doc->m_units) {
            if (!unit->GetSelection())
                continue;
            const pf::Rect bounds = unit->GetBoundsView(this, 1).YUp();
            if (!Meets(bounds, search))
                continue;
            area = any ? area.Union(bounds) : bounds;
            any = true;
        }
    const int searchHeight = search.top - search.bottom;
    if (area.top - area.bottom > searchHeight)
        area.bottom = area.top - searchHeight / 2;
    const CChildFrame* frame = GetChildFrame();
    CopyPlan plan = PlanCopySize(area, frame ? frame->m_nPrinterZoom : 100, kScreenDpi);
    plan.search = search;
    return plan;
}

wxBitmap CPelloraniaView::RenderCopy(const CopyPlan& plan) {
    CPelloraniaDoc* doc = GetTreeDocument();
    const int w = plan.pixels.GetWidth(), h = plan.pixels.GetHeight();
    wxBitmap bitmap;
    // An empty or oversized plan leaves the bitmap invalid, and so does a failed Create; all of
    // these end in the message and an invalid bitmap, which the callers test with IsOk.
    if (w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide)
        bitmap.Create(w, h, 24);
    if (!bitmap.IsOk()) {
        ui::Message(
            wxString::Format(
                wxString::FromUTF8("Bilden kan inte skapas: den skulle bli %d × %d punkter stor."), w, h),
            ui::Buttons::Ok, ui::Icon::Warning);
        return wxBitmap();
    }
    wxMemoryDC dc(bitmap);
    pf::CanvasMapping mapping;
    mapping.dpiX = mapping.dpiY = kScreenDpi;
    mapping.zoom = plan.scale;
    mapping.origin = wxPoint(plan.area.left, plan.area.top);
    pf::WxCanvas canvas(dc, mapping);
    // A new bitmap's content is undefined, so it is painted white first, over plan.logical and
    // thus the margin too.
    canvas.SetPen(pf::Pen{pf::PenStyle::Solid, 0, pf::Rgb(255, 255, 255)});
    canvas.SetBrush(pf::Brush{false, pf::Rgb(255, 255, 255)});
    canvas.DrawRectangle(pf::Rect{plan.area.left, plan.area.top, plan.area.left + plan.logical.GetWidth(),
                                  plan.area.top - plan.logical.GetHeight()});
    if (doc) {
        // Lines come first, so that units cover them where they meet. They are drawn whether
        // selected or not.
        for (CZZRelation* line : doc->m_relations)
            line->DrawInView(canvas, this);
        // Plain drawing: the picture carries no selection marks.
        for (CZZUnit* unit : doc->m_units)
            if (Meets(unit->GetBoundsDC(canvas, 1), plan.search))
                unit->Draw(canvas, doc);
    }
    // A bitmap must leave its memory DC before it is used elsewhere, such as on the clipboard.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CPelloraniaView::OnEditCopy() {
    const CopyPlan plan = PlanCopy();
    const wxBitmap bitmap = RenderCopy(plan);
    if (bitmap.IsOk())
        PutBitmapOnClipboard(bitmap);
}

void CPelloraniaView::OnEditCut() {
    const wxBitmap bitmap = RenderCopy(PlanCopy());
    // What could not be copied is not deleted.
    if (bitmap.IsOk() && PutBitmapOnClipboard(bitmap))
        OnDeleteItems();
}

// ---------------------------------------------------------------------------------------------------------
// Drag feedback and drops

wxDragResult CPelloraniaView::OnDragEnter(wxPoint device, bool control, bool shift, const void* block,
                                          size_t blockSize) {
    wxSize size, offset;
    GetDragObjectInfo(block, blockSize, &size, &offset);
    m_dragSize = wxSize(HimetricToPixels(size.GetWidth()), HimetricToPixels(size.GetHeight()));
    m_dragOffset = wxSize(HimetricToPixels(offset.GetWidth()), HimetricToPixels(offset.GetHeight()));
    return OnDragOver(device, control, shift);
}

wxDragResult CPelloraniaView::OnDragOver(wxPoint device, bool control, bool shift) {
    // The top left corner of the dragged unit, not the pointer: gripped 30 pixels in, a unit under
    // the pointer at 130 starts at 100.
    const wxPoint p = device - m_dragOffset;
    wxRect object(p, m_dragSize);
    // A drag without a size still needs something that can meet the client area: a 2 by 2 square
    // around the point.
    if (object.IsEmpty())
        object = wxRect(p.x - 1, p.y - 1, 2, 2);
    const wxRect view(wxPoint(0, 0), m_sizeClient);
    // Outside the client area there is no drop; inside, Control and Shift together link, Control
    // alone copies, and Shift alone or no key moves.
    const wxDragResult effect = !object.Intersects(view) ? wxDragNone
                                : control && shift       ? wxDragLink
                                : control                ? wxDragCopy
                                                         : wxDragMove;
    if (p == m_dragPoint && m_prevDropEffect == effect)
        return effect;
    m_prevDropEffect = effect;
    // The last point inside is kept when the effect is none; GetDropFeedback tests the effect
    // first and then shows nothing.
    if (effect != wxDragNone)
        m_dragPoint = p;
    if (m_pWindow)
        m_pWindow->ShowDropFeedback(GetDropFeedback());
    return effect;
}

wxRect CPelloraniaView::GetDropFeedback() const {
    if (m_prevDropEffect == wxDragNone)
        return wxRect();
    const wxRect object(m_dragPoint, m_dragSize);
    return object.IsEmpty() ? wxRect(m_dragPoint.x - 1, m_dragPoint.y - 1, 2, 2) : object;
}

void CPelloraniaView::OnDragLeave() {
    if (m_prevDropEffect != wxDragNone && m_pWindow)
        m_pWindow->ShowDropFeedback(wxRect());
    m_prevDropEffect = wxDragNone;
}

void CPelloraniaView::OnDrop(wxPoint device) {
    CPelloraniaDoc* doc = GetTreeDocument();
    // Comes before all else, so the outline is gone even when there is no document or a message
    // box opens below.
    OnDragLeave();
    if (!doc)
        return;
    const wxPoint d = DeviceToLogical(device);
    SetPageRectAt(d.x, d.y);
    m_pDropPerson = nullptr;
    for (CZZUnit* unit : doc->m_units) {
        auto* box = dynamic_cast<CZZPerson*>(unit);
        if (box && Contains(box->GetBoundsView(this, 0), d)) {
            m_pDropPerson = box;
            break;
        }
    }
    if (doc->m_pDragUnit) {
        MoveSelection(d);
    } else if (auto* database = dynamic_cast<CListDoc*>(DragSourceDocument())) {
        // Only a person list's drag brings persons; a person editor's, or any other, is passed over.
        DropPersons(*database, DragKind(), d);
    }
    // Cleared last, or the next person drop would be taken for a move of the selection.
    doc->m_pDragUnit = nullptr;
}

// Ties a tree to one person database. A tree with no template yet takes the title, media folder
// and owner text from this one; otherwise the titles must agree, whatever the letter case. It can
// change the document and show a message, so DropPersons calls it only once it knows there is a
// document and someone to place.
bool CPelloraniaView::DatabaseAccepts(CListDoc& database) {
    CPelloraniaDoc* doc = GetTreeDocument();
    CDocSummaryInfo* summary = doc->GetSummaryInfo();
    const wxString before = doc->GetTemplate();
    const wxString title = database.GetDatabaseTitle();
    if (before.empty()) {
        doc->m_strMediaFolder = database.GetMediaFolder();
        summary->SetTemplate(title);
        summary->SetTitle(pf::LoadResourceString(kIdsFamily));
        summary->SetComments(database.m_strOwnerInfo);
    }
    LogTreeLine(wxString::Format("view template = '%s'", before));
    LogTreeLine(wxString::Format("db title '%s'", title));
    if (doc->GetTemplate().CmpNoCase(title) != 0) {
        ui::Message(wxString::Format(pf::LoadResourceString(kIdsWrongDatabase), doc->GetTemplate()));
        return false;
    }
    // The boxes fill themselves from this database.
    doc->m_pDatabaseDoc = &database;
    return true;
}

void CPelloraniaView::DropPersons(CListDoc& database, int kind, wxPoint d) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || database.m_dragPersons.empty() || !DatabaseAccepts(database))
        return;
    m_ptInsert = d;
    // Kind 1 takes the first person only and leaves the choice of what to add to the menu; other
    // kinds place a box for each person at once, under one undo record.
    if (kind == 1) {
        m_pDropListPerson = database.m_dragPersons.front();
        ShowDropMenu(LogicalToDevice(pf::Rect{d.x, d.y, d.x, d.y}).GetTopLeft());
        return;
    }
    auto* record = new CUndoItem(CUndoItem::ADDED);
    const int k = DropGridWidth(static_cast<int>(database.m_dragPersons.size()));
    int x = m_ptInsert.x, y = m_ptInsert.y, inRow = 0, failures = 0;
    for (CListPerson* row : database.m_dragPersons) {
        m_pDropListPerson = row;
        CZZPerson* box = AddPersonBox(row, x, y, record);
        if (!box) {
            ++failures;
            continue;
        }
        const pf::Rect bounds = box->GetBoundsView(this, 1).YUp();
        // Fills rows of k boxes. With k 3 and boxes of 200 by 100 dropped at (0, 0), the first row
        // stands at x 0, 200 and 400, and the fourth box at (0, -100), as y grows upwards. A
        // person already in the tree uses no place.
        if (++inRow < k) {
            x += bounds.right - bounds.left;
        } else {
            x = m_ptInsert.x;
            y -= bounds.top - bounds.bottom;
            inRow = 0;
        }
    }
    doc->AddUndo(record);
    if (failures > 0)
        ui::Message(pf::LoadResourceString(kIdsAlreadyThere));
}

// Gives null when the person already has a box, which DropPersons counts as a failure. The record
// may be null, and the box is then added without one.
CZZPerson* CPelloraniaView::AddPersonBox(CListPerson* row, int x, int y, CUndoItem* record) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc || !row || doc->FindUnit(row->UnitId, 1))
        return nullptr;
    CZZPerson* box = doc->AddPersonBox(*row, x, y);
    if (record)
        record->AddItem(box);
    RedrawItem(box);
    return box;
}

void CPelloraniaView::ShowDropMenu(wxPoint device) {
    CPelloraniaDoc* doc = GetTreeDocument();
    db::Connection* connection = doc->GetConnection(false);
    if (!connection || !m_pDropListPerson)
        return;
    const wxString name = m_pDropListPerson->FormatName(2);
    bool hasTable = false;
    try {
        // If the read fails, the error is shown and hasTable stays false, so the menu is built as
        // for a person without tables.
        hasTable = FamilyTableReads(*connection).HasNumberedFamily(m_pDropListPerson->UnitId);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    std::vector<unsigned> commands;
    if (m_pDropPerson)
        commands.push_back(ID_SHOW_KINSHIP);
    commands.push_back(ID_COPY_PERSON);
    if (hasTable) {
        commands.push_back(ID_COPY_TABLE);
    } else {
        // Without numbered tables the person's family comes from Relations, when there is one to show.
        CZZTable family(doc, m_pDropListPerson->Sex, m_ptInsert.x, m_ptInsert.y);
        if (CTableFiller(*connection)
                .FillFromRelations(family, m_pDropListPerson->UnitId, m_pDropListPerson->Sex) > 1)
            commands.push_back(ID_COPY_FAMILY);
    }
    if (!m_pWindow)
        return;
    // The menu waits for the drag to end: while it runs the pointer belongs to the drag.
    CTreeWindow* window = m_pWindow;
    // Everything is captured by value, as this method has returned by the time the call runs. The
    // window queues the call on itself, so the call goes with the window if that is destroyed
    // first.
    window->CallAfter([window, name, commands, device] {
        CPopupMenu menu;
        // A disabled first item serves as the heading; wx expects a label here, so a missing name
        // becomes a space.
        menu.Append(wxID_ANY, name.empty() ? wxString(" ") : name)->Enable(false);
        menu.AppendSeparator();
        for (unsigned id : commands)
            menu.AppendItem(id);
        window->PopupTreeMenu(menu, device);
    });
}
