/*
 * Holds the state and default behaviour shared by the things on a tree page. The item layer stores
 * a snapped position, label, selection marker and definition, and its drawing and bounds do
 * nothing until overridden. The unit layer adds relation lines and lets a new position push the
 * document's extent outward. Both reach the document through m_pDocument, which may be null, and
 * report changes to it with SetModified. When stored, the item's fields come before the unit's.
 */
#include "tree/ZZItem.h"

#include <algorithm>
#include <climits>

#include "tree/DefItem.h"
#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/TreeServices.h"
#include "tree/ZZRelation.h"

int CZZItem::s_nLastItemNumber = 0;

const pf::ArchiveClass CZZItem::s_class{"CZZItem", 0, false,
                                        []() -> pf::ArchiveObject* { return new CZZItem; }};
const pf::ArchiveClass CZZUnit::s_class{"CZZUnit", 1, false,
                                        []() -> pf::ArchiveObject* { return new CZZUnit; }};

// Only the address matters: a static object gives a pointer that is never null and stays the same
// for the whole run.
CZZItem::Marker CZZItem::Selected() {
    static const char marker = 0;
    return &marker;
}

CZZItem::CZZItem() : CZZItem(LoadingTreeDocument()) {}

CZZItem::CZZItem(TreeItemHost* document) : m_nItemNumber(++s_nLastItemNumber), m_pDocument(document) {}

// The label, selection and definition are not taken over, so a copy starts unselected and without
// a label.
CZZItem::CZZItem(const CZZItem& other)
    : wxObject(),
      pf::ArchiveObject(),
      m_nItemNumber(other.m_nItemNumber),
      m_ptPosition(0, 0),
      m_pDocument(other.m_pDocument) {}

CZZItem::~CZZItem() = default;

void CZZItem::SetModified() {
    if (m_pDocument)
        m_pDocument->MarkModified();
}

void CZZItem::Draw(pf::Canvas&, TreeItemHost*) {}

void CZZItem::DrawInView(pf::Canvas&, TreeSurface*) {}

pf::Rect CZZItem::GetBoundsDC(pf::Canvas&, int) {
    return pf::Rect{};
}

pf::Rect CZZItem::GetBoundsView(TreeSurface*, int) {
    return pf::Rect{};
}

void CZZItem::ResetDefinition(CDefItem*) {}

int CZZItem::SetPosition(int x, int y) {
    // Integer division truncates toward zero: -37 snaps to -30.
    m_ptPosition = wxPoint(x / 10 * 10, y / 10 * 10);
    return 0;
}

int CZZItem::SetPositionPt(wxPoint point) {
    SetPosition(point.x, point.y);
    return 0;
}

wxPoint CZZItem::GetPosition() const {
    return m_ptPosition;
}

// Hands back the marker it replaces, so a caller can restore it later.
CZZItem::Marker CZZItem::SetSelection(Marker marker) {
    const Marker previous = m_pSelection;
    m_pSelection = marker;
    return previous;
}

CZZItem::Marker CZZItem::GetSelection() const {
    return m_pSelection;
}

CDefItem* CZZItem::GetDefinition() {
    return m_pDefinition.get();
}

void CZZItem::Serialize(pf::ArchiveWriter& ar) const {
    ar.WriteInt(m_ptPosition.x);
    ar.WriteInt(m_ptPosition.y);
    ar.WriteString(m_strLabel);
}

// Reads in the order the writer stores. The document is set first, since derived readers may need
// it once this returns.
void CZZItem::Serialize(pf::ArchiveReader& ar) {
    m_pDocument = LoadingTreeDocument();
    m_ptPosition.x = ar.ReadInt();
    m_ptPosition.y = ar.ReadInt();
    m_strLabel = ar.ReadString();
}

CZZUnit::CZZUnit() = default;

// The call is qualified because a derived override cannot be reached while the base is being
// constructed. SetModified follows separately, as SetPosition marks the document only when the
// extent grows.
CZZUnit::CZZUnit(TreeItemHost* document, int x, int y) : CZZItem(document) {
    CZZUnit::SetPosition(x, y);
    SetModified();
}

CZZUnit::CZZUnit(const CZZUnit& other) : CZZItem(other), m_strKind(other.m_strKind) {}

// Destruction also counts as a change, so a non-null m_pDocument must still be alive here. The
// lines in m_relations are not deleted, because the unit does not own them.
CZZUnit::~CZZUnit() {
    SetModified();
    m_dataRelations.clear();
    m_pDefinition.reset();
}

int CZZUnit::SetPosition(int x, int y) {
    CZZItem::SetPosition(x, y);
    if (!m_pDocument)
        return 0;
    // The tests use x and y as given, before snapping; every division truncates toward zero. The page grows
    // by whole pages so that two pages lie beyond the unit's page.
    const wxSize page = m_pDocument->GetPageSize();
    const int w = page.GetWidth(), h = page.GetHeight();
    if (w <= 0 || h <= 0)
        return 0;
    // Positions and page sizes come from files too: the sums are taken wide and the sides kept within int.
    const auto side = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    const long long lw = w, lh = h;
    const pf::Rect old = m_pDocument->GetExtent();
    pf::Rect e = old;
    // A side moves once the unit comes within half a page of it, or passes it. With w = 1900 and
    // right = 1900, x = 1000 exceeds 950, so right becomes (0 + 2) * 1900 = 3800. The extent never
    // shrinks here.
    if (x < e.left + lw / 2)
        e.left = side((x / lw - 2) * lw);
    if (x > e.right - lw / 2)
        e.right = side((x / lw + 2) * lw);
    if (y > e.top - lh / 2)
        e.top = side((y / lh + 2) * lh);
    if (y < e.bottom + lh / 2)
        e.bottom = side((y / lh - 2) * lh);
    // A move that fits the present extent answers 0 and leaves marking the document as modified to
    // the caller.
    if (e == old)
        return 0;
    m_pDocument->SetExtent(e.left, e.top, e.right, e.bottom);
    m_pDocument->UpdateAllScrollSizes();
    SetModified();
    return 1;
}

int CZZUnit::SetPositionPt(wxPoint point) {
    return SetPosition(point.x, point.y);
}

wxString CZZUnit::GetSelectionTitle() const {
    return "None";
}

std::unique_ptr<CDefItem> CZZUnit::CreatePropertyPage(CDefItem*) {
    return nullptr;
}

int CZZUnit::IsPerson() const {
    return 0;
}

int CZZUnit::GetId(int) const {
    return m_nItemNumber;
}

void CZZUnit::DrawSelectionMarks(pf::Canvas& dc, TreeSurface* view) {
    if (!GetSelection() || dc.IsPrinting() || (m_pDocument && m_pDocument->IsDragging()))
        return;
    // Mode 0 puts the marks on the tight rectangle, not on the wider one used for redrawing.
    const pf::Rect r = GetBoundsView(view, 0).YUp();
    if (view && !view->IsRectVisible(r))
        return;
    pf::CanvasStateSaver saved(dc);
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, 1, 0});
    dc.SetBrush(pf::Brush{false, 0});
    for (const wxPoint corner : {wxPoint(r.left, r.top), wxPoint(r.left, r.bottom), wxPoint(r.right, r.top),
                                 wxPoint(r.right, r.bottom)})
        dc.DrawRectangle(pf::Rect{corner.x - 5, corner.y + 5, corner.x + 5, corner.y - 5});
}

// The list also holds lines where this unit is end A, such as those to its children, so the end
// has to be tested as well as the type. Null when no line fits.
CZZRelation* CZZUnit::FindRelation(int type) const {
    for (CZZRelation* line : m_relations)
        if (line->m_nType == type && line->m_pUnitB == this)
            return line;
    return nullptr;
}

CZZUnit* CZZUnit::GetParentUnit(int type) const {
    CZZRelation* line = FindRelation(type);
    return line ? line->m_pUnitA : nullptr;
}

wxPoint CZZUnit::GetAnchorPoint(pf::Canvas& dc, int refX, int, int anchorKind) {
    const pf::Rect r = GetBoundsDC(dc, 0).YUp();
    const wxPoint p = GetPosition();
    switch (anchorKind) {
        case 1:
        case 2:
            return wxPoint((r.left + r.right) / 2, r.bottom);
        case 3:
            return wxPoint((r.left + r.right) / 2, r.top);
        case 4:
            // The side is chosen against the unit's position, not the middle of its box: for a
            // unit at x = 500, refX 800 gives the right side, while 500 or less gives the left.
            return wxPoint(refX - p.x > 0 ? r.right : r.left, (r.top + r.bottom) / 2);
        default:
            return p;
    }
}

// Starts from the unit's own box, so a unit without lines still gets a usable rectangle.
pf::Rect CZZUnit::GetBoundsWithRelations(TreeSurface* view) {
    pf::Rect bounds = GetBoundsView(view, 1).YUp();
    for (CZZRelation* line : m_relations)
        bounds = bounds.Union(line->GetBoundsView(view, 1));
    return bounds;
}

void CZZUnit::Serialize(pf::ArchiveWriter& ar) const {
    CZZItem::Serialize(ar);
    ar.WriteString(m_strKind);
}

void CZZUnit::Serialize(pf::ArchiveReader& ar) {
    CZZItem::Serialize(ar);
    m_strKind = ar.ReadString();
}
