/*
 * Lays out and draws one page of an ancestor chart. DrawItem prepares the fonts, takes the area
 * for the boxes from PageGrid, draws the boxes, then the header, numerals and references, and last
 * hands each occupied box to DrawSlot, which leaves the name to DrawNameWrapped. GetBoxRect turns
 * a box index into a rectangle, so drawing and GetSlotRect agree as long as both give it the grid
 * from PageGrid. In these coordinates y grows upward: a rectangle's top is larger than its bottom,
 * and the next level text line lies at smaller y.
 */
#include "tree/DefAncPage.h"

#include <algorithm>
#include <climits>

#include "core/DateText.h"
#include "core/Markup.h"
#include "core/Utilities.h"
#include "tree/TreeSurface.h"
#include "tree/TreeServices.h"
#include "tree/ZZAncPage.h"

namespace {

// Where the boxes stand, in 350ths of the page's width and 56ths of its height: per box its left edge and
// its top and bottom, first in the horizontal layout, then in the partly vertical one.
struct BoxPlace {
    int x, y1, y2, xv, y1v, y2v;
};
// From box 7 on, both layouts use the same places. The sixteen boxes of the last column would need
// 3.5 units of height each, so they alternate between 4 and 3 units: 0-4, 4-7, 7-11, 11-14. The
// last entry has no height and only keeps the table as long as the slots.
const BoxPlace kBoxes[CZZAncPage::kSlots] = {
    {0, 25, 32, 0, 14, 42},     {15, 10, 17, 30, 0, 28},    {15, 40, 47, 30, 28, 56},
    {30, 3, 10, 60, 0, 14},     {30, 17, 24, 60, 14, 28},   {30, 33, 40, 60, 28, 42},
    {30, 47, 54, 60, 42, 56},   {130, 0, 7, 130, 0, 7},     {130, 7, 14, 130, 7, 14},
    {130, 14, 21, 130, 14, 21}, {130, 21, 28, 130, 21, 28}, {130, 28, 35, 130, 28, 35},
    {130, 35, 42, 130, 35, 42}, {130, 42, 49, 130, 42, 49}, {130, 49, 56, 130, 49, 56},
    {230, 0, 4, 230, 0, 4},     {230, 4, 7, 230, 4, 7},     {230, 7, 11, 230, 7, 11},
    {230, 11, 14, 230, 11, 14}, {230, 14, 18, 230, 14, 18}, {230, 18, 21, 230, 18, 21},
    {230, 21, 25, 230, 21, 25}, {230, 25, 28, 230, 25, 28}, {230, 28, 32, 230, 28, 32},
    {230, 32, 35, 230, 32, 35}, {230, 35, 39, 230, 35, 39}, {230, 39, 42, 230, 39, 42},
    {230, 42, 46, 230, 42, 46}, {230, 46, 49, 230, 46, 49}, {230, 49, 53, 230, 49, 53},
    {230, 53, 56, 230, 53, 56}, {0, 0, 0, 0, 0, 0},
};

// Keys for GetReportText, indexed by box. Entry 0 is empty because DrawSlot picks the first box's
// role from the page column; boxes from 7 on have no role and must not index this table.
const char* const kRoles[] = {"", "FATHER", "MOTHER", "FARFAR", "FARMOR", "MORFAR", "MORMOR"};
const wxUniChar kInfinity(0x221E);
const wxUniChar kDagger(0x2020);
const wxUniChar kDoubleDagger(0x2021);

// Numbers from a file may be anything: sums made of them stay in the int range.
int Plus(int value, long long add) {
    return static_cast<int>(std::clamp<long long>(value + add, INT_MIN, INT_MAX));
}

// Text written into one box; in a turned box the positions are those of the box turned half round (see
// DrawNameWrapped), turned back here.
class BoxText {
public:
    BoxText(pf::Canvas& dc, const pf::Rect& box, bool turned) : m_dc(dc), m_box(box), m_bTurned(turned) {}

    // Turning half round maps x to left + right - x, and y likewise. In a box with left 0, right
    // 100, top 200 and bottom 0, the point (90, 190) lands at (10, 10), the lower left, where text
    // read upward begins.
    void Write(const wxString& text, int x, int y) {
        if (text.empty())
            return;
        if (m_bTurned)
            m_dc.DrawText(text, m_box.left + m_box.right - x, m_box.top + m_box.bottom - y);
        else
            m_dc.DrawText(text, x, y);
    }

private:
    pf::Canvas& m_dc;
    pf::Rect m_box;
    bool m_bTurned;
};

}  // namespace

struct CDefAncPage::Fonts {
    pf::Font plain, turned, turnedUnderlined, underlined, symbol;
};

const pf::ArchiveClass CDefAncPage::s_class{"CDefAncPage", 0, false,
                                            []() -> pf::ArchiveObject* { return new CDefAncPage; }};

// The base constructor sets the dialog id of a plain unit, so it is replaced here; the archive's
// factory uses this form, and Serialize does not read the id.
CDefAncPage::CDefAncPage() {
    m_nDialogId = kDialogId;
}

CDefAncPage::CDefAncPage(unsigned dialogId) : CDefUnit(dialogId) {
    m_crFill = pf::Rgb(255, 255, 255);
    m_nNameFormat = 2;
    m_nWidth = 0;
    m_nHeight = 10;
    m_nDateFormat = 2;
}

// The source's shape is taken over as the layout: a unit with shape 1, drawn there with rounded
// corners, becomes a partly vertical page, and any other shape a horizontal one. The page defaults
// of the form above are not applied.
CDefAncPage::CDefAncPage(unsigned dialogId, const CDefItem& other) : CDefUnit(dialogId, other) {}

// Shape 0 is passed because m_nShape is a layout here; the inherited sample would show layout 1 as
// a rounded box.
void CDefAncPage::DrawSample(pf::Canvas& dc, wxSize control) const {
    DrawSampleShape(dc, control, 0);
}

// Each edge is worked out from the page's own edge, multiplying before dividing, so neighbouring
// boxes meet exactly instead of gathering rounding gaps. For a page 700 wide and 560 high with its
// lower left at (0, 0), box 1 in the horizontal layout runs from x 30 to 230 and from y 460 down
// to 390.
pf::Rect CDefAncPage::GetBoxRect(const pf::Rect& page, int box) const {
    if (box < 0 || box >= CZZAncPage::kSlots)
        return pf::Rect{};
    const BoxPlace& b = kBoxes[box];
    const int w = page.right - page.left, h = page.top - page.bottom;
    if (m_nShape == PARTLY_VERTICAL) {
        // The narrow columns end where the next one starts: 0 + 30, 30 + 30, then 60 + 70 = 130,
        // the left edge of box 7.
        const int width = box <= 2 ? 30 : box <= 6 ? 70 : 100;
        return pf::Rect{page.left + w * b.xv / 350, page.top - h * b.y1v / 56,
                        page.left + w * (b.xv + width) / 350, page.top - h * b.y2v / 56};
    }
    return pf::Rect{page.left + w * b.x / 350, page.top - h * b.y1 / 56, page.left + w * (b.x + 100) / 350,
                    page.top - h * b.y2 / 56};
}

pf::Rect CDefAncPage::GetSlotRect(pf::Canvas& dc, CZZAncPage& page, int box) {
    return GetBoxRect(PageGrid(dc, page, page.GetBoundsDC(dc, 0).YUp()), box);
}

// Page marks count from zero and the printed numbers from one, so mark 4 is written as 5; a mark
// of zero or less means no reference. PageGrid measures this same text, so a change here also
// changes the room that is kept for it.
wxString CDefAncPage::ContinuationText(const CZZAncPage& page, int box) {
    const int mark = page.GetSlotMark(box);
    return mark > 0 ? wxString::Format("%s %lld", GetReportText("T"), mark + 1LL) : wxString();
}

// Measures with the tree font, which DrawItem also uses for the references, and puts the canvas
// state back afterwards.
pf::Rect CDefAncPage::PageGrid(pf::Canvas& dc, const CZZAncPage& page, const pf::Rect& p) const {
    pf::CanvasStateSaver saved(dc);
    dc.SetFont(MakeTreeFont());
    pf::Rect grid = p;
    // The grid leaves the top line of the page for the table line.
    grid.top -= dc.GetTextExtent("XX").y;
    // The continuation references stand right of the last column. The page is a sheet's printable area, and
    // a reference wider than the room left there would be cut at the sheet's edge ("Tavla 1" for
    // "Tavla 18"): the grid gives up as much width as the widest one needs.
    int widest = 0;
    for (int i = 15; i < CZZAncPage::kSlots; ++i)
        if (const wxString text = ContinuationText(page, i); !text.empty())
            widest = std::max(widest, dc.GetTextExtent(text).x);
    // The last column ends at 330 of 350 units, so the grid may be room * 350 / 330 wide. On a
    // page 1000 wide with a reference of 100, room is 900 and the grid 954; the column then ends
    // at 899 and the reference at 999. A reference of 50 would allow 1007, so the grid keeps its
    // full width. If the reference is wider than the page, the width stops at zero.
    const long long room = static_cast<long long>(p.right) - grid.left - widest;
    const long long fitting = room * kGridUnits / kLastColumnEnd;
    if (widest > 0 && fitting < static_cast<long long>(grid.right) - grid.left)
        grid.right = static_cast<int>(grid.left + std::max(0LL, fitting));
    return grid;
}

// Without a view there is no visibility test, and the page's own document serves as host.
void CDefAncPage::DrawIfVisible(pf::Canvas& dc, TreeSurface* view, CZZItem* item) {
    auto* page = dynamic_cast<CZZAncPage*>(item);
    if (!page)
        return;
    const pf::Rect r = page->GetBoundsView(view, 1);
    if (!view || view->IsRectVisible(r))
        DrawItem(dc, view ? view->GetItemHost() : page->m_pDocument, page);
}

void CDefAncPage::DrawItem(pf::Canvas& dc, TreeItemHost*, CZZItem* item) {
    auto* page = dynamic_cast<CZZAncPage*>(item);
    if (!page)
        return;
    const pf::Rect p = page->GetBoundsDC(dc, 0).YUp();
    pf::CanvasStateSaver saved(dc);
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, m_nLineWidth, m_crLine});
    dc.SetBrush(pf::Brush{false, m_crFill});
    // The fonts differ only in underline and in an escapement of 900, tenths of a degree, which
    // makes the line run upward.
    Fonts fonts;
    fonts.plain = MakeTreeFont();
    fonts.underlined = fonts.plain;
    fonts.underlined.underline = true;
    fonts.turned = fonts.plain;
    fonts.turned.escapement = 900;
    fonts.turnedUnderlined = fonts.turned;
    fonts.turnedUnderlined.underline = true;
    // The marriage mark came from a symbol face; its Unicode form is in the definition's own face.
    fonts.symbol = fonts.plain;
    dc.SetFont(fonts.plain);
    dc.SetTextColour(m_crText);

    const int lh = dc.GetTextExtent("XX").y;
    const pf::Rect grid = PageGrid(dc, *page, p);
    // The boxes are filled, so they are drawn before any text; drawn later they would cover it.
    for (int i = 0; i < CZZAncPage::kSlots; ++i)
        dc.DrawRectangle(GetBoxRect(grid, i));

    // Header, numerals and references are clipped to the whole page, since they lie outside the
    // boxes. DrawSlot sets a clip of its own for each box, so this one is dropped before the slots
    // are drawn.
    dc.SetClipRect(p);
    const int g = page->GetGenerationOffset();
    // Boxes 3, 7 and 15 are the topmost of their columns. The numeral is centred one line above
    // the box and counts generations as DrawSlot does, with the subject as 0: at offset 4 the
    // columns are 6, 7 and 8.
    for (const auto& [box, generation] : {std::pair{3, 2}, std::pair{7, 3}, std::pair{15, 4}}) {
        const pf::Rect r = GetBoxRect(grid, box);
        const wxString numeral = ToRoman(Plus(g, generation));
        dc.DrawText(numeral, (r.left + r.right - dc.GetTextExtent(numeral).x) / 2, r.top + lh);
    }
    const int column = page->m_nPageColumn;
    // The top line holds the table line, so the header takes the line below it, where the grid's first
    // boxes leave the left edge free.
    dc.DrawText(wxString::Format("%s %d", GetReportText("ANCHEADER"), column), p.left, p.top - lh);
    // A negative origin page means the table continues no other page. Otherwise its zero-based
    // number is raised by one in 64 bits, so even the largest int does not overflow.
    const wxString table = page->GetFromPage() < 0
                               ? wxString::Format("%s %d", GetReportText("TABLE"), column)
                               : wxString::Format("%s %d %s %lld", GetReportText("TABLE"), column,
                                                  GetReportText("ANC_CONTINUE"), page->GetFromPage() + 1LL);
    dc.DrawText(table, p.left + 10, GetBoxRect(grid, 15).top + lh);
    for (int i = 15; i < CZZAncPage::kSlots; ++i)
        if (const wxString reference = ContinuationText(*page, i); !reference.empty()) {
            const pf::Rect box = GetBoxRect(grid, i);
            dc.DrawText(reference, box.right, box.top);
        }
    dc.ResetClip();

    // Places start at a fixed distance from the date, measured on a sample in the chosen date
    // format, so birth and death places line up even when a date is shorter or absent.
    const int dateColumn = dc.GetTextExtent(m_nDateFormat == 1 ? "* 0000  " : "* 00.00.0000  ").x;
    for (int j = 0; j < CZZAncPage::kSlots; ++j)
        if (const CZZAncPerson* person = page->GetSlotPerson(j))
            DrawSlot(dc, *page, fonts, grid, j, *person, lh, dateColumn);
}

// Writes from the top of the box: role and number, name, then either the repeat reference or the
// dates with their places, and last the marriage. The position runs through the steps and
// DrawNameWrapped moves it, so they can't be reordered freely.
void CDefAncPage::DrawSlot(pf::Canvas& dc, const CZZAncPage& page, const Fonts& fonts, const pf::Rect& grid,
                           int j, const CZZAncPerson& person, int lh, int dateColumn) const {
    const pf::Rect box = GetBoxRect(grid, j);
    const bool turned = m_nShape == PARTLY_VERTICAL && j <= 6;
    const pf::Font& font = turned ? fonts.turned : fonts.plain;
    const pf::Font& underlined = turned ? fonts.turnedUnderlined : fonts.underlined;
    BoxText out(dc, box, turned);
    dc.SetClipRect(box);
    dc.SetFont(font);

    const wxString firstPlace = GetReportLanguageText(person.FirstPlace);
    const wxString lastPlace = GetReportLanguageText(person.LastPlace);
    const wxString marriagePlace = GetReportLanguageText(person.m_strMarriagePlace);
    const wxString birthMark = person.FirstTag == "BIRT" ? "*" : "o";
    const wxString deathMark(person.LastTag == "DEAT" ? kDagger : kDoubleDagger);
    wxString role;
    if (j == 0)
        role = GetReportText(page.m_nPageColumn == 1 ? "SUBJECT" : "ANCESTOR");
    else if (j <= 6)
        role = GetReportText(kRoles[j]);

    // The generation of the slot from the subject. With the numbering per generation, a number n of
    // generation k is written n - 2^k + 1, worked out in 64 bits: k comes from the file's generation offset.
    const long long k =
        static_cast<long long>(page.GetGenerationOffset()) + (j > 0) + (j > 2) + (j > 6) + (j > 14);
    // Room for the number is measured on the full ancestor number with a blank before it. The
    // per-generation form is never larger for a number that belongs to generation k. Example: box
    // 8 at offset 0 has k = 3, so number 10 is written 10 - 8 + 1 = 3. Outside 0 to 62 the shift
    // would leave the 64-bit range, and the full number is written.
    const int n = dc.GetTextExtent(wxString::Format(" %d", person.m_nAncestorNumber)).x;
    long long written = person.m_nAncestorNumber;
    if (AncestorNumberingSetting() && k >= 0 && k <= 62)
        written = written - (1LL << k) + 1;
    const wxString number = wxString::Format("%lld", written);

    const int nameFormat = m_nNameFormat >= 0 && m_nNameFormat <= 2 ? m_nNameFormat : 2;
    const wxString name = person.FormatName(nameFormat);
    wxString birth, death, marriage, born, died;
    if (m_nDateFormat == 1 || m_nDateFormat == 2) {
        const int format = DateFormatSetting();
        const auto dateText = [&](const wxString& stored) {
            // The year is cut from the front of the stored date, so stored dates must begin with
            // its four digits.
            return m_nDateFormat == 1 ? stored.Left(4) : FormatDateText(stored, format);
        };
        born = dateText(person.FirstDate);
        died = dateText(person.LastDate);
        // A place alone is enough to bring out the mark, so that it does not stand there
        // unexplained.
        if (!born.empty() || !firstPlace.empty())
            birth = wxString::Format("%s %s ", birthMark, born);
        if (!died.empty() || !lastPlace.empty())
            death = wxString::Format("%s %s", deathMark, died);
        // Odd boxes are the fathers, 2i + 1, so a couple's marriage appears once, in the upper box
        // of the pair.
        if (j % 2 == 1) {
            marriage = dateText(person.m_strMarriageDate);
            if (!marriagePlace.empty())
                marriage += " " + marriagePlace;
        }
    }

    wxPoint at = turned ? wxPoint(box.right - 10, box.top - 10) : wxPoint(box.left + 10, box.top - 10);
    out.Write(role, at.x, at.y);
    // The number closes the line, 5 inside the box's end.
    if (turned)
        out.Write(number, box.right - 10, box.bottom + n + 5);
    else
        out.Write(number, box.right - n - 5, at.y);
    // Boxes of the last column are too low for a separate name line, so the name shares the line
    // of the number.
    if (j < 15) {
        if (turned)
            at.x -= lh;
        else
            at.y -= lh;
    }
    // The 15 are the inset of 10 at the start and 5 at the end. A level box 200 wide in the last
    // column with a number 40 wide leaves 145 for the name.
    const int width = turned ? box.top - box.bottom - 15 : box.right - box.left - 15 - (j >= 15 ? n : 0);
    DrawNameWrapped(dc, name, at, width, font, underlined, box, turned);
    dc.SetFont(font);
    // Turned boxes from 3 on start a new line after the name. In boxes 0 to 2 the position stays
    // behind the name, because the dates follow on the same line.
    if (turned && j >= 3) {
        at.x -= lh;
        at.y = box.top - 10;
    }

    const bool tallerThanLine = box.top - box.bottom > lh;
    // A repeated person gets a reference in place of dates and marriage. It shows AncestorNumber,
    // whereas the box's own number comes from m_nAncestorNumber.
    if (person.m_bRepeated) {
        const wxString joined = wxString::Format("%s %d", GetReportText("ANC_JOINED"), person.AncestorNumber);
        if (!turned)
            out.Write(joined, box.left + 10, at.y - lh);
        else if (j < 3)
            out.Write(joined, at.x - lh, box.top - 10);
        else
            out.Write(joined, at.x, at.y);
    } else if (!turned) {
        const int x = box.left + 10;
        int y = at.y - lh;
        if (!birth.empty() && !death.empty() && (y - box.bottom) / lh < 3) {
            // Too little room for a line each: both dates on one line.
            out.Write(firstPlace.empty()
                          ? wxString::Format("* %s, %s %s", born, wxString(kDagger), died)
                          : wxString::Format("* %s %s, %s %s", born, firstPlace, wxString(kDagger), died),
                      x, y);
        } else {
            out.Write(birth, x, y);
            out.Write(firstPlace, x + dateColumn, y);
            y -= lh;
            out.Write(death, x, y);
            out.Write(lastPlace, x + dateColumn, y);
        }
        if (tallerThanLine && !marriage.empty()) {
            const wxString mark = wxString(" ") + kInfinity + " ";
            dc.SetFont(fonts.symbol);
            out.Write(mark, x, box.bottom + lh);
            const int markWidth = dc.GetTextExtent(mark).x;
            dc.SetFont(font);
            out.Write(marriage, x + markWidth, box.bottom + lh);
        }
    } else {
        if (j >= 3) {
            out.Write(birth, at.x, at.y);
            out.Write(firstPlace, at.x, at.y - dateColumn);
            at.x -= lh;
            out.Write(death, at.x, at.y);
            out.Write(lastPlace, at.x, at.y - dateColumn);
            at.x -= lh;
        } else {
            // Each text starts with a comma because it continues the name's line; the position
            // moves on by the text's width, toward smaller y. Empty entries are skipped so that no
            // lone comma appears.
            for (const auto& [date, place] : {std::pair{birth, firstPlace}, std::pair{death, lastPlace}}) {
                if (date.empty() && place.empty())
                    continue;
                const wxString text = wxString::Format(", %s %s", date, place);
                out.Write(text, at.x, at.y);
                at.y -= dc.GetTextExtent(text).x;
            }
        }
        // The marriage on the box's last line: a turned infinity sign where level text would have an
        // upright "8" standing for one.
        if (tallerThanLine && !marriage.empty())
            out.Write(kInfinity + wxString(" ") + marriage, box.left + lh + 2, box.top - 10);
    }
    dc.ResetClip();
}

int CDefAncPage::DrawNameWrapped(pf::Canvas& dc, const wxString& name, wxPoint& position, int width,
                                 const pf::Font& plain, const pf::Font& underlined, const pf::Rect& box,
                                 bool turned) const {
    std::vector<wxString> pieces;
    wxString piece;
    for (const wxUniChar c : name) {
        // Separators become pieces of their own: "Anna* Berg-Lind" gives "Anna*", " ", "Berg", "-"
        // and "Lind". Joining the pieces gives the name back unchanged.
        if (c == ' ' || c == '(' || c == '-' || c == ')' || c == '"') {
            if (!piece.empty())
                pieces.push_back(piece);
            pieces.emplace_back(c);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);

    BoxText out(dc, box, turned);
    dc.SetFont(plain);
    const int blank = turned ? dc.GetTextExtent(" ").x : 0;
    // The offset along the line from the line's start, which stays where the caller's position was.
    const int lineStart = turned ? position.y : position.x;
    // Each line starts 5 past the caller's position, and a value above 5 shows that the line
    // already holds something.
    int along = 5;
    int breaks = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A lone "*" is too short to be a call name and is written as it stands.
        const bool callName = pieces[i].length() >= 2 && pieces[i].Last() == '*';
        const wxString text = callName ? pieces[i].Left(pieces[i].length() - 1) : pieces[i];
        dc.SetFont(callName ? underlined : plain);
        const wxSize extent = dc.GetTextExtent(text);
        // A piece that would start the line anyway gains nothing from a break.
        if (breaks == 0 && along > 5 && along + extent.x > width) {
            // With a width of 145 and the offset at 115, a piece of 60 would end at 175, so it
            // goes to the second line and ends at 65 there. No further break follows: what runs
            // past the second line is left to the clip that DrawSlot has set.
            ++breaks;
            if (turned)
                position.x -= extent.y;
            else
                position.y -= extent.y;
            along = 5;
        }
        if (turned)
            out.Write(text, position.x, lineStart - along);
        else
            out.Write(text, lineStart + along, position.y);
        along += extent.x;
        if (i + 1 < pieces.size())
            along += blank;
    }
    // Only the coordinate along the line is set here; the other was already moved by a break, so
    // the caller's next line falls below the second line of the name.
    if (turned)
        position.y = lineStart - along;
    else
        position.x = lineStart + along;
    dc.SetFont(plain);
    return breaks;
}
