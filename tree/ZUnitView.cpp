/*
 * Measures and draws the figures of the tree: person boxes, family tables, relation lines and
 * pictures with map marks. BeginItem gives the position and style number, and Style() supplies the
 * style's values, reloaded when the style store has a newer revision. Measuring comes first in
 * each drawing of a box or table, because it leaves the text size, column widths and row positions
 * in members that the frame and text code then reads. Extents are cached by text, font and canvas
 * metrics, so a redraw of unchanged content measures little. Coordinates grow upwards: a figure's
 * position is its top left corner, and its contents lie at lower y values.
 */
#include "tree/ZUnitView.h"

#include <algorithm>
#include <unordered_map>
#include <vector>
#include <wx/filename.h>
#include <wx/hashmap.h>

#include "core/DataPerson.h"
#include "core/DateText.h"
#include "core/Markup.h"
#include "core/Utilities.h"
#include "platform/canvas/Picture.h"
#include "tree/MapEntry.h"
#include "tree/TreeServices.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

// Passed as both corner measures to DrawRoundedRectangle, whatever the size of the box.
const int kCorner = 50;  // corner size of the rounded frames
// The largest radius of a mark on a map picture, however high the entry's count.
const int kMaxMark = 30;
const int kStub = 30;  // the line from a child's row to its own table
const wxUniChar kInfinity(0x221E);
const wxUniChar kProportional(0x221D);  // an ended marriage
const wxUniChar kDagger(0x2020);
// Stands before a last event whose tag is not DEAT, in boxes and in table rows alike.
const wxUniChar kDoubleDagger(0x2021);
// The fixed texts rows are laid out by, made once: a text from a literal is converted at every use.
const wxString kYearSample(wxS("* 0000 "));
// The trailing blank counts in the width of the date column and so keeps a place clear of the date
// before it.
const wxString kDateSample(wxS("* 00.00.0000 "));
const wxString kDigits(wxS("0000"));
const wxString kHeaderSample(wxS("XXVIII"));
// MeasureTable writes the same three characters before the indented names and the other texts. The
// two must change together, or the name column no longer fits what is drawn.
const wxString kIndentSample(wxS("00W"));
// What a box's date line is measured by, and the style attribute read at every drawing of a box.
const wxString kBoxDateSample(wxS("* 00.00.0000"));
const wxString kBoxYearsSample(wxS("* 0000 - * 0000"));
const wxString kYearOnly(wxS("yearonly"));

// A stored -1 stands for the colour's default; a missing attribute reads as 0, black.
pf::Colorref StyleColour(int style, const wxString& attribute, pf::Colorref fallback) {
    const int value = ReadFigureStyleInt(style, attribute);
    return value == -1 ? fallback : static_cast<pf::Colorref>(value);
}

// The fixed texts a box is laid out by ("* 00.00.0000" and the like) measure the same for every box in one
// font on canvases that measure alike, so their extents are kept for all renderers.
wxSize FixedTextExtent(pf::Canvas& dc, const wxString& text) {
    // The extent is that of the font selected in the canvas at the call, so callers set their font
    // first. The search is linear, which suits the handful of sample texts in use.
    struct Entry {
        pf::Font font;
        pf::MetricsKey metrics;
        wxString text;
        wxSize extent;
    };
    static std::vector<Entry> entries;
    const pf::MetricsKey metrics = dc.GetMetricsKey();
    for (const Entry& e : entries)
        if (e.text == text && e.metrics == metrics && e.font == dc.GetFont())
            return e.extent;
    // Emptying the list costs no more than measuring again. The result is returned by value, so no
    // caller holds a reference into it.
    if (entries.size() >= 64)
        entries.clear();
    entries.push_back(Entry{dc.GetFont(), metrics, text, dc.GetTextExtent(text)});
    return entries.back().extent;
}

// The texts of table rows repeat from table to table (occupations and places, often names): their extents in
// one font on canvases that measure alike are kept too, a bounded number of them.
wxSize RowTextExtent(pf::Canvas& dc, const wxString& text) {
    struct Extents {
        pf::Font font;
        pf::MetricsKey metrics;
        std::unordered_map<wxString, wxSize, wxStringHash, wxStringEqual> extents;
    };
    // One map of extents for each pair of font and metrics, so that a row text is hashed once and
    // not compared with its font for every entry.
    static std::vector<Extents> fonts;
    const pf::MetricsKey metrics = dc.GetMetricsKey();
    auto found = std::find_if(fonts.begin(), fonts.end(), [&](const Extents& e) {
        return e.metrics == metrics && e.font == dc.GetFont();
    });
    if (found == fonts.end()) {
        if (fonts.size() >= 8)
            fonts.clear();
        fonts.push_back(Extents{dc.GetFont(), metrics, {}});
        // The push may have moved the vector's storage, so the iterator is taken anew.
        found = fonts.end() - 1;
    }
    const auto known = found->extents.find(text);
    if (known != found->extents.end())
        return known->second;
    // With at most 8 fonts of 50000 texts, the cache stops at 400000 extents. A full map is
    // emptied whole and fills again from the texts drawn next.
    if (found->extents.size() >= 50000)
        found->extents.clear();
    return found->extents.emplace(text, dc.GetTextExtent(text)).first->second;
}

// Markup starts with a brace; a text without one is its own plain and report-language form, and is not sent
// through the markup readers for every row of every table drawn.
wxString PlainText(const wxString& text) {
    return text.find('{') == wxString::npos ? text : GetPlainReportText(text);
}

wxString LanguageText(const wxString& text) {
    return text.find('{') == wxString::npos ? text : GetReportLanguageText(text);
}

bool YearMode(int style) {
    // Read from the store at every use, unlike the rest of the style.
    return ReadFigureStyleInt(style, kYearOnly) != 0;
}

}  // namespace

// Drawing starts from this position, while CalcExtent leaves it out and answers from 0, 0. The
// style number takes effect in the next ReloadStyle and in each YearMode query.
void ZUnitView::BeginItem(int x, int y, int styleNumber) {
    m_ptPosition = wxPoint(x, y);
    m_nStyle = styleNumber;
}

void ZUnitView::EndItem(pf::Canvas&) {}

// The reference is to a member, so it stays valid across a reload, which writes the new values
// into the same object.
const FigureStyle& ZUnitView::Style() {
    if (m_nCachedRevision < FigureStyleRevision())
        ReloadStyle();
    return m_style;
}

void ZUnitView::ReloadStyle() {
    // The values are gathered in a local and assigned at the end, so m_style is replaced as a
    // whole.
    const int n = m_nStyle;
    const auto number = [n](const char* attribute) { return ReadFigureStyleInt(n, attribute); };
    FigureStyle s;
    s.nameFormat = number("nameStyle");
    s.dateLines =
        (number("birth") ? FigureStyle::FIRST_LINE : 0) | (number("death") ? FigureStyle::LAST_LINE : 0);
    const int occupation = number("occu"), education = number("educ");
    // A negative value in either attribute turns on both lines: occupation 0 with education -1
    // shows occupation and education.
    if (occupation < 0 || education < 0)
        s.otherLines = FigureStyle::OCCUPATION | FigureStyle::EDUCATION;
    else
        s.otherLines = (occupation ? FigureStyle::OCCUPATION : 0) | (education ? FigureStyle::EDUCATION : 0);
    s.photo = number("pict") != 0;
    const int photoHeight = number("picHeight"), photoWidth = number("picWidth");
    // One negative measure discards both, so the default of 200 by 300 is never mixed with a
    // stored width or height.
    s.photoArea = photoHeight < 0 || photoWidth < 0 ? wxSize(200, 300) : wxSize(photoWidth, photoHeight);
    s.frame = StyleColour(n, "borderColor", pf::Rgb(0, 0, 0));
    s.inner = StyleColour(n, "borderInColor", pf::Rgb(200, 200, 200));
    s.fill = StyleColour(n, "color", pf::Rgb(255, 255, 255));
    // The face stays as written even when the machine lacks it: the font system finds a stand-in.
    s.faceName = ReadFigureStyleString(n, "fontName");
    // An empty face falls back to the dialog font's, and if that is empty too, to Arial.
    if (s.faceName.empty())
        s.faceName = DialogFontFace();
    if (s.faceName.empty())
        s.faceName = "Arial";
    s.fontSize = number("fontSize");
    // Covers a missing size, read as 0, and a stored -1 as well as sizes too small to use.
    if (s.fontSize < 10)
        s.fontSize = 100;
    s.bold = number("fontBold") != 0;
    s.italic = number("fontItalic") != 0;
    s.text = static_cast<pf::Colorref>(number("fontColor"));
    s.frameWidth = number("borderWidth");
    // A missing width reads as 0 and would leave the frame without a line width.
    if (s.frameWidth == 0)
        s.frameWidth = 1;
    s.margin = number("marginWidth");
    // A negative figure number becomes 0, which DrawFrame draws as a plain rectangle.
    s.frameFigure = std::max(0, number("borderStyle"));
    s.sex = ReadFigureStyleString(n, "sex");
    s.view = ReadFigureStyleString(n, "view");
    s.places = number("place") != 0;
    s.father = StyleColour(n, "fatherColor", pf::Rgb(0, 0, 255));
    s.mother = StyleColour(n, "motherColor", pf::Rgb(255, 0, 0));
    s.spouse = StyleColour(n, "spouseColor", pf::Rgb(0, 255, 0));
    // A frame width of 12 gives 3, and widths 1 to 7 give 1, so the thin lines of a double frame
    // keep a width.
    s.quarterWidth = std::max(1, s.frameWidth / 4);
    // Figures 2 to 4 are two thin lines with a coloured band between them, together as wide as the
    // frame width. The others are one line of the full width, hence the two pen widths.
    const bool doubleFrame = s.frameFigure >= 2 && s.frameFigure <= 4;
    s.linePenWidth = doubleFrame ? s.quarterWidth : s.frameWidth;
    m_style = s;
    // This revision is also part of the keys of m_measured and m_measuredTable, so a reload makes
    // both be measured again.
    m_nCachedRevision = FigureStyleRevision();
}

pf::Font ZUnitView::MakeSymbolFont() {
    // The marks were drawn from a symbol face; their Unicode forms are in the text face itself, which
    // keeps the renderer's own size and weight.
    return pf::Font{Style().faceName, TreeFontHeight(m_nFontSize), m_bBold ? 700 : 400, m_bItalic != 0};
}

pf::Font ZUnitView::MakeFont(bool underlined) {
    const FigureStyle& s = Style();
    pf::Font font{s.faceName, TreeFontHeight(s.fontSize), s.bold ? 700 : 400, s.italic};
    font.underline = underlined;
    return font;
}

// m_bHasPhoto must be set for the current item before this is asked. CalcExtent and the drawing
// methods for boxes and tables do so first, and GetBoxSize depends on the answer.
bool ZUnitView::ShowsPhoto() {
    return m_bHasPhoto && Style().photo;
}

// Builds the box round m_sizeText, which must come from the current item. With a text of 180 by
// 60, a photo area of 200 by 300, margin 5 and frame width 2, the content is 210 by 375 and the
// box 214 by 379. Without the photo the same text gives 194 by 74.
wxSize ZUnitView::GetBoxSize() {
    const FigureStyle& s = Style();
    const int b = s.frameWidth, m = s.margin;
    const wxSize content = ShowsPhoto() ? wxSize(std::max(m_sizeText.x, s.photoArea.x) + 2 * m,
                                                 m_sizeText.y + s.photoArea.y + 3 * m)
                                        : wxSize(m_sizeText.x + 2 * m, m_sizeText.y + 2 * m);
    return wxSize(content.x + 2 * b, content.y + 2 * b);
}

wxSize ZUnitView::GetPictureSize() {
    return Style().photoArea;
}

// The text block stands at the bottom of the box, with the photo above it, so its top is reckoned
// from the lower edge. For a box 379 high with frame 2, margin 5 and text height 60, it is -379 +
// 2 + 5 + 60 = -312. Without a photo the result is simply frame plus margin below the top.
wxPoint ZUnitView::TextOrigin(wxSize box) {
    const FigureStyle& s = Style();
    return wxPoint(s.frameWidth + s.margin, -box.y + s.frameWidth + s.margin + m_sizeText.y);
}

// Measured upwards from the lower left corner of the box to that of the photo area, so y is
// positive here: frame, margin, text, margin.
wxPoint ZUnitView::GetPictureOffset() {
    const FigureStyle& s = Style();
    const int b = s.frameWidth, m = s.margin;
    return wxPoint(b + m, b + m + m_sizeText.y + m);
}

wxString ZUnitView::NameText(const CDataPerson& person) {
    // The style counts from the fullest name, the record from the shortest.
    const int format = Style().nameFormat;
    // Style 0 asks for form 2, 1 for form 1 and 2 for form 0. A number outside that range gets
    // form 2, the fullest.
    return person.FormatName(format >= 0 && format <= 2 ? 2 - format : 2);
}

wxString ZUnitView::OtherLineText(const CDataPerson& person) {
    const FigureStyle& s = Style();
    wxString text;
    if (s.otherLines & FigureStyle::EDUCATION)
        text = PlainText(person.Education);
    // Compared with the occupation as stored, so an education that merely repeats it is not written twice.
    if (s.otherLines & FigureStyle::OCCUPATION) {
        const wxString stored = person.Occupation;
        if (text != stored) {
            const wxString occupation = PlainText(stored);
            // An occupation that stands alone keeps its capitals; one that follows an education is
            // lowered throughout, as in "Lärare, bonde".
            if (text.empty())
                text = occupation;
            else if (!occupation.empty())
                text << wxS(", ") << occupation.Lower();
        }
    }
    return text;
}

// Collects a box's texts once for both measuring and drawing, so the markup is read once and the
// two work on the same strings. The years-only choice is read here for the same reason.
ZUnitView::BoxTexts ZUnitView::TextsOf(const CDataPerson& person) {
    const FigureStyle& s = Style();
    BoxTexts texts;
    texts.name = NameText(person);
    texts.firstPlace = LanguageText(person.FirstPlace);
    texts.lastPlace = LanguageText(person.LastPlace);
    if (s.otherLines != 0)
        texts.other = OtherLineText(person);
    texts.yearMode = YearMode(m_nStyle);
    return texts;
}

wxSize ZUnitView::MeasureText(pf::Canvas& dc, const CDataPerson& person, const BoxTexts& texts) {
    const FigureStyle& s = Style();
    // Each line with whether it is a fixed text, the same for every box.
    std::vector<std::pair<wxString, bool>> lines{{texts.name, false}};
    const wxString& firstPlace = texts.firstPlace;
    const wxString& lastPlace = texts.lastPlace;
    if (s.dateLines != 0) {
        // Each branch decides which lines get room, and DrawTextLines must not draw more than are
        // counted here. It may draw fewer, since an empty year line or date text is left out.
        if (texts.yearMode) {
            // One line whether or not there are dates, as wide as full dates would make it.
            const wxString& line = s.dateLines == (FigureStyle::FIRST_LINE | FigureStyle::LAST_LINE)
                                       ? kBoxYearsSample
                                       : kBoxDateSample;
            // With places in it the line differs from person to person, so it is kept out of the
            // shared cache of fixed texts.
            if (s.places)
                lines.emplace_back(line + wxS(' ') + firstPlace + wxS(' ') + lastPlace, false);
            else
                lines.emplace_back(line, true);
        } else {
            // DrawTextLines tests the same fields for the same line. A condition changed in one
            // place must change in the other, or text runs past the frame.
            if ((s.dateLines & FigureStyle::FIRST_LINE) &&
                (!person.FirstDate.empty() || !person.FirstPlace.empty()))
                lines.emplace_back(s.places ? kBoxDateSample + wxS(' ') + firstPlace : kBoxDateSample,
                                   !s.places);
            if ((s.dateLines & FigureStyle::LAST_LINE) &&
                (!person.LastDate.empty() || !person.LastPlace.empty()))
                lines.emplace_back(s.places ? kBoxDateSample + wxS(' ') + lastPlace : kBoxDateSample,
                                   !s.places);
        }
    }
    if (!texts.other.empty())
        lines.emplace_back(texts.other, false);

    // The same lines in the same font on a canvas that measures alike come out the same, so the box is
    // measured once and not again at every redraw and every question for its bounds.
    wxString key;
    // The line feed keeps the boundaries in the key: without it, the lines "ab" and "c" would read
    // the same as "a" and "bc".
    for (const auto& line : lines)
        key << line.first << '\n';
    const pf::MetricsKey metrics = dc.GetMetricsKey();
    // The metrics are compared because one renderer may be asked by canvases that measure
    // differently, and a size from one need not hold on another.
    if (m_measured.revision == m_nCachedRevision && m_measured.metrics == metrics && m_measured.lines == key)
        return m_measured.size;
    int width = 0, height = 0;
    // The width is that of the widest line and the height the sum of the lines. The calling method
    // has already selected the font.
    for (const auto& [line, fixed] : lines) {
        const wxSize extent = fixed ? FixedTextExtent(dc, line) : dc.GetTextExtent(line);
        width = std::max(width, extent.x);
        height += extent.y;
    }
    m_measured = Measured{m_nCachedRevision, metrics, key, wxSize(width, height)};
    return m_measured.size;
}

// Measures an item without drawing it and gives its rectangle from 0, 0, with the bottom negative.
// Items other than boxes and tables, and a missing canvas, give an empty rectangle. It leaves
// m_bHasPhoto and m_sizeText set for this item.
pf::Rect ZUnitView::CalcExtent(pf::Canvas* dc, CZZItem* item, int flag) {
    auto* person = dynamic_cast<CZZPerson*>(item);
    auto* table = dynamic_cast<CZZTable*>(item);
    if ((!person && !table) || !dc)
        return pf::Rect{};
    // A table's photos stand in its own bands, inside its text block.
    m_bHasPhoto = person && (person->m_pPhoto != nullptr || person->IsPhotoDecoding());
    {
        // The style's font is selected for the measuring alone, and the canvas gets its former
        // state back at the end of the block.
        pf::CanvasStateSaver saved(*dc);
        dc->SetFont(MakeFont(false));
        m_sizeText = person ? MeasureText(*dc, *person, TextsOf(*person)) : MeasureTable(*dc, table);
    }
    const wxSize box = GetBoxSize();
    // The rows' own positions are relative to this point, so it is stored with the table;
    // DrawTable sets it in the same way.
    if (table)
        table->m_ptRowOrigin = TextOrigin(box);
    // Flag 1 adds 80 on the right, for boxes and tables alike. DrawTable draws the children's
    // stubs and table numbers beyond that edge, outside the box size itself.
    return pf::Rect{0, 0, box.x + (flag == 1 ? 80 : 0), -box.y};
}

void ZUnitView::DrawPerson(pf::Canvas& dc, CZZPerson* person) {
    // A photo still being decoded counts as present, as it does in CalcExtent, so the box keeps
    // its size when the photo arrives.
    m_bHasPhoto = person->m_pPhoto != nullptr || person->IsPhotoDecoding();
    DrawFigure(dc, *person);
    if (ShowsPhoto())
        DrawPhoto(dc, person);
}

void ZUnitView::DrawSample(pf::Canvas& dc, const CDataPerson* person) {
    // Keeps room for a photo if the style shows photos, though none is drawn here. The person must
    // not be null.
    m_bHasPhoto = true;
    DrawFigure(dc, *person);
}

// Draws everything of a box except its photo. The order matters: the font is set before measuring,
// the measured text gives the box size, and the filled frame goes down before the text, which it
// would otherwise cover.
void ZUnitView::DrawFigure(pf::Canvas& dc, const CDataPerson& person) {
    const FigureStyle& s = Style();
    pf::CanvasStateSaver saved(dc);
    const pf::Font plain = MakeFont(false);
    const pf::Font underlined = MakeFont(true);
    dc.SetFont(plain);
    dc.SetTextColour(s.text);
    const BoxTexts texts = TextsOf(person);
    m_sizeText = MeasureText(dc, person, texts);

    const wxSize box = GetBoxSize();
    DrawFrame(dc, box);
    const int x = m_ptPosition.x, y = m_ptPosition.y;
    // A short line up from the middle of the top edge tells that the person has parents; it lies
    // outside the box size.
    if (person.HasParents())
        dc.DrawLine({x + box.x / 2, y}, {x + box.x / 2, y + 10});
    DrawTextLines(dc, person, texts, plain, underlined);
}

// Draws the filled frame and returns the innermost outline, from which DrawTable takes the ends of
// its dividing lines. The pen and brush stay selected afterwards, so callers save the canvas state
// beforehand.
pf::Rect ZUnitView::DrawFrame(pf::Canvas& dc, wxSize box) {
    const FigureStyle& s = Style();
    const int x = m_ptPosition.x, y = m_ptPosition.y, w = box.x, h = box.y;
    const int p = s.linePenWidth, b = s.frameWidth;
    const pf::Brush fill{false, s.fill};
    const pf::Brush inner{false, s.inner};
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, p, s.frame});
    dc.SetBrush(fill);
    // The pen is centred on the outline: moved in by half its width, the frame's outer edge is the box's.
    const pf::Rect outer{x + p / 2, y - p / 2, x + w - p / 2, y - h + p / 2};
    // With frame width 12 and pen 3, p / 2 is 1 in whole numbers, so the inner outline runs from x
    // + 11 to x + w - 11.
    const pf::Rect innerRect{x + b - p / 2, y - b, x + w + p / 2 - b, y - h + b};
    // Figure 1 is a single rounded line, 2 a rectangle in a rectangle, 3 a rounded one in a
    // rectangle, and 4 a rounded one in a rounded one. Other numbers give a plain rectangle.
    switch (s.frameFigure) {
        case 1:
            dc.DrawRoundedRectangle(outer, kCorner, kCorner);
            return outer;
        case 2:
        case 3:
        case 4:
            // The outer figure is filled with the band's colour and the inner one is then drawn
            // over it in the box's own colour. What remains visible between them is the band.
            dc.SetBrush(inner);
            if (s.frameFigure == 4)
                dc.DrawRoundedRectangle(outer, kCorner, kCorner);
            else
                dc.DrawRectangle(outer);
            dc.SetBrush(fill);
            if (s.frameFigure == 2) {
                dc.DrawRectangle(innerRect);
                // Half the pen width inwards, so that the lines joining the corners start inside
                // the outer line and do not stick out at its corners.
                const int q = p / 2;
                dc.DrawLine({outer.left + q, outer.top - q}, {innerRect.left, innerRect.top});
                dc.DrawLine({outer.right - q, outer.top - q}, {innerRect.right, innerRect.top});
                dc.DrawLine({outer.right - q, outer.bottom + q}, {innerRect.right, innerRect.bottom});
                dc.DrawLine({outer.left + q, outer.bottom + q}, {innerRect.left, innerRect.bottom});
            } else {
                dc.DrawRoundedRectangle(innerRect, kCorner, kCorner);
            }
            return innerRect;
        default:
            dc.DrawRectangle(outer);
            return outer;
    }
}

// Draws the name, the date lines and the other line from the top of the text block down.
// m_sizeText must come from the same texts, as the starting height is found from it.
void ZUnitView::DrawTextLines(pf::Canvas& dc, const CDataPerson& person, const BoxTexts& texts,
                              const pf::Font& plain, const pf::Font& underlined) {
    const FigureStyle& s = Style();
    const bool yearMode = texts.yearMode;
    dc.SetFont(plain);
    // The step from line to line is the height of a sample text, the same for each line whatever
    // its characters.
    const int lineHeight = FixedTextExtent(dc, yearMode ? kYearSample : kDateSample).y;
    const int b = s.frameWidth, m = s.margin;
    const int x0 = m_ptPosition.x + b + m;
    // The same height as TextOrigin gives, added to the item's position.
    int y = m_ptPosition.y - GetBoxSize().y + b + m + m_sizeText.y;
    const auto drawLine = [&](const wxString& text) {
        dc.DrawText(text, x0, y);
        y -= lineHeight;
    };

    DrawNameWords(dc, texts.name, x0, y, plain, underlined);
    y -= lineHeight;

    const bool withFirstPlace = s.places && !person.FirstPlace.empty();
    const wxString& firstPlace = texts.firstPlace;
    const wxString& lastPlace = texts.lastPlace;
    const bool firstOn = (s.dateLines & FigureStyle::FIRST_LINE) != 0;
    const bool lastOn = (s.dateLines & FigureStyle::LAST_LINE) != 0;
    if (yearMode) {
        const int first = person.GetFirstYear(), last = person.GetLastYear();
        wxString line;
        if (firstOn && lastOn) {
            // With one year known, that year stands alone: "- 1950" for a last year, "1900" for a
            // first one. The dash tells a lone last year from a lone first.
            if (first == 0 || last == 0) {
                if (last > 0)
                    line = wxString::Format(wxS("- %d"), last);
                else
                    line = withFirstPlace ? wxString::Format(wxS("%d %s"), first, firstPlace)
                                          : wxString::Format(wxS("%d"), first);
            } else {
                // A first place brings the last one with it, as in "1900 Lund - 1950 Malmö";
                // without it the line holds the years alone.
                line = withFirstPlace
                           ? wxString::Format(wxS("%d %s - %d %s"), first, firstPlace, last, lastPlace)
                           : wxString::Format(wxS("%d - %d"), first, last);
            }
        } else if (firstOn) {
            if (first > 0)
                line = withFirstPlace ? wxString::Format(wxS("%d %s"), first, firstPlace)
                                      : wxString::Format(wxS("%d"), first);
        } else if (lastOn) {
            if (last > 0)
                line = wxString::Format(wxS("- %d"), last);
        }
        // With both years 0 the text above comes to "0", and this check keeps it off a person who
        // has no dates or first place.
        if (!line.empty() &&
            (!person.FirstDate.empty() || !person.FirstPlace.empty() || !person.LastDate.empty()))
            drawLine(line);
    } else {
        const int format = DateFormatSetting();
        // A date shown as "0" is no date.
        const auto dateLine = [&](const wxString& dateText, const wxString& place) {
            wxString text = dateText == wxS("0") ? wxString() : dateText;
            if (s.places)
                text << wxS(' ') << place;
            return text;
        };
        if (firstOn && (!person.FirstDate.empty() || !person.FirstPlace.empty())) {
            const wxString text = dateLine(person.GetFirstDateText(format), firstPlace);
            // In a box CHR alone gets the "o"; any other first event is marked as a birth.
            if (!text.empty())
                drawLine((person.FirstTag.Bytes() == "CHR" ? wxS("o ") : wxS("* ")) + text);
        }
        if (lastOn && (!person.LastDate.empty() || !person.LastPlace.empty())) {
            const wxString text = dateLine(person.GetLastDateText(format), lastPlace);
            if (!text.empty())
                drawLine(wxString(person.LastTag.Bytes() == "DEAT" ? kDagger : kDoubleDagger) + wxS(' ') +
                         text);
        }
    }

    if (!texts.other.empty())
        drawLine(texts.other);
}

void ZUnitView::DrawNameWords(pf::Canvas& dc, const wxString& name, int x, int y, const pf::Font& plain,
                              const pf::Font& underlined) {
    // The name is cut before a blank, "(", "-", ")" or a double quote, each of them a piece of its own; a
    // piece ending in "*" is the call name, drawn underlined without its mark. Neighbouring plain pieces
    // are drawn as one run, which looks the same and spares a measurement for every piece. The pieces
    // follow one another in the name, so every run is a part of it.
    struct Run {
        size_t start, length;
        bool underlined;
    };
    std::vector<Run> runs;
    // Adds a piece of the name, from start up to but not including end. "Anna Maria* Berg" becomes
    // three runs: "Anna " plain, "Maria" underlined without its star, and " Berg" plain.
    const auto add = [&](size_t start, size_t end) {
        // Two separators in a row, or one at the start of the name, leave an empty piece between
        // them.
        if (start == end)
            return;
        // A star on its own is too short for a call name and stays as plain text.
        const bool callName = end - start >= 2 && name[end - 1] == '*';
        // The underlined run stops before the star, so the next plain piece must start a run of
        // its own. Joining happens between plain neighbours, which touch in the name, and there
        // the new end alone gives the length.
        if (callName)
            runs.push_back(Run{start, end - 1 - start, true});
        else if (!runs.empty() && !runs.back().underlined)
            runs.back().length = end - runs.back().start;
        else
            runs.push_back(Run{start, end - start, false});
    };
    size_t piece = 0;
    for (size_t i = 0; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        if (c == ' ' || c == '(' || c == '-' || c == ')' || c == '"') {
            add(piece, i);
            add(i, i + 1);
            piece = i + 1;
        }
    }
    // The last piece has no separator after it to close it.
    add(piece, name.length());
    for (size_t i = 0; i < runs.size(); ++i) {
        const wxString text = name.substr(runs[i].start, runs[i].length);
        dc.SetFont(runs[i].underlined ? underlined : plain);
        // A run of blanks only (as wxString::Strip sees them, seven-bit white space) draws nothing.
        if (std::any_of(text.begin(), text.end(), [](wxUniChar c) {
                return c.GetValue() >= 127 || !wxIsspace(static_cast<wxChar>(c));
            }))
            dc.DrawText(text, x, y);
        // The width is taken in the run's own font, which is still selected. Nothing follows the
        // last run, so it needs no measuring.
        if (i + 1 < runs.size())
            x += dc.GetTextExtent(text).x;
    }
    // The callers go on to draw their next texts without setting a font, and would get the
    // underlined one after a name that ends in the call name.
    dc.SetFont(plain);
}

void ZUnitView::DrawPhoto(pf::Canvas& dc, CZZPerson* person) {
    const FigureStyle& s = Style();
    const int b = s.frameWidth, m = s.margin;
    // The area is as wide as the text where that is wider than the style's photo width, so the
    // photo is centred over the text.
    const int areaWidth = std::max(m_sizeText.x, s.photoArea.x), areaHeight = s.photoArea.y;
    // The photo may still be on its way from decoding; its room in the box then stays empty.
    if (!person->m_pPhoto)
        return;
    const int areaLeft = m_ptPosition.x + b + m;
    // Built up from the lower edge. It comes out as frame plus margin below the top: for a box 379
    // high, -379 + 2 + 5 + 60 + 5 + 300 = -7.
    const int areaTop = m_ptPosition.y - GetBoxSize().y + b + m + m_sizeText.y + m + areaHeight;
    DrawFittedPhoto(dc, *person->m_pPhoto, person->m_sizePhotoHimetric, areaLeft, areaTop, areaWidth,
                    areaHeight);
}

// Scales a photo to the largest size that fits the area in its own proportions, centred across and
// resting on the area's lower edge. The area's top is its higher y.
void ZUnitView::DrawFittedPhoto(pf::Canvas& dc, const pf::Picture& photo, wxSize himetric, int areaLeft,
                                int areaTop, int areaWidth, int areaHeight) {
    // Besides leaving out what cannot be seen, this keeps the divisions below from a zero divisor.
    if (himetric.x <= 0 || himetric.y <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return;
    double width = areaWidth, height = areaHeight;
    // The area is narrower in proportion than the photo, so the width decides. A photo of 4000 by
    // 3000 in an area of 200 by 300 becomes 200 by 150; in the other case the height is filled and
    // the width follows. The products are taken as doubles, as they could pass an int.
    if (static_cast<double>(areaWidth) / areaHeight < static_cast<double>(himetric.x) / himetric.y)
        height = static_cast<double>(himetric.y) * areaWidth / himetric.x;
    else
        width = static_cast<double>(himetric.x) * areaHeight / himetric.y;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int left = w < areaWidth ? areaLeft + (areaWidth - w) / 2 : areaLeft;
    // The unused height is left above the photo: 150 of 300 in that example.
    const int top = h < areaHeight ? areaTop - (areaHeight - h) : areaTop;
    dc.DrawPicture(photo, pf::Rect{left, top, left + w, top - h});
}

void ZUnitView::DrawRelation(pf::Canvas& dc, CZZRelation* relation) {
    CZZUnit* a = relation->m_pUnitA;
    CZZUnit* b = relation->m_pUnitB;
    // A relation that lacks a unit at either end has no path to draw.
    if (!a || !b)
        return;
    const FigureStyle& style = Style();
    pf::CanvasStateSaver saved(dc);
    switch (relation->m_nType) {
        case CZZRelation::FATHER:
        case CZZRelation::MOTHER:
            // Father and mother lines differ in colour alone; both have the style's frame width.
            dc.SetPen(pf::Pen{pf::PenStyle::Solid, style.frameWidth,
                              relation->m_nType == CZZRelation::FATHER ? style.father : style.mother});
            dc.DrawPolyline(relation->GetPath(dc));
            break;
        case CZZRelation::MARRIAGE:
            // An ended marriage keeps the spouse colour but is dotted and 1 wide, whatever the
            // style's frame width.
            dc.SetPen(relation->m_bEnded ? pf::Pen{pf::PenStyle::Dot, 1, style.spouse}
                                         : pf::Pen{pf::PenStyle::Solid, style.frameWidth, style.spouse});
            dc.DrawPolyline(relation->GetPath(dc));
            break;
        default:
            LogTreeLine(wxString::Format("Default relation draw from %d to %d", a->GetId(3), b->GetId(3)));
            break;
    }
}

void ZUnitView::DrawPicture(pf::Canvas& dc, CZZPicture* picture) {
    const FigureStyle& s = Style();
    pf::CanvasStateSaver saved(dc);
    dc.SetPen(pf::Pen{pf::PenStyle::Solid, s.linePenWidth, s.frame});
    dc.SetBrush(pf::Brush{false, s.fill});
    dc.SetTextColour(s.text);
    const int x = m_ptPosition.x, y = m_ptPosition.y;
    if (picture->ShowsPlaceholder()) {
        // A frame naming the file: crossed when the picture was refused, plain while it is decoded.
        const pf::Rect frame{x, y, x + CZZPicture::kPlaceholderWidth, y - CZZPicture::kPlaceholderHeight};
        dc.SetBrush(pf::Brush{true});
        dc.DrawRectangle(frame);
        if (picture->IsRefused()) {
            dc.DrawLine(wxPoint(frame.left, frame.top), wxPoint(frame.right, frame.bottom));
            dc.DrawLine(wxPoint(frame.left, frame.bottom), wxPoint(frame.right, frame.top));
        }
        dc.SetFont(MakeFont(false));
        // A long file name is cut at the frame's edge. The clip is taken off again before the map
        // marks are drawn.
        dc.SetClipRect(frame);
        dc.DrawText(wxFileName(picture->m_strPath).GetFullName(), x + s.margin, y - s.margin);
        dc.ResetClip();
    }
    const wxSize pixels = picture->m_sizePixels;
    // 100 pixels become 264 units. The same width and height scale the map entries below, so the
    // marks stay in place on the picture.
    const int width = pixels.x * 264 / 100, height = pixels.y * 264 / 100;
    if (pixels.x > 0 && picture->m_pPicture)
        dc.DrawPicture(*picture->m_pPicture, pf::Rect{x, y, x + width, y - height});
    // The entries' positions are in a 220 x 325 frame of the map; one outside it (a damaged file) is no
    // position, and its product with the width could pass an int.
    dc.SetBrush(pf::Brush{true});
    for (const std::unique_ptr<CMapEntry>& entry : picture->m_mapItems) {
        if (entry->m_nX < 0 || entry->m_nX > 220 || entry->m_nY < 0 || entry->m_nY > 325)
            continue;
        // An entry at 110 of 220 lands halfway across whatever the picture's width: with 528 it
        // gives 110 * 528 / 220 = 264. The y of an entry counts downwards from the picture's top,
        // hence the subtraction.
        const int cx = x + entry->m_nX * width / 220;
        const int cy = y - entry->m_nY * height / 325;
        // The radius is the entry's count, up to 30. The limit is applied while the count is still
        // unsigned, so a very large one cannot turn negative in the cast.
        const int r = static_cast<int>(std::min<unsigned>(entry->GetFirstCount(), kMaxMark));
        dc.DrawEllipse(pf::Rect{cx - r, cy + r, cx + r, cy - r});
    }
}

bool ZUnitView::RowShowsPhoto(const CZZTableItem& row, bool child) {
    // Goes by the file name and not by a loaded photo, so the numbers and bands of a table stay
    // the same while its photos are absent. A child with a table number is left out here; a row of
    // the parents is not asked about its number.
    return Style().photo && !row.MediaFilename.empty() && (!child || row.m_nTableNumber == 0);
}

// The table's form of the other line. For drawing, an occupation after an education has its first
// letter lowered and the rest kept, unlike a box, which lowers it all; for measuring it stays as
// written. An occupation equal to the education is left out.
wxString ZUnitView::TableOtherText(const CDataPerson& person, bool drawing) {
    const FigureStyle& s = Style();
    wxString text;
    if (s.otherLines & FigureStyle::EDUCATION)
        text = PlainText(person.Education);
    if ((s.otherLines & FigureStyle::OCCUPATION) && text != person.Occupation.Get()) {
        wxString occupation = PlainText(person.Occupation);
        if (text.empty()) {
            text = occupation;
        } else if (!occupation.empty()) {
            if (drawing)
                occupation = occupation.Left(1).Lower() + occupation.Mid(1);
            text << wxS(", ") << occupation;
        }
    }
    return text;
}

wxSize ZUnitView::MeasureTable(pf::Canvas& dc, CZZTable* table) {
    return MeasureTable(dc, table, YearMode(m_nStyle));
}

// Lays out a table and returns the size of its text block. On the way it sets each row's position,
// the photo counts, the band heights and the two column widths that DrawTable and DrawTableRow
// read. Positions and counts are worked out at each call; the cached part is the width of the
// texts.
wxSize ZUnitView::MeasureTable(pf::Canvas& dc, CZZTable* table, bool yearMode) {
    const FigureStyle& s = Style();
    const bool firstOn = (s.dateLines & FigureStyle::FIRST_LINE) != 0;
    const bool lastOn = (s.dateLines & FigureStyle::LAST_LINE) != 0;
    const int lh = FixedTextExtent(dc, kDigits).y;
    const int q = s.quarterWidth;
    // The counts grow row by row below, and the same table is measured many times.
    table->m_nParentPhotos = 0;
    table->m_nChildPhotos = 0;

    // The texts the columns are measured by, each ended by a line feed, in three groups: names, places,
    // other texts. The offsets need no measuring, so the texts alone decide whether to measure again.
    wxString names, places, others;
    // The first row starts below the header line and a quarter width of clearance. With a line
    // height of 40 and a quarter width of 1, a first parent with a death date stands at -41, a
    // second without one at -121, and y ends at -161.
    int y = -lh - q;
    bool first = true;
    for (const bool children : {false, true}) {
        const auto& rows = children ? table->m_childRows : table->m_spouseRows;
        // The separating line (as wide as the line pen) stands in this gap, a quarter width clear of the
        // rows on either side.
        if (children && !rows.empty())
            y -= 2 * q + s.linePenWidth;
        int& photos = children ? table->m_nChildPhotos : table->m_nParentPhotos;
        for (const auto& row : rows) {
            // The position leaves out the photo bands, whose heights are not known until the rows
            // are counted. DrawTable adds them through its originY.
            row->m_ptRow = wxPoint(0, y);
            // Room for the mark or number before a name. The first row, the table's subject, has
            // none and is drawn without an indent.
            if (!first)
                names << wxS("00W");
            first = false;
            names << NameText(*row);
            if (RowShowsPhoto(*row, children))
                names << wxS(" [") << ++photos << wxS("]");
            // The blank keeps the widest name apart from the date column.
            names << wxS(" \n");
            // Each place gets a line of its own in this group, so the widest single place sets the
            // column.
            if (s.places) {
                if (firstOn)
                    places << LanguageText(row->FirstPlace) << '\n';
                if (lastOn)
                    places << LanguageText(row->LastPlace) << '\n';
            }
            y -= lh;
            const wxString other = s.otherLines ? TableOtherText(*row, false) : wxString();
            if (!other.empty())
                others << wxS("00W- ") << other << '\n';
            // A row takes a second line when it has a last event or another text to show there,
            // and the next row moves down accordingly.
            if ((lastOn && (!row->LastDate.empty() || !row->LastPlace.empty())) || !other.empty())
                y -= lh;
        }
    }

    m_nDateColumn = s.dateLines ? FixedTextExtent(dc, yearMode ? kYearSample : kDateSample).x : 0;
    // The form feeds mark where one group ends, so a text that passes from one group to the next
    // changes the key.
    const wxString texts = names + '\f' + places + '\f' + others;
    const pf::MetricsKey metrics = dc.GetMetricsKey();
    MeasuredTable& cached = m_measuredTable;
    if (cached.revision != m_nCachedRevision || !(cached.metrics == metrics) || cached.texts != texts) {
        const auto widest = [&dc](const wxString& lines) {
            int width = 0;
            size_t start = 0;
            // Each text was written with a line feed after it, so the search meets them all and
            // nothing is left over at the end.
            for (size_t end = lines.find('\n'); end != wxString::npos; end = lines.find('\n', start)) {
                width = std::max(width, RowTextExtent(dc, lines.substr(start, end - start)).x);
                start = end + 1;
            }
            return width;
        };
        // Names and other texts share the first column, since the other text stands under the name
        // with the last date beside it on the same line.
        cached = MeasuredTable{m_nCachedRevision, metrics, texts, std::max(widest(names), widest(others)),
                               widest(places)};
    }
    m_nNameColumn = cached.names;

    int width = m_nNameColumn + m_nDateColumn + cached.places;
    int height = -y;
    table->m_nHeadHeight = table->m_nGapHeight = 0;
    // The same reckoning for the parents' photos under the header and the children's under the
    // separating line. The pair holds a pointer to the height because the loop writes it back to
    // the table.
    for (const auto& [photos, band] : {std::pair{table->m_nParentPhotos, &table->m_nHeadHeight},
                                       std::pair{table->m_nChildPhotos, &table->m_nGapHeight}}) {
        if (photos == 0)
            continue;
        *band = s.photoArea.y + lh + s.frameWidth;
        // A band holds the photo, its label line and the frame width: 300 + 40 + 4 = 344 for a
        // photo 300 high.
        height += *band;
        // The photos stand side by side, so three of width 200 with a frame width of 4 need 612.
        // DrawTable steps by the same 204.
        width = std::max(width, (s.photoArea.x + s.frameWidth) * photos);
    }
    return wxSize(width, height);
}

void ZUnitView::DrawRowPhoto(pf::Canvas& dc, const CZZTableItem& row, int left, int top, int number,
                             const pf::Rect& inner) {
    const FigureStyle& s = Style();
    const wxSize area = s.photoArea;
    // A photo that is not loaded leaves its place empty, but the label and the dotted line are
    // drawn all the same, so the numbering has no gaps.
    if (row.m_pPhoto)
        DrawFittedPhoto(dc, *row.m_pPhoto, row.m_sizePhotoHimetric, left, top, area.x, area.y);
    const wxString label = wxString::Format(wxS("[%d]"), number);
    const wxSize extent = dc.GetTextExtent(label);
    // Centred under the photo area, not under the photo as scaled.
    dc.DrawText(label, left + (area.x - extent.x) / 2, top - area.y);
    pf::CanvasStateSaver saved(dc);
    dc.SetPen(pf::Pen{pf::PenStyle::Dot, 1, s.frame});
    // The line closes the band below the labels. It runs from side to side of the frame, so each
    // photo of a band draws it in the same place.
    const int lineY = top - area.y - extent.y;
    dc.DrawLine({inner.left, lineY}, {inner.right - s.frameWidth / 2, lineY});
}

// Draws a table in one pass downwards: frame, header, parents, separating line, children.
// MeasureTable must run first, with the font set, as it fills the row positions and column widths
// used from there on.
void ZUnitView::DrawTable(pf::Canvas& dc, CZZTable* table) {
    const FigureStyle& s = Style();
    pf::CanvasStateSaver saved(dc);
    const pf::Font plain = MakeFont(false);
    const pf::Font underlined = MakeFont(true);
    const pf::Font symbol = MakeSymbolFont();
    dc.SetFont(plain);
    dc.SetTextColour(s.text);
    m_bHasPhoto = false;
    // The years-only choice is read from the store once for the whole table.
    const bool yearMode = YearMode(m_nStyle);
    m_sizeText = MeasureTable(dc, table, yearMode);
    // The column for the generation is as wide as the sample numeral, and its height is the height
    // of the header.
    const wxSize header = FixedTextExtent(dc, kHeaderSample);
    const int wR = header.x, lh = header.y;
    const int indent = FixedTextExtent(dc, kIndentSample).x;
    const int b = s.frameWidth, p = s.linePenWidth, q = s.quarterWidth;

    const wxSize box = GetBoxSize();
    const pf::Rect inner = DrawFrame(dc, box);
    const int innerRight = inner.right - b / 2;

    // A couple whose children are all theirs needs no numbers to tell whose child is whose.
    bool numbering = table->m_spouseRows.size() != 2;
    // The spouse of a child is not counted, and an index other than 0 is enough to bring the
    // numbers in.
    for (const auto& row : table->m_childRows)
        if (!row->m_bChildSpouse && row->m_nSpouseIndex != 0)
            numbering = true;

    table->m_ptRowOrigin = TextOrigin(box);
    const int x0 = m_ptPosition.x + table->m_ptRowOrigin.x;
    const int y0 = m_ptPosition.y + table->m_ptRowOrigin.y;
    if (s.frameFigure >= 2 && s.frameFigure <= 4)
        dc.SetPen(pf::Pen{pf::PenStyle::Solid, q, s.frame});

    // The upright line parts the generation from the table number; the level one closes the
    // header.
    dc.DrawLine({inner.left + wR, inner.top}, {inner.left + wR, y0 - lh});
    dc.DrawLine({inner.left, y0 - lh}, {innerRight, y0 - lh});
    dc.DrawText(ToRoman(table->m_nGeneration), x0, y0);
    // A table filled without a number has 0, and its header field stays empty.
    if (table->m_nTableNumber > 0)
        dc.DrawText(wxString::Format(wxS("%u"), table->m_nTableNumber), x0 + wR, y0);

    const wxSize area = s.photoArea;
    // The plain font is put back after each symbol, because the row drawing that follows measures
    // its samples in the font it finds.
    const auto symbolText = [&](const wxString& text, int x, int y) {
        dc.SetFont(symbol);
        dc.DrawText(text, x, y);
        dc.SetFont(plain);
    };

    const int parentBand = y0 - lh - p;
    // Moves the parents' rows below their photo band. Without photos they keep the heights
    // MeasureTable gave them.
    int originY = y0 - (table->m_nParentPhotos > 0 ? table->m_nHeadHeight : 0);
    int photo = 0;
    for (size_t i = 0; i < table->m_spouseRows.size(); ++i) {
        const CZZTableItem& row = *table->m_spouseRows[i];
        const int y = originY + row.m_ptRow.y;
        // Row 0 is the subject and carries no marriage mark. A spouse gets the infinity sign or,
        // for an ended marriage, the proportional one, with the row's index before it when numbers
        // are needed.
        if (i > 0) {
            const wxUniChar mark = row.m_bEnded ? kProportional : kInfinity;
            symbolText(numbering ? wxString::Format(wxS("%u %s "), static_cast<unsigned>(i), wxString(mark))
                                 : wxS("  ") + wxString(mark),
                       x0, y);
        }
        int number = 0;
        if (RowShowsPhoto(row, false)) {
            // Counted in the same order and by the same test as in MeasureTable, so the label
            // under a photo matches the number after the name.
            number = ++photo;
            DrawRowPhoto(dc, row, x0 + (area.x + b) * (number - 1), parentBand - p, number, inner);
        }
        DrawTableRow(dc, row, x0, y, i == 0 ? 0 : indent, plain, underlined, number, yearMode);
    }

    // Cleared before the return below, so a childless table does not keep the width left by an
    // earlier drawing.
    m_nContinuationWidth = 0;
    if (table->m_childRows.empty())
        return;
    // The middle of the gap MeasureTable left. With a pen of 4, a quarter width of 1 and the
    // parents ending at -161, the first child stands at -167 and the line at -167 + 1 + 2 = -164,
    // one unit clear on either side.
    const int lineY = originY + table->m_childRows.front()->m_ptRow.y + q + p / 2;
    dc.DrawLine({inner.left, lineY}, {innerRight, lineY});
    const int childBand = lineY - p;
    // Lowered after the line's height is found: the line stays right under the parents, and the
    // children's rows move below their photos.
    if (table->m_nChildPhotos > 0)
        originY -= table->m_nGapHeight;
    photo = 0;
    for (const auto& child : table->m_childRows) {
        const CZZTableItem& row = *child;
        const int y = originY + row.m_ptRow.y;
        // The index counts the spouses from 0 and the parents' rows from the subject, so index 0
        // is written as 1, the number drawn before the first spouse. A negative index gets no
        // number.
        if (numbering && row.m_nSpouseIndex >= 0)
            symbolText(wxString::Format(wxS("%u"), static_cast<unsigned>(row.m_nSpouseIndex + 1)), x0, y);
        if (row.m_bChildSpouse)
            symbolText(wxS("  ") + wxString(kInfinity), x0, y);
        // A stub leads out to the right from a child that has a table number. A negative number
        // gets the stub but no text.
        if (row.m_nTableNumber != 0) {
            dc.DrawLine({inner.right, y - lh}, {inner.right + kStub, y - lh});
            int reach = kStub;
            if (row.m_nTableNumber > 0) {
                const wxString number = wxString::Format(wxS("%u"), row.m_nTableNumber);
                dc.DrawText(number, inner.right, y);
                // The number's width plus the stub, so a number 25 wide reaches 55. The widest
                // reach among the children is kept in m_nContinuationWidth.
                reach = std::max(reach, dc.GetTextExtent(number).x + kStub);
            }
            m_nContinuationWidth = std::max(m_nContinuationWidth, reach);
        }
        int number = 0;
        if (RowShowsPhoto(row, true)) {
            number = ++photo;
            DrawRowPhoto(dc, row, x0 + (area.x + b) * (number - 1), childBand - p, number, inner);
        }
        DrawTableRow(dc, row, x0, y, indent, plain, underlined, number, yearMode);
    }
}

int ZUnitView::DrawTableRow(pf::Canvas& dc, const CDataPerson& person, int x, int y, int indent,
                            const pf::Font& plain, const pf::Font& underlined, int photoNumber) {
    return DrawTableRow(dc, person, x, y, indent, plain, underlined, photoNumber, YearMode(m_nStyle));
}

// Draws one person of a table on one or two lines and returns how many were used. The column
// widths must come from a MeasureTable call for the same table and style, since the dates and
// places are placed by them.
int ZUnitView::DrawTableRow(pf::Canvas& dc, const CDataPerson& person, int x, int y, int indent,
                            const pf::Font& plain, const pf::Font& underlined, int photoNumber,
                            bool yearMode) {
    const FigureStyle& s = Style();
    const bool firstOn = (s.dateLines & FigureStyle::FIRST_LINE) != 0;
    const bool lastOn = (s.dateLines & FigureStyle::LAST_LINE) != 0;
    const int lh = FixedTextExtent(dc, yearMode ? kYearSample : kDateSample).y;
    const int format = DateFormatSetting();

    wxString name = NameText(person);
    // The same form as MeasureTable allowed for in the name column; 0 means a row without a photo.
    if (photoNumber > 0)
        name << wxS(" [") << photoNumber << wxS("]");
    DrawNameWords(dc, name, x + indent, y, plain, underlined);
    int at = x + m_nNameColumn;
    // Unlike a box, a table marks every first event but a birth as a christening.
    const wxString birth = person.FirstTag.Bytes() == "BIRT" ? wxS("* ") : wxS("o ");
    if (firstOn) {
        if (yearMode && person.GetFirstYear() > 0)
            dc.DrawText(birth + wxString::Format(wxS("%d"), person.GetFirstYear()), at, y);
        else if (!yearMode && !person.FirstDate.empty())
            dc.DrawText(birth + FormatDateText(person.FirstDate, format), at, y);
        // Moves on even when no date was drawn, so the places of all rows line up in one column.
        at += m_nDateColumn;
        if (s.places && !person.FirstPlace.empty())
            dc.DrawText(LanguageText(person.FirstPlace), at, y);
    }

    // Becomes true when something is actually drawn on the second line, which decides the count
    // returned.
    bool second = false;
    const int y2 = y - lh;
    const wxString other = s.otherLines ? TableOtherText(person, true) : wxString();
    if (!other.empty()) {
        dc.DrawText(wxS("- ") + other, x + indent, y2);
        second = true;
    }
    // Back to the date column, as the last event stands straight under the first.
    at = x + m_nNameColumn;
    const wxString death = wxString(person.LastTag.Bytes() == "DEAT" ? kDagger : kDoubleDagger) + wxS(" ");
    if (lastOn) {
        if (yearMode && person.GetLastYear() > 0) {
            dc.DrawText(death + wxString::Format(wxS("%d"), person.GetLastYear()), at, y2);
            second = true;
        } else if (!yearMode && !person.LastDate.empty()) {
            dc.DrawText(death + FormatDateText(person.LastDate, format), at, y2);
            second = true;
        }
        at += m_nDateColumn;
        if (s.places && !person.LastPlace.empty()) {
            dc.DrawText(LanguageText(person.LastPlace), at, y2);
            second = true;
        }
    }
    return second ? 2 : 1;
}
