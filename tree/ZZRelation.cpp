#include "tree/ZZRelation.h"

#include <algorithm>

#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/UnitIndex.h"
#include "tree/ZUnitView.h"

namespace {

// Half the 50 x 50 elbow the bounds allow for.
const int kElbow = 25;

}  // namespace

const pf::ArchiveClass CZZRelation::s_class{"CZZRelation", 2, true,
                                            []() -> pf::ArchiveObject* { return new CZZRelation; }};

CZZRelation::CZZRelation() = default;

CZZRelation::CZZRelation(TreeItemHost* document, CZZUnit* a, CZZUnit* b, int type)
    : CZZItem(document), m_nType(type) {
    m_nKindA = a->IsPerson();
    m_nIdA = a->GetId(3);
    m_nKindB = b->IsPerson();
    m_nIdB = b->GetId(3);
    switch (type) {
        case FATHER:
        case MOTHER:
            if ((type == FATHER && a->m_strKind == "F") || (type == MOTHER && a->m_strKind == "M")) {
                m_nType = REJECTED;
                break;
            }
            m_pUnitA = a;
            m_pUnitB = b;
            // A child has one father line and one mother line.
            if (b->FindRelation(type)) {
                m_nType = REJECTED;
                break;
            }
            b->m_relations.push_back(this);
            a->m_relations.push_back(this);
            break;
        case MARRIAGE:
            m_pUnitA = HusbandFirst(a, b) ? a : b;
            m_pUnitB = HusbandFirst(a, b) ? b : a;
            m_pUnitA->m_relations.push_back(this);
            m_pUnitB->m_relations.push_back(this);
            break;
        default:
            break;
    }
    SetModified();
}

CZZRelation::~CZZRelation() = default;

bool CZZRelation::HusbandFirst(const CZZUnit* a, const CZZUnit* b) {
    const auto rank = [](const CZZUnit* unit) {
        return unit->m_strKind == "M" ? 0 : unit->m_strKind == "F" ? 2 : 1;
    };
    return rank(a) < rank(b) || (rank(a) == rank(b) && rank(a) == 0);
}

void CZZRelation::Draw(pf::Canvas& dc, TreeItemHost* document) {
    ZUnitView* renderer = document ? document->GetLineView() : nullptr;
    if (!renderer)
        return;
    renderer->BeginItem(m_ptPosition.x, m_ptPosition.y, 0);
    renderer->DrawRelation(dc, this);
    renderer->EndItem(dc);
}

void CZZRelation::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    Draw(dc, view ? view->GetItemHost() : m_pDocument);
}

pf::Rect CZZRelation::GetBoundsDC(pf::Canvas& dc, int) {
    if (!m_pUnitA || !m_pUnitB)
        return pf::Rect{};
    const wxPoint a = m_pUnitA->GetPosition();
    const wxPoint b = m_pUnitB->GetPosition();
    switch (m_nType) {
        case FATHER:
        case MOTHER:
            return pf::Rect::Bounding(GetPath(dc));
        case MARRIAGE: {
            const wxPoint anchorA = m_pUnitA->GetAnchorPoint(dc, b.x, b.y, MARRIAGE);
            const wxPoint anchorB = m_pUnitB->GetAnchorPoint(dc, a.x, a.y, MARRIAGE);
            const int side = anchorA.x > anchorB.x ? kElbow : -kElbow;
            return pf::Rect::Bounding({anchorA, wxPoint(anchorA.x + side, anchorA.y), anchorB});
        }
        default:
            return pf::Rect{a.x, a.y, b.x, b.y}.YUp();
    }
}

std::vector<wxPoint> CZZRelation::GetPath(pf::Canvas& dc) {
    if (!m_pUnitA || !m_pUnitB)
        return {};
    const wxPoint a = m_pUnitA->GetPosition();
    const wxPoint b = m_pUnitB->GetPosition();
    switch (m_nType) {
        case FATHER:
        case MOTHER: {
            const wxPoint anchorA = m_pUnitA->GetAnchorPoint(dc, b.x, b.y, m_nType);
            const wxPoint anchorB = m_pUnitB->GetAnchorPoint(dc, a.x, a.y, CHILD_END);
            return {anchorA, wxPoint(anchorA.x, anchorA.y - kElbow), wxPoint(anchorB.x, anchorB.y + kElbow),
                    anchorB};
        }
        case MARRIAGE: {
            const wxPoint anchorA = m_pUnitA->GetAnchorPoint(dc, b.x, b.y, MARRIAGE);
            const wxPoint anchorB = m_pUnitB->GetAnchorPoint(dc, a.x, a.y, MARRIAGE);
            // The elbows step out from the sides the anchors sit on.
            const int side = anchorA.x > a.x ? kElbow : -kElbow;
            return {anchorA, wxPoint(anchorA.x + side, anchorA.y), wxPoint(anchorB.x - side, anchorB.y),
                    anchorB};
        }
        default:
            return {};
    }
}

pf::Rect CZZRelation::GetBoundsView(TreeSurface* view, int mode) {
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(view);
    return GetBoundsDC(*canvas, mode);
}

CZZItem::Marker CZZRelation::GetSelection() const {
    const bool both = m_pUnitA && m_pUnitB && m_pUnitA->GetSelection() && m_pUnitB->GetSelection();
    return both ? Selected() : nullptr;
}

int CZZRelation::RelinkRelation() {
    if (m_nType == REJECTED || !m_pDocument)
        return 0;
    // Each end is the first unit whose kind is the stored kind and whose id for that kind is the stored id.
    // Comparing the kind keeps a text or picture whose item number happens to equal a UnitId from catching
    // a line.
    CZZUnit* first = nullptr;
    CZZUnit* second = nullptr;
    if (const CUnitIndex* index = m_pDocument->GetUnitIndex()) {
        first = index->Find(m_nKindA, m_nIdA);
        second = index->Find(m_nKindB, m_nIdB);
    } else {
        for (CZZUnit* unit : m_pDocument->GetUnits()) {
            if (!first && unit->IsPerson() == m_nKindA && unit->GetId(m_nKindA) == m_nIdA)
                first = unit;
            if (!second && unit->IsPerson() == m_nKindB && unit->GetId(m_nKindB) == m_nIdB)
                second = unit;
            if (first && second)
                break;
        }
    }
    // The stored order is the order the ends were given in; a marriage puts the husband at end A again, as
    // the constructor did, or the document's marriage lookup would miss the line.
    if (m_nType == MARRIAGE && first && (second ? !HusbandFirst(first, second) : first->m_strKind != "M"))
        std::swap(first, second);
    m_pUnitA = first;
    m_pUnitB = second;
    int attached = 0;
    for (CZZUnit* end : {m_pUnitA, m_pUnitB}) {
        if (end) {
            end->m_relations.push_back(this);
            ++attached;
        }
    }
    return attached;
}

void CZZRelation::UnlinkRelation(bool fromDocument) {
    if (m_nType == REJECTED)
        return;
    for (CZZUnit* end : {m_pUnitA, m_pUnitB})
        if (end)
            end->m_relations.remove(this);
    if (m_pDocument && fromDocument)
        m_pDocument->ReleaseRelation(this);
    m_pUnitA = nullptr;
    m_pUnitB = nullptr;
}

void CZZRelation::Serialize(pf::ArchiveWriter& ar) const {
    CZZItem::Serialize(ar);
    ar.WriteInt(m_nKindA);
    ar.WriteInt(m_nIdA);
    ar.WriteInt(m_nKindB);
    ar.WriteInt(m_nIdB);
    ar.WriteInt(m_nType);
    ar.WriteString(m_strDate);
    ar.WriteString(m_strPlace);
    ar.WriteInt(m_bEnded);
}

void CZZRelation::Serialize(pf::ArchiveReader& ar) {
    // A record read outside the object framing has no stored schema and is taken as the current one.
    const int schema = ar.ObjectSchema();
    CZZItem::Serialize(ar);
    m_pUnitA = nullptr;
    m_pUnitB = nullptr;
    m_nKindA = ar.ReadInt();
    m_nIdA = ar.ReadInt();
    m_nKindB = ar.ReadInt();
    m_nIdB = ar.ReadInt();
    m_nType = ar.ReadInt();
    m_strDate = ar.ReadString();
    m_strPlace = ar.ReadString();
    // The ended flag came with schema 2.
    m_bEnded = schema < 0 || schema >= 2 ? ar.ReadInt() : 0;
    // Attached only once the whole record is read, so a record cut short leaves no unit pointing at a line
    // that is then thrown away.
    RelinkRelation();
}
