// Item definitions without a display: their forms, their record, and how a text definition measures and
// draws its text item.
#include <gtest/gtest.h>

#include "core/PelloraniaApp.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DefinitionPages.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeArchive.h"
#include "tree/ZZText.h"

namespace {

// The height is a third of the size rounded to the nearest whole: 100 gives 33, while 80 gives 27
// rather than the 26 that integer division would leave.
TEST(ItemDefinitions, FontHeightsFollowTheTreeRule) {
    const struct { int size, height; } cases[] = {{100, 33}, {80, 27}, {120, 40}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TreeFontHeight(c.size), c.height) << c.size;
}

TEST(ItemDefinitions, DefaultPageAndCopyForms) {
    CPelloraniaApp app;
    // The face has to be set before the definitions below are built, since they take it from the
    // application while being constructed; nothing else here gives them "Tahoma".
    app.m_strDialogFont = "Tahoma";
    const CDefUnit byDefault;
    const CDefUnit page(CDefText::kDialogId);
    const struct {
        const char* name;
        const CDefUnit& d;
        unsigned dialog;
        int nameFormat, shape, occupation;
    } cases[] = {{"default", byDefault, 150, -1, -1, 0}, {"page", page, 153, 1, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.GetDialogId(), c.dialog) << c.name;
        EXPECT_EQ(c.d.m_nNameFormat, c.nameFormat) << c.name;
        EXPECT_EQ(c.d.m_nShape, c.shape) << c.name;
        EXPECT_EQ(c.d.m_bShowOccupation, c.occupation) << c.name;
        EXPECT_EQ(c.d.m_nCommentPosition, -1) << c.name;
        EXPECT_EQ(c.d.m_strFontFace, "Tahoma") << c.name;
        EXPECT_EQ(c.d.m_nFontSize, 100) << c.name;
        EXPECT_EQ(c.d.m_nLineWidth, 1) << c.name;
        EXPECT_EQ(c.d.m_nDateFormat, 1) << c.name;
        EXPECT_EQ(c.d.m_crFill, pf::Rgb(255, 255, 255)) << c.name;
    }

    // The values differ from the defaults checked above, for example line width 7 against 1 and
    // shape 2 against 0, so a field the copy left out would show up as different bytes.
    CDefUnit source(CDefUnit::kDialogId);
    source.m_strComment = "c";
    source.m_nLineWidth = 7;
    source.m_crLine = 5;
    source.m_strFontFace = "Serif";
    source.m_nHeight = 12;
    source.m_nWidth = 30;
    source.m_nCommentPosition = 2;
    source.m_nNameFormat = 0;
    source.m_nShape = 2;
    source.m_bShowOccupation = 0;
    source.m_crFill = 9;
    // The dialog id comes from the first argument and not from the source, and it is not part of
    // the record, so the two records can still be equal.
    const CDefText copy(CDefText::kDialogId, source);
    EXPECT_EQ(copy.GetDialogId(), 153u);
    pf::ArchiveWriter a, b;
    source.Serialize(a);
    copy.Serialize(b);
    EXPECT_EQ(tree_test::Hex(b.Bytes()), tree_test::Hex(a.Bytes()));  // every stored field copied
    EXPECT_EQ(copy.m_bReadOnly, 0);
}

TEST(ItemDefinitions, UnitRecordGoldenBytes) {
    CDefUnit d(CDefUnit::kDialogId);
    d.m_nLineWidth = 3;
    d.m_crLine = pf::Rgb(1, 2, 3);
    d.m_crText = pf::Rgb(0, 255, 0);
    d.m_nDateFormat = 2;
    d.m_strFontFace = "Arial";
    d.m_nFontSize = 120;
    d.m_bBold = 1;
    d.m_bItalic = 0;
    d.m_strComment = "Hej";
    d.m_nCommentPosition = 1;
    d.m_nHeight = 10;
    d.m_nWidth = 20;
    d.m_crFill = pf::Rgb(255, 255, 255);
    d.m_nNameFormat = 2;
    d.m_nShape = 1;
    d.m_bShowOccupation = 1;
    // Numbers are four bytes with the lowest first, so size 120 is 78000000, and a colour has red
    // in its lowest byte. A string is the mark FFFEFF, a count of characters and two bytes for
    // each, which makes "Hej" count 03 and six bytes. Changing the order or width of a field
    // breaks this record and with it the reading of stored files.
    const std::string golden = tree_test::Unhex(
        "03000000 01020300 00FF0000 02000000 FFFEFF05 4100720069006100 6C00 78000000 01000000 00000000"
        "FFFEFF03 480065006A00"  // the nine fields of every definition
        "01000000 0A000000 14000000 FFFFFF00 02000000 01000000 01000000");  // the seven of a box
    pf::ArchiveWriter w;
    d.Serialize(w);
    EXPECT_EQ(tree_test::Hex(w.Bytes()), tree_test::Hex(golden));

    // Starting from a default definition means the values written again below can only match if
    // they were read from the record.
    CDefUnit read;
    pf::ArchiveReader r(golden);
    read.Serialize(r);
    EXPECT_TRUE(r.AtEnd());
    pf::ArchiveWriter again;
    read.Serialize(again);
    EXPECT_EQ(again.Bytes(), golden);
}

TEST(ItemDefinitions, TextExtentWithAndWithoutMargin) {
    // A definition's size counts tens of canvas units, width first: 10 by 5 becomes 100 by 50.
    // With y growing upwards the bottom is -50. The margin adds 40 at each side and 20 above and
    // below.
    CDefText d(CDefText::kDialogId);
    d.SetSize(10, 5);
    EXPECT_EQ(d.GetExtent(nullptr, nullptr, 1), (pf::Rect{-40, 20, 140, -70}));
    EXPECT_EQ(d.GetExtent(nullptr, nullptr, 0), (pf::Rect{0, 0, 100, -50}));
    EXPECT_EQ(d.CalcExtent(nullptr, nullptr, 1), d.GetExtent(nullptr, nullptr, 1));
}

struct TextTree {
    TextTree() {
        // The definition must be in the document before the text is constructed, because the new
        // text copies the document's current one.
        doc.m_textDefinitions.push_back(new CDefText(CDefText::kDialogId));
        text = new CZZText(&doc, 1000, 2000);
        // The document's unit list owns the text from here on; the text member is only a pointer
        // for the tests to reach it by.
        doc.m_units.push_back(text);
    }
    CPelloraniaApp app;
    CPelloraniaDoc doc;
    CZZText* text;
};

TEST(ItemDefinitions, TextsDrawTheirLinesAndKeepTheirSize) {
    const struct {
        const char* name;
        const char* text;
        std::vector<std::pair<wxString, int>> lines;  // text and top
        int height, width;
    } cases[] = {
        {"empty", "", {}, 0, 0},
        {"one line", "Anna", {{"Anna", 2000}}, 4, 7},  // 33 high; 4 x 16 wide
        {"two lines", "AB\r\nCDE", {{"AB", 2000}, {"CDE", 1967}}, 7, 5},
        {"a last line end adds no line", "AB\r\n", {{"AB", 2000}}, 4, 4},
        {"a line feed first does not split", "\nAB", {{"\nAB", 2000}}, 4, 5},
    };
    for (const auto& c : cases) {
        TextTree t;
        t.text->m_strLabel = wxString::FromUTF8(c.text);
        CDefText* d = t.text->GetTextDefinition();
        // A wrong size is put in first to prove that drawing measures the text and overwrites it,
        // down to 0 by 0 for an empty label. Measures are rounded up to whole tens: two lines of
        // 33 are 66 and become 7, and "CDE" is 48 wide and becomes 5.
        d->SetSize(99, 99);
        d->m_crText = pf::Rgb(0, 0, 255);
        pf::RecordingCanvas dc;
        t.text->Draw(dc, &t.doc);
        std::vector<std::pair<wxString, int>> drawn;
        for (const pf::CanvasOp& op : dc.OpsOf(pf::CanvasOp::Text)) {
            drawn.emplace_back(op.text, op.points[0].y);
            EXPECT_EQ(op.points[0].x, 1000) << c.name;
            EXPECT_EQ(op.textColour, pf::Rgb(0, 0, 255)) << c.name;
        }
        EXPECT_EQ(drawn, c.lines) << c.name;
        EXPECT_EQ(dc.Ops().size(), c.lines.size()) << c.name << ": nothing but the lines";
        EXPECT_EQ(d->m_nHeight, c.height) << c.name;
        EXPECT_EQ(d->m_nWidth, c.width) << c.name;
        // Drawing must put the canvas's own text colour back after using the definition's.
        EXPECT_EQ(dc.GetTextColour(), 0u) << c.name;
    }
}

TEST(ItemDefinitions, TextsDrawOnlyWhereTheViewLooks) {
    TextTree t;
    // Nothing has measured this text yet, so its size is set by hand: it covers 1000 to 1100
    // across and 2000 down to 1950.
    t.text->GetTextDefinition()->SetSize(10, 5);
    t.text->SetSelection(CZZItem::Selected());
    CPelloraniaView view;
    view.m_sizeView = wxSize(3000, 3000);
    const struct {
        wxPoint origin;
        size_t texts, marks;
    } cases[] = {{{0, 3000}, 1, 4}, {{5000, 3000}, 0, 0}};
    for (const auto& c : cases) {
        view.m_ptOrigin = c.origin;
        pf::RecordingCanvas dc;
        t.text->DrawInView(dc, &view);
        EXPECT_EQ(dc.OpsOf(pf::CanvasOp::Text).size(), c.texts);
        EXPECT_EQ(dc.OpsOf(pf::CanvasOp::Rectangle).size(), c.marks);
    }
}

TEST(ItemDefinitions, NewTextsCopyTheDocumentsDefinition) {
    TextTree t;
    CDefText* current = t.doc.GetCurrentTextDefinition();
    EXPECT_EQ(t.text->m_strLabel, "Text");
    ASSERT_NE(t.text->GetTextDefinition(), nullptr);
    EXPECT_NE(t.text->GetTextDefinition(), current);

    // Each text holds a copy, so a change to the document's definition reaches an existing text
    // only through ResetDefinition with null.
    current->m_nFontSize = 240;
    EXPECT_EQ(t.text->GetTextDefinition()->m_nFontSize, 100);
    t.text->ResetDefinition(nullptr);
    EXPECT_EQ(t.text->GetTextDefinition()->m_nFontSize, 240);

    CDefText page(CDefText::kDialogId);
    page.m_nFontSize = 80;
    // The given page is copied and not kept; it is a local object that the text must not point to.
    t.text->ResetDefinition(&page);
    EXPECT_EQ(t.text->GetTextDefinition()->m_nFontSize, 80);
    EXPECT_NE(t.text->GetTextDefinition(), &page);

    // The page for editing is a separate object owned by the caller.
    const std::unique_ptr<CDefItem> forPage = t.text->CreatePropertyPage(t.text->GetDefinition());
    ASSERT_NE(dynamic_cast<CDefText*>(forPage.get()), nullptr);
    EXPECT_NE(forPage.get(), t.text->GetDefinition());

    // Without a document there is no definition to copy, so the reset leaves null, and asking for
    // the bounds must cope with that and give an empty rectangle.
    CZZText loading;
    loading.ResetDefinition(nullptr);
    EXPECT_EQ(loading.GetDefinition(), nullptr);
    EXPECT_EQ(loading.GetBoundsView(nullptr, 1), pf::Rect{});
}

TEST(ItemDefinitions, TextObjectsRoundTrip) {
    TextTree t;
    t.text->m_strLabel = "Rad 1\r\nRad 2";
    t.text->GetTextDefinition()->SetSize(12, 8);
    pf::ArchiveWriter w;
    w.WriteObject(t.text);
    // The loading document must be set while the object is read and is cleared again straight
    // afterwards.
    t.app.m_pLoadingDoc = &t.doc;
    pf::ArchiveReader r(w.Bytes(), &TreeArchiveClasses());
    std::unique_ptr<CZZText> read = r.ReadOwnedObject<CZZText>();
    t.app.m_pLoadingDoc = nullptr;
    ASSERT_TRUE(read);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read->m_strLabel, t.text->m_strLabel);
    // The size came through the record: 12 by 8 tens from (1000, 2000) ends at 1120 and 1920.
    EXPECT_EQ(read->GetBoundsDC(*std::make_unique<pf::RecordingCanvas>(), 0),
              (pf::Rect{1000, 2000, 1120, 1920}));
    pf::ArchiveWriter again;
    again.WriteObject(read.get());
    EXPECT_EQ(again.Bytes(), w.Bytes());
}

TEST(ItemDefinitions, NumberFieldsAreReadAsThePagesRead) {
    // The two readers part at "12px": the leading scan accepts it as 12 and the whole parse
    // refuses it. Blanks around a number and a plus sign are allowed, and a number too large for
    // an int is refused by both.
    const struct {
        const char* text;
        bool leading, whole;
        int value;
    } cases[] = {
        {"12", true, true, 12},           {" -3 ", true, true, -3}, {"12px", true, false, 12},
        {"px", false, false, 0},          {"", false, false, 0},    {"+7", true, true, 7},
        {"99999999999", false, false, 0},
    };
    for (const auto& c : cases) {
        int leading = 0, whole = 0;
        EXPECT_EQ(ScanLeadingInt(c.text, &leading), c.leading) << c.text;
        EXPECT_EQ(ParseWholeInt(c.text, &whole), c.whole) << c.text;
        // The value is compared only after a successful scan.
        if (c.leading) {
            EXPECT_EQ(leading, c.value) << c.text;
        }
    }
}

}  // namespace
