#pragma once
// Everything that stands on the page of a tree document is a tree item: the abstract item CZZItem and unit
// CZZUnit (a box, table, text, picture or ancestor page that relation lines can end at). The view draws,
// hit-tests, selects and moves items only through the virtual operations declared here, in this order.
//
// Geometry is in 0.1 mm with y growing upward; rectangles come back in the y-up form (top >= bottom).
// Positions snap to multiples of 10. Items never open windows, and they know their document only as the
// TreeItemHost it is to them.
#include <list>
#include <memory>
#include <vector>
#include <wx/object.h>
#include <wx/string.h>

#include "platform/archive/Archive.h"
#include "platform/canvas/Canvas.h"

class TreeItemHost;
class TreeSurface;
class CDefItem;
class CDataRelation;
class CZZRelation;

class CZZItem : public wxObject, public pf::ArchiveObject {
public:
    // Non-null means selected; the view owns what a marker points to.
    using Marker = const void*;
    // A marker for callers that only need "selected".
    static Marker Selected();

    // The document is the one being loaded, if any (Serialize sets it again when reading).
    CZZItem();
    explicit CZZItem(TreeItemHost* document);
    // Takes the number of its source and, for the moment of copying, its position: the copy ends at (0, 0).
    CZZItem(const CZZItem& other);
    CZZItem& operator=(const CZZItem&) = delete;
    ~CZZItem() override;

    virtual void Draw(pf::Canvas& dc, TreeItemHost* document);
    virtual void DrawInView(pf::Canvas& dc, TreeSurface* view);
    // Mode 0 the tight rectangle, 1 the one for redrawing and selection.
    virtual pf::Rect GetBoundsDC(pf::Canvas& dc, int mode);
    virtual pf::Rect GetBoundsView(TreeSurface* view, int mode);
    virtual void ResetDefinition(CDefItem* definition);
    // Snaps and stores the position; the unit's form may grow the page and then answers 1.
    virtual int SetPosition(int x, int y);
    virtual int SetPositionPt(wxPoint point);
    virtual wxPoint GetPosition() const;
    virtual Marker SetSelection(Marker marker);
    virtual Marker GetSelection() const;
    virtual CDefItem* GetDefinition();

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    // A running number over the whole process, never stored: a loaded item takes a fresh one.
    int m_nItemNumber;
    wxPoint m_ptPosition;
    wxString m_strLabel;
    TreeItemHost* m_pDocument;  // the document the item stands in, or null
    Marker m_pSelection = nullptr;
    std::unique_ptr<CDefItem> m_pDefinition;

protected:
    void SetModified();

private:
    static int s_nLastItemNumber;
};

class CZZUnit : public CZZItem {
public:
    CZZUnit();
    // A unit at (x, y), which may grow the document's page; the document is marked modified.
    CZZUnit(TreeItemHost* document, int x, int y);
    // Number, document and kind letter of the source, at (0, 0); no lines, no definition.
    CZZUnit(const CZZUnit& other);
    ~CZZUnit() override;

    int SetPosition(int x, int y) override;
    int SetPositionPt(wxPoint point) override;

    virtual wxString GetSelectionTitle() const;
    // A copy of the definition for the property command to edit, or null when the unit has no page.
    virtual std::unique_ptr<CDefItem> CreatePropertyPage(CDefItem* definition);
    // 0 another unit, 1 a person box, 2 a family table.
    virtual int IsPerson() const;
    // The database thing a unit shows; a plain unit answers its item number for any kind. Kind 3 is what
    // relation lines and undo records store.
    virtual int GetId(int kind) const;

    // Four black squares at the corners of a selected unit, on the screen only and not while dragging.
    void DrawSelectionMarks(pf::Canvas& dc, TreeSurface* view);
    // The first line of the given type that ends here as end B (the line to the unit's father for type 1,
    // to its mother for 2).
    CZZRelation* FindRelation(int type) const;
    CZZUnit* GetParentUnit(int type) const;
    // Where a line meets the unit: kinds 1 and 2 the middle of the lower edge, 3 the middle of the upper
    // edge, 4 the middle of the side that faces the reference point.
    wxPoint GetAnchorPoint(pf::Canvas& dc, int refX, int refY, int anchorKind);
    pf::Rect GetBoundsWithRelations(TreeSurface* view);

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    std::list<CZZRelation*> m_relations;  // the lines that end here; the document owns them
    std::vector<std::unique_ptr<CDataRelation>> m_dataRelations;
    CZZUnit* m_pNextInLevel = nullptr;
    wxString m_strKind;  // "M", "F" or "U" for person boxes and family tables
    wxPoint m_ptDragOffset;
    int m_nHeight = 0;
};
