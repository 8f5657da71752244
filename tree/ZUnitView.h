#pragma once
// The person-figure renderer: draws person boxes, family tables, relation lines and pictures in a figure
// style of the settings store. Every person box and family table owns one renderer, and the tree document
// one for its pictures and one its relation lines share. A renderer keeps the values of its style and reads
// them again when the application's style revision has risen past the one it read them at; choosing another
// style number does not by itself read again.
//
// Box geometry, with b the frame width, m the margin, (tw, th) the text block and (pw, ph) the style's photo
// area: the box is (tw + 2m + 2b) x (th + 2m + 2b), or with a photo shown (max(tw, pw) + 2m + 2b) x
// (th + ph + 3m + 2b); the text sits at the bottom of the box and the photo area above it. A family table
// is framed the same way around its text block, which holds the header line, the rows and the bands of
// photos.
#include "tree/DefItem.h"

class CDataPerson;
class CZZPerson;
class CZZPicture;
class CZZRelation;
class CZZTable;
class CZZTableItem;

// A figure style as the renderer draws with it: the stored values with their replacements applied.
struct FigureStyle {
    enum { FIRST_LINE = 1, LAST_LINE = 2 };  // date lines
    enum { OCCUPATION = 1, EDUCATION = 2 };  // other lines

    int frameFigure = 0;   // 0 rectangle, 1 rounded, 2 double with corner lines, 3 and 4 double rounded
    int frameWidth = 1;    // b
    int linePenWidth = 1;  // the frame width, or for the double frames a quarter of it
    int quarterWidth = 1;
    pf::Colorref frame = 0;
    pf::Colorref inner = 0;  // between the two lines of a double frame
    pf::Colorref fill = pf::Rgb(255, 255, 255);
    pf::Colorref text = 0;
    pf::Colorref father = 0;
    pf::Colorref mother = 0;
    pf::Colorref spouse = 0;
    wxString faceName;
    int fontSize = 100;  // tenths of a point
    bool italic = false;
    bool bold = false;
    int margin = 10;  // m
    int dateLines = 0;
    int nameFormat = 0;  // 0 full name, 1 short name, 2 initials
    int otherLines = 0;
    bool photo = false;
    wxSize photoArea{200, 300};
    bool places = false;
    wxString sex;   // the person selection of the style, not used for drawing
    wxString view;  // the same by person set
};

class ZUnitView : public CDefUnit {
public:
    ZUnitView() = default;

    // Every drawing caller gives the figure's position (its top-left corner) and style number first.
    void BeginItem(int x, int y, int styleNumber);
    void EndItem(pf::Canvas& dc);

    // The box with its frame, text lines and, when the style shows photos, the box's photo.
    void DrawPerson(pf::Canvas& dc, CZZPerson* person);
    // The box of a record laid out as if it had a photo, the photo area left empty: the style editor's
    // sample.
    void DrawSample(pf::Canvas& dc, const CDataPerson* person);
    // For a person box or a family table (0, 0, width, -height), with flag 1 80 wider; an empty rectangle
    // for other items. Measures the text in the font the figure is drawn with and keeps the text block's
    // size.
    pf::Rect CalcExtent(pf::Canvas* dc, CZZItem* item, int flag) override;
    // The table's frame, the header with the generation and the table number, the parents (spouses with
    // their marriage mark, numbered when the children need it), the children with the number of their
    // parents' marriage and a stub to their own table, and the bands of photos.
    void DrawTable(pf::Canvas& dc, CZZTable* table);
    // Lays the table's rows out (their offsets and the photo bands) and answers its text block's size;
    // the caller has selected the style's font.
    wxSize MeasureTable(pf::Canvas& dc, CZZTable* table);
    // One row from (x, y): the name after the indent, the first event in the date column and its place; on
    // a second line the other text and the last event. Answers the lines it used.
    int DrawTableRow(pf::Canvas& dc, const CDataPerson& person, int x, int y, int indent,
                     const pf::Font& plain, const pf::Font& underlined, int photoNumber);
    // Father and mother lines from the parent's lower edge to the child's upper edge with two elbows,
    // marriage lines between the facing sides; a line lacking an end draws nothing.
    void DrawRelation(pf::Canvas& dc, CZZRelation* relation);
    // The image at 2.64 units a pixel below and right of the position, then a circle for each map entry.
    void DrawPicture(pf::Canvas& dc, CZZPicture* picture);

    // Of the last measured box.
    wxSize GetBoxSize();
    wxSize GetPictureSize();
    // The photo area's lower-left corner from the box's lower-left corner.
    wxPoint GetPictureOffset();

    // The style's values, read again first when the style revision has risen.
    const FigureStyle& Style();
    // The next use reads the style again, whatever the revision: the style editor has just written it.
    void ForgetStyle() { m_nCachedRevision = -1; }

    // Of the last family table measured or drawn: the column of names (and other texts), the column of
    // dates, and how far the references to other tables reach right of the table.
    int m_nNameColumn = 0;
    int m_nDateColumn = 0;
    int m_nContinuationWidth = 0;

private:
    void ReloadStyle();
    bool ShowsPhoto();
    pf::Font MakeFont(bool underlined);
    // The text block's top-left corner from the position, in a figure of that size.
    wxPoint TextOrigin(wxSize box);
    // The style's face in the renderer's own size and weight, for the marks of marriages.
    pf::Font MakeSymbolFont();
    // What a box's lines are made of, taken from the record and the store once for measuring and drawing.
    struct BoxTexts {
        wxString name;
        wxString firstPlace, lastPlace;  // in the report language
        wxString other;                  // empty when the style shows no other line
        bool yearMode = false;
    };
    BoxTexts TextsOf(const CDataPerson& person);
    wxSize MeasureText(pf::Canvas& dc, const CDataPerson& person, const BoxTexts& texts);
    void DrawFigure(pf::Canvas& dc, const CDataPerson& person);
    // The frame of a figure of that size at the position; answers the rectangle inside it (the outer one
    // for the single frames). Leaves the frame's pen and fill brush selected.
    pf::Rect DrawFrame(pf::Canvas& dc, wxSize box);
    // The photo fitted into the area (top-left corner and size) with its proportions, standing on the
    // area's bottom and centred across it.
    void DrawFittedPhoto(pf::Canvas& dc, const pf::Picture& photo, wxSize himetric, int left, int top,
                         int width, int height);
    // Whether a table row gets a photo number: photos on, a picture named, and for a child no table of
    // its own to point to.
    bool RowShowsPhoto(const CZZTableItem& row, bool child);
    // The education and occupation of a table row; the occupation after a comma starts in lower case when
    // drawn.
    wxString TableOtherText(const CDataPerson& person, bool drawing);
    void DrawRowPhoto(pf::Canvas& dc, const CZZTableItem& row, int left, int top, int number,
                      const pf::Rect& inner);
    // The table operations with the years-only choice read once for the whole table.
    wxSize MeasureTable(pf::Canvas& dc, CZZTable* table, bool yearMode);
    int DrawTableRow(pf::Canvas& dc, const CDataPerson& person, int x, int y, int indent,
                     const pf::Font& plain, const pf::Font& underlined, int photoNumber, bool yearMode);
    void DrawTextLines(pf::Canvas& dc, const CDataPerson& person, const BoxTexts& texts,
                       const pf::Font& plain, const pf::Font& underlined);
    void DrawNameWords(pf::Canvas& dc, const wxString& name, int x, int y, const pf::Font& plain,
                       const pf::Font& underlined);
    void DrawPhoto(pf::Canvas& dc, CZZPerson* person);
    wxString NameText(const CDataPerson& person);
    wxString OtherLineText(const CDataPerson& person);

    int m_nStyle = 0;
    wxPoint m_ptPosition;
    wxSize m_sizeText;
    bool m_bHasPhoto = false;
    int m_nCachedRevision = -1;  // -1: the first use reads the style
    FigureStyle m_style;
    // The last text block measured, with what it was measured by.
    struct Measured {
        int revision = -1;
        pf::MetricsKey metrics;
        wxString lines;
        wxSize size;
    } m_measured;
    // The same for the texts a table's columns are measured by: the widths they gave.
    struct MeasuredTable {
        int revision = -1;
        pf::MetricsKey metrics;
        wxString texts;
        int names = 0;
        int places = 0;
    } m_measuredTable;
};
