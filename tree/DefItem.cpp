/*
 * Holds the settings shared by the definitions of tree items, and the additional ones of those
 * drawn as boxes, and copies, stores and samples them. CDefUnit extends CDefItem and calls it
 * first when copying and serializing, so the base fields lead the record. The drawing methods of
 * CDefItem are empty and leave the drawing to derived classes. A new stored field has to be added
 * to the copying and to both Serialize methods of its class, at the same place in the two.
 */
#include "tree/DefItem.h"

#include "platform/StringTable.h"
#include "tree/TreeServices.h"

// The size is scaled by 2.54 with integer division before the conversion: 120 tenths of a point
// are passed on as 304.
int TreeFontHeight(int tenthsOfPoint) {
    return pf::PointFontHeight(tenthsOfPoint * 254 / 100);
}

const pf::ArchiveClass CDefItem::s_class{"CDefItem", 0, false,
                                         []() -> pf::ArchiveObject* { return new CDefItem; }};
const pf::ArchiveClass CDefUnit::s_class{"CDefUnit", 0, false,
                                         []() -> pf::ArchiveObject* { return new CDefUnit; }};

// The default form leaves the colours to the record that is read next; they start black here.
CDefItem::CDefItem() : CDefItem(kDialogId) {}

CDefItem::CDefItem(unsigned dialogId) : m_strFontFace(DialogFontFace()), m_nDialogId(dialogId) {}

// The dialog id comes from the caller and not from the source, so settings can pass between
// definitions of different kinds.
CDefItem::CDefItem(unsigned dialogId, const CDefItem& other) : m_nDialogId(dialogId) {
    CopyItemFields(other);
}

CDefItem::~CDefItem() = default;

// Copies the nine fields that Serialize stores and leaves out the dialog id.
void CDefItem::CopyItemFields(const CDefItem& other) {
    m_strComment = other.m_strComment;
    m_nLineWidth = other.m_nLineWidth;
    m_nDateFormat = other.m_nDateFormat;
    m_crLine = other.m_crLine;
    m_crText = other.m_crText;
    m_strFontFace = other.m_strFontFace;
    m_nFontSize = other.m_nFontSize;
    m_bBold = other.m_bBold;
    m_bItalic = other.m_bItalic;
}

void CDefItem::DrawIfVisible(pf::Canvas&, TreeSurface*, CZZItem*) {}

void CDefItem::DrawItem(pf::Canvas&, TreeItemHost*, CZZItem*) {}

void CDefItem::Refresh() {}

pf::Font CDefItem::MakeTreeFont() const {
    return pf::Font{m_strFontFace, TreeFontHeight(m_nFontSize), m_bBold ? 700 : 400, m_bItalic != 0};
}

// The record has no field names or counts, only values in this order. A changed order or type
// shifts every later value, including those that CDefUnit writes behind it.
void CDefItem::Serialize(pf::ArchiveWriter& ar) const {
    ar.WriteInt(m_nLineWidth);
    ar.WriteDword(m_crLine);
    ar.WriteDword(m_crText);
    ar.WriteInt(m_nDateFormat);
    ar.WriteString(m_strFontFace);
    ar.WriteInt(m_nFontSize);
    ar.WriteInt(m_bBold);
    ar.WriteInt(m_bItalic);
    ar.WriteString(m_strComment);
}

// Values are taken as read, without a range check, so code that uses one as a choice must cope
// with others, as CDefAncPage does by treating an unknown name format as 2.
void CDefItem::Serialize(pf::ArchiveReader& ar) {
    m_nLineWidth = ar.ReadInt();
    m_crLine = ar.ReadDword();
    m_crText = ar.ReadDword();
    m_nDateFormat = ar.ReadInt();
    m_strFontFace = ar.ReadString();
    m_nFontSize = ar.ReadInt();
    m_bBold = ar.ReadInt();
    m_bItalic = ar.ReadInt();
    m_strComment = ar.ReadString();
}

CDefUnit::CDefUnit() : CDefItem(kDialogId) {}

CDefUnit::CDefUnit(unsigned dialogId)
    : CDefItem(dialogId), m_nNameFormat(1), m_nShape(0), m_bShowOccupation(1) {}

// The source may be a plain CDefItem; then only the base fields are copied and the unit's own keep
// their member defaults.
CDefUnit::CDefUnit(unsigned dialogId, const CDefItem& other) : CDefItem(dialogId, other) {
    if (const auto* unit = dynamic_cast<const CDefUnit*>(&other)) {
        m_nHeight = unit->m_nHeight;
        m_nWidth = unit->m_nWidth;
        m_nCommentPosition = unit->m_nCommentPosition;
        m_nNameFormat = unit->m_nNameFormat;
        m_nShape = unit->m_nShape;
        m_bShowOccupation = unit->m_bShowOccupation;
        m_crFill = unit->m_crFill;
    }
}

// A plain unit reports an empty extent, here and in CalcExtent. CDefAncPage keeps that answer and
// takes its rectangle from the page item instead.
pf::Rect CDefUnit::GetExtent(pf::Canvas*, CZZItem*, int) {
    return pf::Rect{};
}

pf::Rect CDefUnit::CalcExtent(pf::Canvas*, CZZItem*, int) {
    return pf::Rect{};
}

void CDefUnit::SetSize(int width, int height) {
    m_nWidth = width;
    m_nHeight = height;
}

void CDefUnit::DrawSample(pf::Canvas& dc, wxSize control) const {
    DrawSampleShape(dc, control, m_nShape);
}

// The shape is a parameter because derived classes may use m_nShape for something else, as
// CDefAncPage does for its layout.
void CDefUnit::DrawSampleShape(pf::Canvas& dc, wxSize control, int shape) const {
    // Drawn on a canvas of one unit per device pixel, so a device point (x, y) is the logical (x, -y).
    const int w = control.GetWidth(), h = control.GetHeight();
    pf::CanvasStateSaver saved(dc);
    // A white area without outline first clears the whole control, so nothing of an earlier sample
    // shows around the shape.
    dc.SetPen(pf::Pen{pf::PenStyle::None});
    dc.SetBrush(pf::Brush{false, pf::Rgb(255, 255, 255)});
    dc.DrawRectangle(pf::Rect{0, 0, w, -h});
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, m_nLineWidth, m_crLine});
    dc.SetBrush(pf::Brush{false, m_crFill});
    // In a control of 200 by 100 the outline runs from (20, -10) to (180, -80), which leaves the
    // lowest 20 pixels for the sample text. That text is placed by its own height so that it ends
    // at the lower edge.
    const pf::Rect outline{20, -10, w - 20, -(h - 20)};
    if (shape == 0)
        dc.DrawRectangle(outline);
    else if (shape == 2)
        dc.DrawEllipse(outline);
    else
        dc.DrawRoundedRectangle(outline, 20, 20);
    // The size goes in without the 2.54 of TreeFontHeight, since this canvas counts in pixels and
    // not in tree units.
    dc.SetFont(pf::Font{m_strFontFace, pf::PointFontHeight(m_nFontSize)});
    dc.SetTextColour(m_crText);
    const wxString text = pf::LoadResourceString(32820);
    dc.DrawText(text, 0, -(h - dc.GetTextExtent(text).GetHeight()));
}

// Height is stored before width, the reverse of the parameters of SetSize; the reader below keeps
// the same order.
void CDefUnit::Serialize(pf::ArchiveWriter& ar) const {
    CDefItem::Serialize(ar);
    ar.WriteInt(m_nCommentPosition);
    ar.WriteInt(m_nHeight);
    ar.WriteInt(m_nWidth);
    ar.WriteDword(m_crFill);
    ar.WriteInt(m_nNameFormat);
    ar.WriteInt(m_nShape);
    ar.WriteInt(m_bShowOccupation);
}

void CDefUnit::Serialize(pf::ArchiveReader& ar) {
    CDefItem::Serialize(ar);
    m_nCommentPosition = ar.ReadInt();
    m_nHeight = ar.ReadInt();
    m_nWidth = ar.ReadInt();
    m_crFill = ar.ReadDword();
    m_nNameFormat = ar.ReadInt();
    m_nShape = ar.ReadInt();
    m_bShowOccupation = ar.ReadInt();
}
