#pragma once
// The definition of ancestor pages, which also draws them: a chart of five generations in 31 boxes, with the
// page's header, its table line, generation numerals, references to the continuation pages, and in every box
// the ancestor's role, number, name, dates, places and the parents' marriage. What its fields mean here: the
// line width and colour make the boxes' pen, the fill colour their inside, the font and text colour every
// text; the shape is the layout (0 horizontal, 1 partly vertical: the first three generations stand in narrow
// columns and are written turned, read from bottom to top); the name format 0 initials, 1 short, 2 full; the
// date format 0 none, 1 years, 2 full dates. It stores exactly the CDefUnit record.
#include "tree/DefItem.h"

class CZZAncPage;
class CZZAncPerson;

class CDefAncPage : public CDefUnit {
public:
    static constexpr unsigned kDialogId = 156;
    enum Layout { HORIZONTAL = 0, PARTLY_VERTICAL = 1 };

    CDefAncPage();
    // The page form: white boxes, full names and dates, height 10, width 0.
    explicit CDefAncPage(unsigned dialogId);
    CDefAncPage(unsigned dialogId, const CDefItem& other);

    // For an ancestor page: its rectangle in view terms, when the view shows it.
    void DrawIfVisible(pf::Canvas& dc, TreeSurface* view, CZZItem* item) override;
    // The whole chart of an ancestor page; nothing for any other item.
    void DrawItem(pf::Canvas& dc, TreeItemHost* document, CZZItem* item) override;
    // Always a rectangle, whatever the layout.
    void DrawSample(pf::Canvas& dc, wxSize control) const override;

    // Box 0..31 of a page rectangle (y up) in this definition's layout: box 0 the page's first person, 2i + 1
    // and 2i + 2 the parents of box i; box 31 an empty rectangle at the top-left corner. Outside 0..31 an
    // empty rectangle.
    pf::Rect GetBoxRect(const pf::Rect& page, int box) const;
    // Box 0..31 of an ancestor page as it is drawn on the canvas: the boxes start one text line below the
    // page's top.
    pf::Rect GetSlotRect(pf::Canvas& dc, CZZAncPage& page, int box);

    // Writes a name into a box from the position, cut before each blank, "(", "-", ")" and double quote; a
    // piece ending in "*" is the call name, written underlined without its mark. A piece that does not fit
    // the width moves to a second line, once. Answers the number of breaks and moves the position past the
    // name.
    //
    // Turned text is laid out as level text is, in the box turned half round: there a line runs toward
    // smaller y and the next line lies at smaller x (the position starts at the turned box's top right), and
    // every point is turned back onto the page, so that the text, read from bottom to top, starts at the
    // box's lower left.
    int DrawNameWrapped(pf::Canvas& dc, const wxString& name, wxPoint& position, int width,
                        const pf::Font& plain, const pf::Font& underlined, const pf::Rect& box,
                        bool turned) const;

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }

private:
    struct Fonts;
    // The boxes' part of the page, 350 units wide, of which the last column ends at 330.
    static constexpr int kGridUnits = 350, kLastColumnEnd = 330;
    // The page below its top line, narrowed when a continuation reference would not fit beside the last
    // column.
    pf::Rect PageGrid(pf::Canvas& dc, const CZZAncPage& page, const pf::Rect& p) const;
    // "T" and the continuation page's number for a box of the last column with a mark; empty otherwise.
    static wxString ContinuationText(const CZZAncPage& page, int box);
    void DrawSlot(pf::Canvas& dc, const CZZAncPage& page, const Fonts& fonts, const pf::Rect& grid, int slot,
                  const CZZAncPerson& person, int lineHeight, int dateColumn) const;
};
