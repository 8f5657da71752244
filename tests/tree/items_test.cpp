// Tree items without a display: snapping and page growth, numbering and copies, selection marks, the page
// grid, and the unit record.
#include <gtest/gtest.h>

#include "core/PelloraniaApp.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeArchive.h"
#include "tree/ZZDummy.h"
#include "tree/ZZGrid.h"

namespace {

using tree_test::AddBox;

// Coordinates are cut to a multiple of 10 toward zero, on both sides of the axis: -37 becomes -30,
// where rounding down would give -40, and both 5 and -5 become 0.
TEST(TreeItems, PositionsSnapTowardZero) {
    const struct {
        int x, y, sx, sy;
    } cases[] = {{-37, 44, -30, 40}, {37, -44, 30, -40}, {5, -5, 0, 0}, {-1000, 1009, -1000, 1000}};
    for (const auto& c : cases) {
        // Without a document there are no pages to grow, so SetPosition returns 0.
        CZZItem item(nullptr);
        EXPECT_EQ(item.SetPosition(c.x, c.y), 0);
        EXPECT_EQ(item.GetPosition(), wxPoint(c.sx, c.sy)) << c.x << "," << c.y;
        CZZUnit unit;
        unit.SetPositionPt(wxPoint(c.x, c.y));
        EXPECT_EQ(unit.GetPosition(), wxPoint(c.sx, c.sy));
    }
}

// A unit placed less than half a page from an edge of the extent pushes that edge out by one page,
// and SetPosition returns 1. The y axis points up, so the bottom of the extent is the smaller
// number.
TEST(TreeItems, UnitsNearTheEdgeGrowThePageByWholePages) {
    CPelloraniaApp app;
    const pf::Rect start{-1600, 2360, 3200, -4720};
    // With pages of 1600 by 2360, half a page is 800 by 1180. At x = 3000 the right edge at 3200
    // is only 200 away, so it moves to 4800. At y = -4000 the bottom at -4720 is 720 away and
    // moves to -7080. At y = 1179 the top at 2360 is still 1181 away, so nothing grows.
    const struct {
        int x, y;
        int grown;
        pf::Rect extent;
    } cases[] = {
        {3000, 100, 1, {-1600, 2360, 4800, -4720}},  {100, -100, 0, start},
        {-1000, 100, 1, {-3200, 2360, 3200, -4720}}, {100, 2000, 1, {-1600, 4720, 3200, -4720}},
        {100, -4000, 1, {-1600, 2360, 3200, -7080}}, {-37, 1179, 0, start},  // within half a page of nothing
    };
    for (const auto& c : cases) {
        // A new document for each case, since growth from one case would shift the edges for the
        // next.
        CPelloraniaDoc doc;
        doc.SetExtent(start.left, start.top, start.right, start.bottom);
        ASSERT_EQ(doc.GetPageSize(), wxSize(1600, 2360));
        CZZUnit unit(&doc, 0, 0);
        // Cleared after the setup, so that the modified flag checked below can only come from
        // SetPosition.
        doc.Modify(false);
        EXPECT_EQ(unit.SetPosition(c.x, c.y), c.grown) << c.x << "," << c.y;
        EXPECT_EQ(doc.GetExtent(), c.extent) << c.x << "," << c.y;
        EXPECT_EQ(doc.IsModified(), c.grown == 1);
    }
}

TEST(TreeItems, ANewDocumentSpansThreeByThreePagesAroundTheFirst) {
    CPelloraniaApp app;
    // The printable size must be set before the document is built, because the constructor lays
    // out the extent from it.
    app.m_sizePrintable = wxSize(1000, 2000);
    CPelloraniaDoc doc;
    // One page to the left of the origin and two to the right, one above and two below: -1000 to
    // 2000 across and 2000 to -4000 down.
    EXPECT_EQ(doc.GetExtent(), (pf::Rect{-1000, 2000, 2000, -4000}));
    ASSERT_EQ(doc.m_items.size(), 1u);
    EXPECT_NE(dynamic_cast<CZZGrid*>(doc.m_items.front()), nullptr);
}

TEST(TreeItems, NumbersCopiesAndDummies) {
    CPelloraniaApp app;
    CPelloraniaDoc doc;
    CZZItem first(nullptr);
    CZZItem second(nullptr);
    // Only the difference is checked, as the absolute number depends on how many items were made
    // earlier.
    EXPECT_EQ(second.m_nItemNumber, first.m_nItemNumber + 1);

    tree_test::Box* box = AddBox(doc, 400, 1100, "F", 17);
    box->SetSelection(CZZItem::Selected());
    // A copy keeps the number, kind and document of its source but starts at the origin and
    // unselected.
    const CZZUnit copy(*box);
    EXPECT_EQ(copy.m_nItemNumber, box->m_nItemNumber);
    EXPECT_EQ(copy.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(copy.m_strKind, "F");
    EXPECT_EQ(copy.m_pDocument, &doc);
    EXPECT_EQ(copy.GetSelection(), nullptr);

    // A dummy takes over the position and identity of the box it is made from, yet gets an item
    // number of its own.
    const CZZDummy dummy(box);
    EXPECT_EQ(dummy.GetPosition(), wxPoint(400, 1100));
    EXPECT_EQ(dummy.IsPerson(), 1);
    EXPECT_EQ(dummy.GetId(0), 17);
    EXPECT_NE(dummy.m_nItemNumber, box->m_nItemNumber);

    // A plain unit answers its item number for any kind.
    const CZZUnit plain(&doc, 0, 0);
    EXPECT_EQ(plain.GetId(1), plain.m_nItemNumber);
    EXPECT_EQ(plain.IsPerson(), 0);
}

TEST(TreeItems, SelectionMarksShowOnTheScreenOnly) {
    CPelloraniaApp app;
    CPelloraniaDoc doc;
    tree_test::Box* box = AddBox(doc, 400, 1100, "M", 1);
    CPelloraniaView view;
    view.m_sizeView = wxSize(5000, 5000);
    view.m_ptOrigin = wxPoint(-1000, 2000);
    // The box reaches from (400, 1100) to (600, 1000), and each mark is a square of 10 units
    // centred on a corner. The order is upper left, lower left, upper right, lower right, and the
    // drawing must keep it.
    const std::vector<pf::Rect> corners = {
        {395, 1105, 405, 1095}, {395, 1005, 405, 995}, {595, 1105, 605, 1095}, {595, 1005, 605, 995}};
    const struct {
        const char* name;
        bool selected, printing, dragging;
        wxPoint origin;
        size_t squares;
    } cases[] = {
        {"selected on screen", true, false, false, {-1000, 2000}, 4},
        {"printing", true, true, false, {-1000, 2000}, 0},
        {"not selected", false, false, false, {-1000, 2000}, 0},
        {"while dragging", true, false, true, {-1000, 2000}, 0},
        {"scrolled away", true, false, false, {10000, 2000}, 0},
    };
    for (const auto& c : cases) {
        box->SetSelection(c.selected ? CZZItem::Selected() : nullptr);
        doc.m_pDragUnit = c.dragging ? box : nullptr;
        // The view is 5000 units wide, so an origin at x = 10000 leaves the box at 400 to 600
        // outside it.
        view.m_ptOrigin = c.origin;
        pf::RecordingCanvas canvas(c.printing);
        box->DrawSelectionMarks(canvas, &view);
        const auto squares = canvas.OpsOf(pf::CanvasOp::Rectangle);
        // This has to stop the test on a wrong count, because the loop below uses the same index
        // into the four corners.
        ASSERT_EQ(squares.size(), c.squares) << c.name;
        for (size_t i = 0; i < squares.size(); ++i) {
            EXPECT_EQ(squares[i].rect, corners[i]) << c.name;
            EXPECT_EQ(squares[i].brush, (pf::Brush{false, 0}));
        }
    }
    doc.m_pDragUnit = nullptr;
}

TEST(TreeItems, GridBordersAxesAndRuler) {
    CPelloraniaApp app;
    CPelloraniaDoc doc;  // extent (-1600, 2360, 3200, -4720)
    CZZGrid* grid = dynamic_cast<CZZGrid*>(doc.m_items.front());
    pf::RecordingCanvas canvas;
    // With no view given, the grid draws its lines over the whole extent.
    grid->DrawInView(canvas, nullptr);

    std::vector<std::pair<int, pf::PenStyle>> vertical, horizontal;
    for (const pf::CanvasOp& op : canvas.OpsOf(pf::CanvasOp::Line)) {
        // Equal x at both ends makes a line vertical, and its x alone then identifies it.
        // Otherwise its y does.
        if (op.points[0].x == op.points[1].x)
            vertical.emplace_back(op.points[0].x, op.pen.style);
        else
            horizontal.emplace_back(op.points[0].y, op.pen.style);
        EXPECT_EQ(op.pen.colour, pf::Rgb(9, 0, 0));
    }
    using P = pf::PenStyle;
    // Lines fall on page borders, with the axes in a different style. The right edge at 3200 gets
    // no line, nor does the top edge at 2360 below.
    EXPECT_EQ(vertical,
              (std::vector<std::pair<int, P>>{{-1600, P::Dot}, {0, P::DashDotDot}, {1600, P::Dot}}));
    EXPECT_EQ(horizontal,
              (std::vector<std::pair<int, P>>{{-4720, P::Dot}, {-2360, P::Dot}, {0, P::DashDotDot}}));

    std::vector<std::pair<wxString, wxPoint>> labels;
    for (const pf::CanvasOp& op : canvas.OpsOf(pf::CanvasOp::Text)) {
        labels.emplace_back(op.text, op.points[0]);
        // 25.4 / 72 * 96 is 33.87, which is cut to 33 and not rounded up.
        EXPECT_EQ(op.font.height, 33);  // 25.4 points against a 96-dot screen
    }
    // Centimetres beside the vertical axis, right-aligned 11 units left of it; none at y = 0.
    EXPECT_EQ(labels,
              (std::vector<std::pair<wxString, wxPoint>>{
                  {"-30", {-59, -3000}}, {"-20", {-59, -2000}}, {"-10", {-59, -1000}}, {"10", {-43, 1000}}}));
    // The grid must put the canvas's pen back after drawing.
    EXPECT_EQ(canvas.GetPen(), pf::Pen{});
}

TEST(TreeItems, GridDrawsOnlyWhatTheViewShowsAndOnlyWhenSwitchedOn) {
    CPelloraniaApp app;
    CPelloraniaDoc doc;
    CPelloraniaView view;
    view.m_sizeView = wxSize(1000, 1000);  // (0, 0) to (1000, -1000)
    pf::RecordingCanvas canvas;
    doc.m_items.front()->DrawInView(canvas, &view);
    // The axes lie on the edge of the view and still count as shown, while the nearest page
    // borders, at x = 1600 and y = -2360, lie outside.
    EXPECT_EQ(canvas.OpsOf(pf::CanvasOp::Line).size(), 2u);  // the two axes
    // The ruler is not limited to the view: there are four labels, as in a drawing without one.
    EXPECT_EQ(canvas.OpsOf(pf::CanvasOp::Text).size(), 4u);

    // Emptied first, so that anything recorded afterwards would come from the switched-off grid.
    canvas.Clear();
    doc.m_bShowGrid = 0;
    doc.m_items.front()->DrawInView(canvas, &view);
    EXPECT_TRUE(canvas.Ops().empty());
}

TEST(TreeItems, UnitRecordAndDummyObject) {
    CPelloraniaApp app;
    CPelloraniaDoc doc;
    tree_test::Box* box = AddBox(doc, -30, 40, "M", 5);
    box->m_strLabel = "Å";
    const CZZDummy dummy(box);
    // A dummy keeps what finds the unit again, not its kind letter.
    pf::ArchiveWriter w;
    w.WriteObject(&dummy);
    // The class name goes first with its length of 8, then the position as little-endian integers,
    // E2FFFFFF for -30 and 28000000 for 40, then two empty strings.
    EXPECT_EQ(tree_test::Hex(w.Bytes()),
              tree_test::Hex(tree_test::Unhex("FFFF 0000 0800") + "CZZDummy" +
                             tree_test::Unhex("E2FFFFFF 28000000 FFFEFF00 FFFEFF00")));

    pf::ArchiveWriter unitRecord;
    // The qualified call writes the unit's own part alone, even if the box overrides Serialize.
    // Here the strings are filled: the label, then the kind.
    box->CZZUnit::Serialize(unitRecord);
    EXPECT_EQ(tree_test::Hex(unitRecord.Bytes()), "E2FFFFFF28000000FFFEFF01C500FFFEFF014D00");

    // Objects being read get their document from this pointer, so it must be set before the read.
    // It is cleared again straight after.
    app.m_pLoadingDoc = &doc;
    pf::ArchiveReader r(w.Bytes(), &TreeArchiveClasses());
    std::unique_ptr<CZZDummy> read = r.ReadOwnedObject<CZZDummy>();
    app.m_pLoadingDoc = nullptr;
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPosition(), wxPoint(-30, 40));
    EXPECT_EQ(read->m_strKind, "");
    EXPECT_EQ(read->m_pDocument, &doc);
    // Reading must use up exactly what was written, or later objects in an archive would start at
    // the wrong byte.
    EXPECT_TRUE(r.AtEnd());
}

}  // namespace
