#include "tree/ZUnitView.h"

#include "tree/TreeServices.h"
#include "tree/ZZRelation.h"

namespace {

const int kElbow = 25;  // half the 50 x 50 elbow

// A stored -1 stands for the colour's default.
pf::Colorref StyleColour(int style, const wxString& attribute, pf::Colorref fallback) {
    const int value = ReadFigureStyleInt(style, attribute);
    return value == -1 ? fallback : static_cast<pf::Colorref>(value);
}

}  // namespace

void ZUnitView::BeginItem(int x, int y, int styleNumber) {
    m_ptPosition = wxPoint(x, y);
    m_nStyle = styleNumber;
}

void ZUnitView::EndItem(pf::Canvas&) {}

const ZUnitView::LineStyle& ZUnitView::Style() {
    const int revision = FigureStyleRevision();
    if (m_nCachedRevision >= 0 && revision <= m_nCachedRevision)
        return m_style;
    m_nCachedRevision = revision;
    const int width = ReadFigureStyleInt(m_nStyle, "borderWidth");
    m_style.frameWidth = width == 0 ? 1 : width;
    m_style.father = StyleColour(m_nStyle, "fatherColor", pf::Rgb(0, 0, 255));
    m_style.mother = StyleColour(m_nStyle, "motherColor", pf::Rgb(255, 0, 0));
    m_style.spouse = StyleColour(m_nStyle, "spouseColor", pf::Rgb(0, 255, 0));
    return m_style;
}

void ZUnitView::DrawRelation(pf::Canvas& dc, CZZRelation* relation) {
    CZZUnit* a = relation->m_pUnitA;
    CZZUnit* b = relation->m_pUnitB;
    if (!a || !b)
        return;
    const LineStyle& style = Style();
    const wxPoint posA = a->GetPosition();
    const wxPoint posB = b->GetPosition();
    pf::CanvasStateSaver saved(dc);
    switch (relation->m_nType) {
        case CZZRelation::FATHER:
        case CZZRelation::MOTHER: {
            const wxPoint anchorA = a->GetAnchorPoint(dc, posB.x, posB.y, relation->m_nType);
            const wxPoint anchorB = b->GetAnchorPoint(dc, posA.x, posA.y, CZZRelation::CHILD_END);
            dc.SetPen(pf::Pen{pf::PenStyle::Solid, style.frameWidth,
                              relation->m_nType == CZZRelation::FATHER ? style.father : style.mother});
            dc.DrawPolyline({anchorA, wxPoint(anchorA.x, anchorA.y - kElbow),
                             wxPoint(anchorB.x, anchorB.y + kElbow), anchorB});
            break;
        }
        case CZZRelation::MARRIAGE: {
            const wxPoint anchorA = a->GetAnchorPoint(dc, posB.x, posB.y, CZZRelation::MARRIAGE);
            const wxPoint anchorB = b->GetAnchorPoint(dc, posA.x, posA.y, CZZRelation::MARRIAGE);
            // The elbows step out from the sides the anchors sit on.
            const int side = anchorA.x > posA.x ? kElbow : -kElbow;
            dc.SetPen(relation->m_bEnded ? pf::Pen{pf::PenStyle::Dot, 1, style.spouse}
                                         : pf::Pen{pf::PenStyle::Solid, style.frameWidth, style.spouse});
            dc.DrawPolyline({anchorA, wxPoint(anchorA.x + side, anchorA.y),
                             wxPoint(anchorB.x - side, anchorB.y), anchorB});
            break;
        }
        default:
            LogTreeLine(wxString::Format("Default relation draw from %d to %d", a->GetId(3), b->GetId(3)));
            break;
    }
}
