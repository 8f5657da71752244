// The person-figure renderer on the recording canvas (every character half the font height wide, a line the
// font height high; the tree font of size 100 is 33 high): box geometry, the text lines, names, frames, the
// styles and their revision, and relation lines.
#include <gtest/gtest.h>
#include <functional>
#include <wx/ffile.h>

#include "platform/canvas/Picture.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/ZUnitView.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

using tree_test::StyleStore;

// Every expected rectangle in these tests is built from this line height and the character width
// below, with y growing upwards, so a box's bottom is its top minus its height.
const int kLine = 33;  // TreeFontHeight(100)
// Half the font height in whole numbers: 33 / 2 = 16. A text of n characters is therefore expected
// to be n * 16 wide.
const int kChar = 16;

// A box on the document's unit list, which owns it.
CZZPerson* AddPerson(CPelloraniaDoc& doc, int x, int y, const char* given, const char* surname = "",
                     int style = 0) {
    auto* box = new CZZPerson(&doc, x, y);
    box->GivenName = wxString::FromUTF8(given);
    box->Surname = wxString::FromUTF8(surname);
    // Set after construction and before the first drawing, so the box's first style read already
    // uses this number.
    box->m_nStyle = style;
    doc.m_units.push_back(box);
    // The pointer is only borrowed: it is good as long as doc lives, and the caller must not
    // delete it.
    return box;
}

// Each call draws on a canvas of its own, so the result holds the operations of this one drawing
// and nothing from earlier ones. An empty vector means that the item drew nothing of that kind;
// callers that index the result check its size first or use at().
std::vector<pf::CanvasOp> Drawn(CZZItem* item, CPelloraniaDoc& doc, pf::CanvasOp::Kind kind) {
    pf::RecordingCanvas dc;
    item->Draw(dc, &doc);
    return dc.OpsOf(kind);
}

// Follows one box through three states: text alone, with a photo, and with the photo switched off
// by the style. The last state must give back the first one's rectangle.
TEST(FigureRenderer, BoxGeometryFollowsTextFrameMarginAndPhoto) {
    StyleStore store;
    CPelloraniaDoc doc;
    CZZPerson* box = AddPerson(doc, 100, 500, "Anna", "Ek");
    pf::RecordingCanvas dc;
    // "Anna Ek": 7 characters on one line; frame 1 and margin 10 on each side.
    EXPECT_EQ(box->GetBoundsDC(dc, 0), (pf::Rect{100, 500, 100 + 7 * kChar + 22, 500 - kLine - 22}));
    // Measuring also leaves the height in the box: 33 + 2 * (1 + 10) = 55.
    EXPECT_EQ(box->m_nHeight, kLine + 22);
    // With 1 as the second argument the rectangle is 10 larger on each side: {100, 500, 234, 445}
    // becomes {90, 510, 244, 435}.
    EXPECT_EQ(box->GetBoundsDC(dc, 1), (pf::Rect{90, 510, 100 + 7 * kChar + 32, 500 - kLine - 32}));
    EXPECT_TRUE(Drawn(box, doc, pf::CanvasOp::Picture).empty());

    // With a photo the box makes room for the style's 200 x 300 photo area above the text.
    box->m_pPhoto = std::make_unique<pf::Picture>();
    // Only the proportion 2 : 1 shows in the result: scaled to the area's width of 200, the
    // picture is 100 high.
    box->m_sizePhotoHimetric = wxSize(5080, 2540);
    // The name is 112 wide and the photo area 200, so the photo decides the width: 200 + 2 * 10 +
    // 2 * 1 = 222. In height there are three margins, below the text, between text and photo, and
    // above the photo: 33 + 300 + 30 + 2 = 365.
    const int width = 200 + 20 + 2, height = kLine + 300 + 30 + 2;
    EXPECT_EQ(box->GetBoundsDC(dc, 0), (pf::Rect{100, 500, 100 + width, 500 - height}));
    // Twice as wide as high, the photo fills the area's width and stands on its bottom edge.
    const int areaTop = 500 - height + 1 + 10 + kLine + 10 + 300;
    // areaTop is 489, the box's top 500 less frame and margin. A picture 100 high standing on the
    // bottom of a 300 high area runs from 289 down to 189.
    const auto pictures = Drawn(box, doc, pf::CanvasOp::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].rect, (pf::Rect{111, areaTop - 200, 311, areaTop - 300}));
    // The text sits at the bottom of the box, the name the margin from the frame like every other line, so
    // the widest line leaves the margin on the right too.
    box->FirstDate = "18200101";
    // Two more lines make the box 66 higher, and it grows downwards from its fixed top. The name
    // therefore keeps its place at 500 - 365 + 1 + 10 + 33 = 179, and the height for one line
    // still serves in the check below.
    box->Occupation = "Bonde";
    const auto texts = Drawn(box, doc, pf::CanvasOp::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.front().points[0], wxPoint(111, 500 - height + 1 + 10 + kLine));
    for (const pf::CanvasOp& line : texts)
        EXPECT_EQ(line.points[0].x, 111) << line.text;
    // Back to the name alone, so that the size expected next is that of a one-line box.
    box->FirstDate.clear();
    box->Occupation.clear();

    // The box keeps its photo; the style alone decides that no room is made for it and that it is
    // not drawn.
    store.Set(0, "pict", 0);
    // The box has already read its style, so without this step it would go on using the old value.
    ++store.app.m_nStyleRevision;
    EXPECT_EQ(box->GetBoundsDC(dc, 0), (pf::Rect{100, 500, 100 + 7 * kChar + 22, 500 - kLine - 22}));
    EXPECT_TRUE(Drawn(box, doc, pf::CanvasOp::Picture).empty());
}

// The two kinds of change are noticed differently: a changed text shows at the next measuring by
// itself, a changed style only after the revision has risen.
TEST(FigureRenderer, ABoxIsMeasuredAgainWhenItsLinesOrItsStyleChange) {
    StyleStore store;
    CPelloraniaDoc doc;
    CZZPerson* box = AddPerson(doc, 0, 0, "Anna", "Ek");
    pf::RecordingCanvas dc;
    // The box stands at x = 0, so its right edge is its width.
    const auto width = [&] { return box->GetBoundsDC(dc, 0).right; };
    EXPECT_EQ(width(), 7 * kChar + 22);
    box->Occupation = "Folkskollärare";
    // The longest line decides: 14 characters give 14 * 16 + 22 = 246, against 134 for the name.
    EXPECT_EQ(width(), 14 * kChar + 22);
    // The drawing measures too, and finds the same.
    const auto frames = Drawn(box, doc, pf::CanvasOp::Rectangle);
    // The pen is 1 wide and half of it is 0 in whole numbers, so the frame's outline lies on the
    // box's own edge.
    EXPECT_EQ(frames.at(0).rect.right, 14 * kChar + 22);

    // Written without raising the revision, so the width must stay as it was; the next step raises
    // it and the larger font takes effect. Frame and margin keep their 22.
    store.Set(0, "fontSize", 200);
    EXPECT_EQ(width(), 14 * kChar + 22);
    ++store.app.m_nStyleRevision;
    EXPECT_EQ(width(), 14 * (TreeFontHeight(200) / 2) + 22);
}

// Each case sets a few style values and the record's fields, and lists the lines expected under
// the name. Full dates are stored year first, "18500102", and drawn as 02.01.1850; with yearonly
// both events share one line. When education and occupation share a line the education comes first
// and the occupation starts with a small letter.
TEST(FigureRenderer, TextLines) {
    // Built from code points, so the expected text does not depend on how a narrow literal is
    // converted. The single dagger stands before a death date, the double one before a burial
    // date.
    const wxString dagger(wxUniChar(0x2020)), doubleDagger(wxUniChar(0x2021));
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> style;
        const char *firstTag, *firstDate, *firstPlace, *lastTag, *lastDate, *lastPlace, *occupation,
            *education;
        // The lines below the name, from the top; an empty list means that the name stands alone.
        std::vector<wxString> lines;
    } cases[] = {
        {"years, only a death year",
         {{"yearonly", 1}},
         "",
         "",
         "",
         "DEAT",
         "19100305",
         "",
         "",
         "",
         {"- 1910"}},
        {"years with places",
         {{"yearonly", 1}, {"place", 1}},
         "BIRT",
         "18500101",
         "Borgå",
         "DEAT",
         "19100101",
         "Åbo",
         "",
         "",
         {wxString::FromUTF8("1850 Borgå - 1910 Åbo")}},
        {"years without places",
         {{"yearonly", 1}},
         "BIRT",
         "1850",
         "Borgå",
         "DEAT",
         "1910",
         "Åbo",
         "",
         "",
         {"1850 - 1910"}},
        {"first year only",
         {{"yearonly", 1}, {"death", 0}},
         "BIRT",
         "1850",
         "",
         "DEAT",
         "1910",
         "",
         "",
         "",
         {"1850"}},
        {"christening", {}, "CHR", "18500102", "", "", "", "", "", "", {"o 02.01.1850"}},
        {"birth and death",
         {},
         "BIRT",
         "18500102",
         "",
         "DEAT",
         "19100305",
         "",
         "",
         "",
         {"* 02.01.1850", dagger + " 05.03.1910"}},
        {"burial", {}, "", "", "", "BURI", "19100306", "", "", "", {doubleDagger + " 06.03.1910"}},
        {"date with place",
         {{"place", 1}},
         "BIRT",
         "18500102",
         "Borgå",
         "",
         "",
         "",
         "",
         "",
         {wxString::FromUTF8("* 02.01.1850 Borgå")}},
        {"a date text 0 is no date", {}, "BIRT", "0", "", "", "", "", "", "", {}},
        {"education and occupation", {}, "", "", "", "", "", "", "Lärare", "Fil.mag.", {"Fil.mag., lärare"}},
        {"occupation equal to education",
         {},
         "",
         "",
         "",
         "",
         "",
         "",
         "Lärare",
         "Lärare",
         {wxString::FromUTF8("Lärare")}},
        {"occupation only", {{"educ", 0}}, "", "", "", "", "", "", "Smed", "Fil.mag.", {"Smed"}},
        {"lines switched off",
         {{"birth", 0}, {"death", 0}, {"occu", 0}, {"educ", 0}},
         "BIRT",
         "1850",
         "",
         "DEAT",
         "1910",
         "",
         "Smed",
         "",
         {}},
    };
    for (const auto& c : cases) {
        // A store for each case, so no value set for one case reaches the next. The values are set
        // before the box first draws, so the revision need not be raised.
        StyleStore store;
        for (const auto& [attribute, value] : c.style)
            store.Set(0, attribute, value);
        CPelloraniaDoc doc;
        // Without a surname or a call name the name is one single run, so texts[0] is the whole
        // name and the other lines start at index 1.
        CZZPerson* box = AddPerson(doc, 0, 0, "Anna");
        box->FirstTag = c.firstTag;
        box->FirstDate = c.firstDate;
        box->FirstPlace = wxString::FromUTF8(c.firstPlace);
        box->LastTag = c.lastTag;
        box->LastDate = c.lastDate;
        box->LastPlace = wxString::FromUTF8(c.lastPlace);
        box->Occupation = wxString::FromUTF8(c.occupation);
        box->Education = wxString::FromUTF8(c.education);
        const auto texts = Drawn(box, doc, pf::CanvasOp::Text);
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_EQ(texts[0].text, "Anna") << c.name;
        std::vector<wxString> lines;
        for (size_t i = 1; i < texts.size(); ++i) {
            lines.push_back(texts[i].text);
            // Each line one line height below the one before, at the text block's left edge.
            EXPECT_EQ(texts[i].points[0], wxPoint(11, texts[0].points[0].y - static_cast<int>(i) * kLine))
                << c.name;
            // Underlining belongs to the call name alone.
            EXPECT_FALSE(texts[i].font.underline) << c.name;
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// A star right after a word marks it as the call name: the star is dropped and the word
// underlined. The word starts after a blank, a hyphen, a parenthesis or a quotation mark, so
// "Karl-Erik*" underlines only Erik. A star inside a word or standing alone marks nothing and is
// drawn as written.
TEST(FigureRenderer, NamesAreCutIntoPiecesAndTheCallNameUnderlined) {
    // The pieces around a call name are drawn as plain runs, each where the one before ended.
    const struct {
        const char* given;
        std::vector<std::pair<const char*, bool>> runs;
    } cases[] = {
        {"Anna Maria*", {{"Anna ", false}, {"Maria", true}, {" Ek", false}}},
        {"Karl-Erik*", {{"Karl-", false}, {"Erik", true}, {" Ek", false}}},
        {"Karl (Pelle*)", {{"Karl (", false}, {"Pelle", true}, {") Ek", false}}},
        {"Johan \"Janne*\"", {{"Johan \"", false}, {"Janne", true}, {"\" Ek", false}}},
        {"Maria*Anna", {{"Maria*Anna Ek", false}}},
        {"* Anna", {{"* Anna Ek", false}}},
        {"Anna* Maria*", {{"Anna", true}, {"Maria", true}, {" Ek", false}}},
    };
    for (const auto& c : cases) {
        StyleStore store;
        CPelloraniaDoc doc;
        CZZPerson* box = AddPerson(doc, 0, 0, c.given, "Ek");
        const auto texts = Drawn(box, doc, pf::CanvasOp::Text);
        // Has to stop the test on a mismatch, since the loop indexes c.runs by the drawn texts.
        ASSERT_EQ(texts.size(), c.runs.size()) << c.given;
        // Frame 1 plus margin 10, from a box at x = 0. For "Anna* Maria*" the runs then start at
        // 11, at 11 + 64 + 16 = 91 after the blank, and at 91 + 80 = 171.
        int x = 11;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, wxString::FromUTF8(c.runs[i].first)) << c.given << " " << i;
            EXPECT_EQ(texts[i].font.underline, c.runs[i].second) << c.given << " " << i;
            // A lone blank between two call names is not drawn but takes its width.
            if (i > 0 && c.runs[i - 1].second && c.runs[i].second)
                x += kChar;
            EXPECT_EQ(texts[i].points[0].x, x) << c.given << " " << i;
            x += static_cast<int>(texts[i].text.length()) * kChar;
        }
    }

    // The style numbers its name formats from the fullest, the record from the shortest.
    const struct {
        int nameStyle;
        const char* drawn;
    } formats[] = {{0, "Anna Maria Ek"}, {1, "Maria Ek"}, {2, "ME"}};
    // The same name in three forms: in full, call name with surname, and the initials of those
    // two. The runs are joined before comparing, so it does not matter where the name is cut.
    for (const auto& f : formats) {
        StyleStore store;
        store.Set(0, "nameStyle", f.nameStyle);
        CPelloraniaDoc doc;
        CZZPerson* box = AddPerson(doc, 0, 0, "Anna Maria*", "Ek");
        wxString joined;
        for (const pf::CanvasOp& op : Drawn(box, doc, pf::CanvasOp::Text))
            joined += op.text;
        EXPECT_EQ(joined, f.drawn) << f.nameStyle;
    }
}

// Figures 0 and 1 are one outline drawn with the whole frame width as pen; 2 to 4 are two outlines
// with a pen of 2 and a band between them. Numbers outside the known figures, here 7 and -3, are
// drawn as figure 0.
TEST(FigureRenderer, FramesAndTheParentStroke) {
    // "Anna Ek" with frame width 8 and margin 10: 112 + 20 + 16 wide, 33 + 20 + 16 high, at (100, 500).
    const int w = 148, h = 69;
    const pf::Colorref inner = pf::Rgb(200, 200, 200), fill = pf::Rgb(255, 255, 255);
    using K = pf::CanvasOp::Kind;
    const struct {
        int figure;
        int pen;
        std::vector<K> shapes;
    } cases[] = {
        {0, 8, {K::Rectangle}},
        {1, 8, {K::RoundedRectangle}},
        {2, 2, {K::Rectangle, K::Rectangle, K::Line, K::Line, K::Line, K::Line}},
        {3, 2, {K::Rectangle, K::RoundedRectangle}},
        {4, 2, {K::RoundedRectangle, K::RoundedRectangle}},
        {7, 8, {K::Rectangle}},
        {-3, 8, {K::Rectangle}},
    };
    for (const auto& c : cases) {
        StyleStore store;
        store.Set(0, "borderWidth", 8);
        store.Set(0, "borderStyle", c.figure);
        // A stored -1 stands for no colour of its own and gives the grey 200, 200, 200 held in
        // inner.
        store.Set(0, "borderInColor", -1);
        CPelloraniaDoc doc;
        CZZPerson* box = AddPerson(doc, 100, 500, "Anna", "Ek");
        pf::RecordingCanvas dc;
        box->Draw(dc, &doc);
        std::vector<pf::CanvasOp> shapes;
        // The text is left out; the order of the rest counts, since a later filled shape covers an
        // earlier one.
        for (const pf::CanvasOp& op : dc.Ops())
            if (op.kind != K::Text)
                shapes.push_back(op);
        ASSERT_EQ(shapes.size(), c.shapes.size()) << c.figure;
        // Half the pen keeps the stroke within the box {100, 500, 248, 431}: a pen of 8 gives the
        // outline {104, 496, 244, 435}, a pen of 2 gives {101, 499, 247, 432}.
        const int p = c.pen;
        for (size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i].kind, c.shapes[i]) << c.figure << " " << i;
            EXPECT_EQ(shapes[i].pen, (pf::Pen{pf::PenStyle::Solid, p, 0})) << c.figure;
        }
        // The outer outline lies half a pen inside the box.
        EXPECT_EQ(shapes[0].rect, (pf::Rect{100 + p / 2, 500 - p / 2, 100 + w - p / 2, 500 - h + p / 2}))
            << c.figure;
        // The outer shape is filled with the band's colour and the inner one then painted over it
        // with the box's fill, which leaves the band visible between them. At the sides the inner
        // outline lies 7 inside the box, not 8.
        if (c.figure >= 2 && c.figure <= 4) {
            EXPECT_EQ(shapes[0].brush, (pf::Brush{false, inner})) << c.figure;
            EXPECT_EQ(shapes[1].brush, (pf::Brush{false, fill})) << c.figure;
            // The inner outline 8 inside the box's top and bottom edges.
            EXPECT_EQ(shapes[1].rect, (pf::Rect{107, 492, 241, 439})) << c.figure;
        }
        // The four lines join the corners of the two outlines. Each starts one unit inside the
        // outer outline: from (101, 499) to (102, 498) at the top left, from (247, 432) to (246,
        // 433) at the bottom right.
        if (c.figure == 2) {
            EXPECT_EQ(shapes[2].points, (std::vector<wxPoint>{{102, 498}, {107, 492}}));
            EXPECT_EQ(shapes[4].points, (std::vector<wxPoint>{{246, 433}, {241, 439}}));
        }
        // Figure 3 is missing here because its outer shape is a plain rectangle; only its inner
        // one is rounded.
        if (c.figure == 1 || c.figure == 4) {
            EXPECT_EQ(shapes[0].corner, wxSize(50, 50));
        }
    }

    StyleStore store;
    CPelloraniaDoc doc;
    CZZPerson* child = AddPerson(doc, 100, 500, "Anna", "Ek");
    // The flag is enough for the stroke: no relation or parent box exists in this document. It
    // goes from the middle of the top edge, 100 + 134 / 2 = 167, and 10 upwards.
    child->m_nHasParents = 1;
    const auto strokes = Drawn(child, doc, pf::CanvasOp::Line);
    ASSERT_EQ(strokes.size(), 1u);
    const int middle = 100 + (7 * kChar + 22) / 2;
    EXPECT_EQ(strokes[0].points, (std::vector<wxPoint>{{middle, 500}, {middle, 510}}));
}

// Checks what the renderer uses when a stored value is unusable, such as a negative colour or a
// frame width of 0, and that a usable one, such as a photo height of 80, is kept.
TEST(FigureRenderer, StyleValuesAndTheirReplacements) {
    const struct {
        const char* attribute;
        int value;
        std::function<bool(const FigureStyle&)> holds;
    } cases[] = {
        {"picWidth", -1, [](const FigureStyle& s) { return s.photoArea == wxSize(200, 300); }},
        {"picHeight", 80, [](const FigureStyle& s) { return s.photoArea == wxSize(200, 80); }},
        {"borderColor", -1, [](const FigureStyle& s) { return s.frame == 0; }},
        {"borderInColor", -1, [](const FigureStyle& s) { return s.inner == pf::Rgb(200, 200, 200); }},
        {"color", -1, [](const FigureStyle& s) { return s.fill == pf::Rgb(255, 255, 255); }},
        {"fatherColor", -1, [](const FigureStyle& s) { return s.father == pf::Rgb(0, 0, 255); }},
        {"motherColor", -1, [](const FigureStyle& s) { return s.mother == pf::Rgb(255, 0, 0); }},
        {"spouseColor", -1, [](const FigureStyle& s) { return s.spouse == pf::Rgb(0, 255, 0); }},
        {"fontSize", 9, [](const FigureStyle& s) { return s.fontSize == 100; }},
        {"borderWidth", 0, [](const FigureStyle& s) { return s.frameWidth == 1 && s.linePenWidth == 1; }},
        {"borderStyle", -2, [](const FigureStyle& s) { return s.frameFigure == 0; }},
        {"occu", -1, [](const FigureStyle& s) { return s.otherLines == 3; }},
        {"educ", 0, [](const FigureStyle& s) { return s.otherLines == FigureStyle::OCCUPATION; }},
    };
    for (const auto& c : cases) {
        StyleStore store;
        store.Set(0, c.attribute, c.value);
        // A new renderer has read no style yet, so it sees the stored value without a raised
        // revision.
        ZUnitView r;
        r.BeginItem(0, 0, 0);
        EXPECT_TRUE(c.holds(r.Style())) << c.attribute << " " << c.value;
    }

    // A colour that was never written is not the same as one written as -1: the father's line is
    // black here but blue in the table above.
    StyleStore store;
    ZUnitView renderer;
    renderer.BeginItem(0, 0, 0);
    const FigureStyle fresh = renderer.Style();
    EXPECT_EQ(fresh.faceName, "Arial");  // neither the style nor the dialog font names one
    EXPECT_EQ(fresh.photoArea, wxSize(200, 300));
    EXPECT_EQ(renderer.GetPictureSize(), wxSize(200, 300));
    EXPECT_EQ(fresh.father, 0u);  // a new style has no line colours: black
    EXPECT_EQ(fresh.dateLines, FigureStyle::FIRST_LINE | FigureStyle::LAST_LINE);
    EXPECT_EQ(fresh.otherLines, FigureStyle::OCCUPATION | FigureStyle::EDUCATION);

    // A face the machine may lack stays as written; the dialog font stands in for an empty one.
    store.settings->SetStyleString(0, "fontName", "Ingen Sådan");
    store.app.m_strDialogFont = "Serif";
    // One renderer serves all three readings, so each change of font needs its own rise of the
    // revision before Style() shows it.
    ++store.app.m_nStyleRevision;
    EXPECT_EQ(renderer.Style().faceName, wxString::FromUTF8("Ingen Sådan"));
    store.settings->SetStyleString(0, "fontName", "");
    ++store.app.m_nStyleRevision;
    EXPECT_EQ(renderer.Style().faceName, "Serif");
}

// The store built with true holds three styles whose frames differ in colour and, for the third,
// in shape. Asking Drawn for the expected kind of frame checks the shape along with the colour.
TEST(FigureRenderer, TheStartUpStylesDrawInTheirColours) {
    StyleStore store(true);
    CPelloraniaDoc doc;
    const struct {
        int style;
        pf::CanvasOp::Kind frame;
        pf::Colorref colour;
    } cases[] = {
        {0, pf::CanvasOp::Rectangle, pf::Rgb(0, 0, 0)},
        {1, pf::CanvasOp::Rectangle, pf::Rgb(0, 0, 255)},
        {2, pf::CanvasOp::RoundedRectangle, pf::Rgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        CZZPerson* box = AddPerson(doc, 0, 0, "Anna", "Ek", c.style);
        const auto frames = Drawn(box, doc, c.frame);
        ASSERT_EQ(frames.size(), 1u) << c.style;
        EXPECT_EQ(frames[0].pen, (pf::Pen{pf::PenStyle::Solid, 5, c.colour})) << c.style;
    }

    CZZPerson* father = AddPerson(doc, 0, 1000, "Per", "Ek");
    CZZPerson* mother = AddPerson(doc, 600, 1000, "Eva", "Ek");
    CZZPerson* child = AddPerson(doc, 300, 500, "Anna", "Ek");
    father->m_strKind = "M";
    mother->m_strKind = "F";
    // The lines are locals between boxes that the document owns, which is why they are unlinked at
    // the end, while the boxes still live.
    CZZRelation fatherLine(&doc, father, child, CZZRelation::FATHER);
    CZZRelation motherLine(&doc, mother, child, CZZRelation::MOTHER);
    CZZRelation marriage(&doc, father, mother, CZZRelation::MARRIAGE);
    for (const auto& [line, colour] :
         {std::pair{&fatherLine, pf::Rgb(0, 0, 255)}, std::pair{&motherLine, pf::Rgb(255, 0, 0)},
          std::pair{&marriage, pf::Rgb(0, 128, 64)}}) {
        const auto drawn = Drawn(line, doc, pf::CanvasOp::Polyline);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].pen, (pf::Pen{pf::PenStyle::Solid, 5, colour})) << line->m_nType;
    }
    for (CZZRelation* line : {&fatherLine, &motherLine, &marriage})
        line->UnlinkRelation();
}

// Boxes and relation lines are both tested, since one rise of the revision has to reach the
// renderers of both.
TEST(FigureRenderer, EveryRendererReadsItsStyleAgainOnlyWhenTheRevisionRises) {
    StyleStore store;
    CPelloraniaDoc doc;
    CZZPerson* father = AddPerson(doc, 0, 1000, "Per", "Ek");
    CZZPerson* child = AddPerson(doc, 0, 500, "Anna", "Ek");
    CZZRelation line(&doc, father, child, CZZRelation::FATHER);
    // Draws anew at each call, so every check sees what the renderer holds at that moment; at()
    // throws if nothing was drawn.
    const auto frameColour = [&] { return Drawn(child, doc, pf::CanvasOp::Rectangle).at(0).pen.colour; };
    const auto lineColour = [&] { return Drawn(&line, doc, pf::CanvasOp::Polyline).at(0).pen.colour; };
    EXPECT_EQ(frameColour(), 0u);
    EXPECT_EQ(lineColour(), 0u);  // the new style has no father colour

    store.Set(0, "borderColor", pf::Rgb(0, 0, 255));
    store.Set(0, "fatherColor", pf::Rgb(255, 0, 0));
    EXPECT_EQ(frameColour(), 0u);
    EXPECT_EQ(lineColour(), 0u);
    ++store.app.m_nStyleRevision;
    EXPECT_EQ(frameColour(), pf::Rgb(0, 0, 255));
    EXPECT_EQ(lineColour(), pf::Rgb(255, 0, 0));

    // Another style number alone reads nothing new.
    store.settings->AddStyle("Andra");
    store.Set(1, "borderColor", pf::Rgb(0, 255, 0));
    // Changing a box's style number has to be followed by a raised revision: until then the box
    // keeps the blue frame of style 0, though its number is already 1.
    child->m_nStyle = 1;
    EXPECT_EQ(frameColour(), pf::Rgb(0, 0, 255));
    ++store.app.m_nStyleRevision;
    EXPECT_EQ(frameColour(), pf::Rgb(0, 255, 0));
    line.UnlinkRelation();
}

// Gives an empty text if the log cannot be opened, so the caller's search fails as an ordinary
// expectation. Reading in binary mode leaves line ends as written, which matters because the
// searched text ends in a newline.
wxString ReadLog(const wxString& folder) {
    wxString text;
    wxFFile file(folder + "/Pelloran.log", "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

TEST(FigureRenderer, RelationLines) {
    StyleStore store(true);
    CPelloraniaDoc doc;
    // Frame 5 and margin 10: "Per Ek" is 96 + 30 wide and 33 + 30 high, "Anna Ek" 112 + 30 wide.
    CZZPerson* father = AddPerson(doc, 100, 1000, "Per", "Ek");
    CZZPerson* child = AddPerson(doc, 100, 500, "Anna", "Ek");
    CZZPerson* wife = AddPerson(doc, 800, 1000, "Eva", "Ek");
    father->m_strKind = "M";
    wife->m_strKind = "F";
    // The numbers are needed only for the log message at the end, which names both units by them.
    father->UnitId = 3;
    wife->UnitId = 4;
    CZZRelation fatherLine(&doc, father, child, CZZRelation::FATHER);
    const auto lines = Drawn(&fatherLine, doc, pf::CanvasOp::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    // The line leaves the middle of the father's bottom edge, 100 + 126 / 2 = 163 at 1000 - 63 =
    // 937, and ends at the middle of the child's top edge, 100 + 142 / 2 = 171 at 500. A vertical
    // piece of 25 at each end gives 912 and 525, with a slanting piece between them.
    EXPECT_EQ(lines[0].points, (std::vector<wxPoint>{{163, 937}, {163, 912}, {171, 525}, {171, 500}}));
    EXPECT_EQ(lines[0].pen, (pf::Pen{pf::PenStyle::Solid, 5, pf::Rgb(0, 0, 255)}));

    CZZRelation marriage(&doc, wife, father, CZZRelation::MARRIAGE);
    // An ended marriage keeps its colour but gets a dotted pen of width 1 instead of the style's
    // 5.
    marriage.m_bEnded = 1;
    const auto ended = Drawn(&marriage, doc, pf::CanvasOp::Polyline);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].pen, (pf::Pen{pf::PenStyle::Dot, 1, pf::Rgb(0, 128, 64)}));

    store.app.SetLogging(1);
    // Filled in by hand instead of through the constructor that takes two boxes, and so left out
    // of the unlinking below. Type 7 is neither father, mother nor marriage: nothing is drawn, and
    // the log gets one line with the two UnitIds.
    CZZRelation other;
    other.m_pUnitA = father;
    other.m_pUnitB = wife;
    other.m_nType = 7;
    pf::RecordingCanvas dc;
    other.Draw(dc, &doc);
    EXPECT_TRUE(dc.Ops().empty());
    EXPECT_TRUE(ReadLog(store.app.GetAppDataFolder()).Contains(" | Default relation draw from 3 to 4\n"));
    store.app.SetLogging(0);
    for (CZZRelation* line : {&fatherLine, &marriage})
        line->UnlinkRelation();
}

}  // namespace
