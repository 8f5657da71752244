#pragma once
// Item definitions: the look of one tree item (line width and colour, text font and colour, date and name
// formats, the box's shape and size, a comment text), stored with the item and able to draw it. CDefItem
// holds the common part, CDefUnit adds what boxes have. Each definition is edited on a page of its own
// (DefinitionPages), named by its dialog resource id.
//
// Three forms are made: the default form, made to be read from a file; the page form, made with a dialog
// id; and the copy form, made with a dialog id from another definition whose every field it copies.
#include <memory>
#include <wx/string.h>

#include "platform/archive/Archive.h"
#include "platform/canvas/Canvas.h"

class TreeItemHost;
class TreeSurface;
class CZZItem;

// A tree font's character height in 0.1 mm for a size in tenths of a point: the size x 254 / 100 read as
// tenths of a point against a 96-dot screen, the same on screen and paper (100 gives 33).
int TreeFontHeight(int tenthsOfPoint);

class CDefItem : public pf::ArchiveObject {
public:
    static constexpr unsigned kDialogId = 148;

    CDefItem();
    explicit CDefItem(unsigned dialogId);
    CDefItem(unsigned dialogId, const CDefItem& other);
    ~CDefItem() override;

    // Draws the item through DrawItem when it shows in the view.
    virtual void DrawIfVisible(pf::Canvas& dc, TreeSurface* view, CZZItem* item);
    // Draws the item by this definition; another kind of item than the definition's own draws nothing.
    virtual void DrawItem(pf::Canvas& dc, TreeItemHost* document, CZZItem* item);
    // Called on a page right after it was made for the property command.
    virtual void Refresh();

    unsigned GetDialogId() const { return m_nDialogId; }
    // The text font: face, TreeFontHeight of the size, weight 700 or 400, italic.
    pf::Font MakeTreeFont() const;

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    wxString m_strComment;  // for a text item: the item's text while its page is shown
    int m_nLineWidth = 1;   // 1..20 on the page
    int m_nDateFormat = 1;  // 0 no dates, 1 year only, 2 full dates
    pf::Colorref m_crLine = 0;
    pf::Colorref m_crText = 0;
    wxString m_strFontFace;
    int m_nFontSize = 100;  // tenths of a point
    int m_bBold = 0;
    int m_bItalic = 0;

protected:
    void CopyItemFields(const CDefItem& other);

    unsigned m_nDialogId;
};

class CDefUnit : public CDefItem {
public:
    static constexpr unsigned kDialogId = 150;

    CDefUnit();
    explicit CDefUnit(unsigned dialogId);
    CDefUnit(unsigned dialogId, const CDefItem& other);

    // The item's rectangle relative to its position, y up; flag non-zero asks for it with its margin.
    virtual pf::Rect GetExtent(pf::Canvas* dc, CZZItem* item, int flag);
    // The box size worked out for an item.
    virtual pf::Rect CalcExtent(pf::Canvas* dc, CZZItem* item, int flag);
    // Width and height in whole millimetres.
    virtual void SetSize(int width, int height);
    // The page's sample of the definition on a control of that size in device pixels: the shape in the line
    // and fill colours inside the control, "Modelltext" in the text colour along its bottom edge.
    virtual void DrawSample(pf::Canvas& dc, wxSize control) const;

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    int m_nHeight = 0;            // mm
    int m_nWidth = 0;             // mm
    int m_nCommentPosition = -1;  // 0 above, 1 inside, 2 below the box
    int m_nNameFormat = -1;       // 0 initials, 1 short, 2 full name
    int m_nShape = -1;            // 0 rectangle, 1 rounded rectangle, 2 ellipse
    int m_bShowOccupation = 0;
    pf::Colorref m_crFill = pf::Rgb(255, 255, 255);

protected:
    // The sample with the shape given.
    void DrawSampleShape(pf::Canvas& dc, wxSize control, int shape) const;
};
