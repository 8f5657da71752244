// The tree view without a window: selecting, moving, stacking, delete and undo, zoom steps, page cells,
// scrolling and the size of a copied picture.
#include <gtest/gtest.h>
#include <map>

#include "platform/ui/ScriptedUserInterface.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/ChildFrame.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeClipboard.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

using tree_test::Box;

// A tree with boxes A.. (200 × 100 below and right of their positions) in a view of 800 × 600 pixels at
// zoom 100 whose top-left corner shows (0, 0). The document is deleted with its last view, as a document of
// the framework is.
struct ViewFixture {
    Box* Add(char name, int x, int y) {
        Box* box = tree_test::AddBox(doc, x, y, "M", name);
        boxes[name] = box;
        return box;
    }
    wxPoint Device(wxPoint logical) const {
        return view.LogicalToDevice(pf::Rect{logical.x, logical.y, logical.x, logical.y}).GetTopLeft();
    }
    // The names of the selected units, in list order.
    std::string Selected() const {
        std::string names;
        for (CZZUnit* unit : doc.m_units)
            if (unit->GetSelection())
                names += static_cast<char>(unit->GetId(1));
        return names;
    }
    std::string Order() const {
        std::string names;
        for (CZZUnit* unit : doc.m_units)
            names += static_cast<char>(unit->GetId(1));
        return names;
    }
    void Select(const std::string& names) {
        for (char c : names)
            boxes.at(c)->SetSelection(CZZItem::Selected());
    }
    // A press at a logical point; released where it was pressed unless a drop to `to` ends it as a drag.
    void Press(wxPoint at, unsigned keys = 0) { view.OnLButtonDown(Device(at), keys); }
    void Release(wxPoint at) {
        view.EndSelectionPress();
        view.OnLButtonUp(Device(at));
    }
    void DragTo(wxPoint to) {
        view.OnDrop(Device(to));
        view.EndSelectionPress();
    }
    // A move of the selection by (dx, dy) logical units as a drag from `unit` ends it.
    void Move(Box* unit, int dx, int dy) {
        doc.m_pDragUnit = unit;
        doc.m_nDragKeys = 0;
        unit->m_ptDragOffset = wxPoint(0, 0);
        view.MoveSelection(unit->GetPosition() + wxPoint(dx, dy));
        doc.m_pDragUnit = nullptr;
    }

    CPelloraniaApp app;
    tree_test::WindowlessTree tree;
    CPelloraniaDoc& doc = tree.doc;
    CPelloraniaView& view = tree.view;
    std::map<char, Box*> boxes;
};

}  // namespace

TEST(TreeViewSelection, ClicksBandsAndDrags) {
    const struct {
        const char* name;
        std::string selectedBefore;
        std::function<void(ViewFixture&)> act;
        std::string selectedAfter;
        wxPoint movedA;  // A's position afterwards
    } cases[] = {
        {"click on an unselected unit",
         "A",
         [](ViewFixture& f) {
             f.Press({550, -150});
             f.Release({550, -150});
         },
         "B",
         {100, -100}},
        {"ctrl+click deselects one of two",
         "AB",
         [](ViewFixture& f) {
             f.Press({150, -150}, kKeyControl);
             f.Release({150, -150});
         },
         "B",
         {100, -100}},
        {"ctrl+click adds one",
         "A",
         [](ViewFixture& f) {
             f.Press({950, -150}, kKeyControl);
             f.Release({950, -150});
         },
         "AC",
         {100, -100}},
        {"click on empty space",
         "AB",
         [](ViewFixture& f) {
             f.Press({400, -700});
             f.Release({400, -700});
         },
         "",
         {100, -100}},
        {"ctrl+click on empty space keeps the selection",
         "AB",
         [](ViewFixture& f) {
             f.Press({400, -700}, kKeyControl);
             f.Release({400, -700});
         },
         "AB",
         {100, -100}},
        {"a band takes only what lies wholly inside",
         "C",
         [](ViewFixture& f) {
             f.Press({50, -50});
             f.view.OnMouseMove(f.Device({300, -150}));
             f.view.OnMouseMove(f.Device({550, -250}));
             f.view.OnLButtonUp(f.Device({550, -250}));
         },
         "A",
         {100, -100}},
        {"press and release on one of several",
         "ABC",
         [](ViewFixture& f) {
             f.Press({550, -150});
             f.Release({550, -150});
         },
         "B",
         {100, -100}},
        {"press and drag moves them all",
         "AB",
         [](ViewFixture& f) {
             f.Press({550, -150});
             f.DragTo({650, -250});
         },
         "AB",
         {200, -200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.Add('A', 100, -100);
        f.Add('B', 500, -100);
        f.Add('C', 900, -100);
        f.Select(c.selectedBefore);
        c.act(f);
        EXPECT_EQ(f.Selected(), c.selectedAfter);
        // The pointer lands within a pixel (2.6 units) of the point; positions snap to 10.
        const wxPoint a = f.boxes['A']->GetPosition();
        EXPECT_NEAR(a.x, c.movedA.x, 10);
        EXPECT_NEAR(a.y, c.movedA.y, 10);
        EXPECT_EQ(f.boxes['C']->GetPosition(), wxPoint(900, -100));
        EXPECT_EQ(f.doc.m_pDragUnit, nullptr);
    }
}

TEST(TreeViewSelection, MovesSnapAndShiftKeepsTheLargerAxis) {
    const struct {
        unsigned keys;
        wxPoint by, expected;
    } cases[] = {
        {0, {7, -13}, {100, -110}},
        {kKeyShift, {70, -30}, {170, -100}},
        {kKeyShift, {30, -70}, {100, -170}},
        {kKeyShift, {50, -50}, {100, -150}},  // a tie keeps the vertical part
    };
    for (const auto& c : cases) {
        ViewFixture f;
        Box* a = f.Add('A', 100, -100);
        Box* b = f.Add('B', 500, -100);
        f.Select("AB");
        const wxPoint pressed(150, -150);
        f.Press(pressed, c.keys);
        const wxPoint p = f.view.DeviceToLogical(f.Device(pressed));
        f.view.MoveSelection(p + c.by);
        f.view.EndSelectionPress();
        EXPECT_EQ(a->GetPosition(), c.expected) << c.by.x << "," << c.by.y;
        EXPECT_EQ(b->GetPosition() - a->GetPosition(), wxPoint(400, 0));
        ASSERT_EQ(f.doc.m_undoList.size(), 1u);
        EXPECT_EQ(f.doc.m_undoList.back()->m_nKind, CUndoItem::MOVED);
    }
}

TEST(TreeViewSelection, ByPositionAddsUnitsOnTheLineItself) {
    const struct {
        int side;
        std::string expected;
    } cases[] = {{0, "AB"}, {1, "ACD"}, {2, "AC"}, {3, "ABD"}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.Add('A', 500, -500);
        f.Add('B', 900, 100);
        f.Add('C', 100, -510);
        f.Add('D', 510, -900);
        f.view.m_ptContext = wxPoint(500, -500);
        f.view.SelectByPosition(c.side);
        EXPECT_EQ(f.Selected(), c.expected) << "side " << c.side;
    }
}

TEST(TreeViewStacking, FrontAndBackKeepTheOrderOfTheMovedUnits) {
    ViewFixture f;
    for (char c : std::string("ABCDE"))
        f.Add(c, (c - 'A') * 300, -100);
    f.Select("ACD");
    f.view.OnBringToFront();
    EXPECT_EQ(f.Order(), "BEACD");
    f.view.OnSendToBack();
    EXPECT_EQ(f.Order(), "DCABE");
    // The unit under the last right click is moved alone.
    f.view.m_pContextItem = f.boxes['E'];
    f.view.OnSendToBack();
    EXPECT_EQ(f.Order(), "EDCAB");
}

TEST(TreeViewUndo, KeepsTenRecordsAndGoesBackTenEdits) {
    ViewFixture f;
    Box* a = f.Add('A', 0, -100);
    f.Select("A");
    for (int i = 1; i <= 12; ++i) {
        f.Move(a, 100, 0);
        EXPECT_TRUE(f.view.UpdateEditUndo());
    }
    EXPECT_EQ(f.doc.m_undoList.size(), 10u);
    for (int i = 0; i < 10; ++i)
        f.view.OnEditUndo();
    EXPECT_EQ(a->GetPosition(), wxPoint(200, -100));
    EXPECT_FALSE(f.view.UpdateEditUndo());
}

TEST(TreeViewUndo, ADeleteComesBackOnTopWithItsLines) {
    ViewFixture f;
    Box* a = f.Add('A', 0, -100);
    Box* b = f.Add('B', 300, -100);
    f.Add('C', 600, -100);
    auto* line = new CZZRelation(&f.doc, a, b, CZZRelation::FATHER);
    f.doc.m_relations.push_back(line);
    f.Select("A");
    f.doc.Modify(false);
    f.view.OnDeleteItems();
    EXPECT_EQ(f.Order(), "BC");
    EXPECT_TRUE(f.doc.m_relations.empty());
    EXPECT_TRUE(b->m_relations.empty());
    // F4: a tree changed only by a delete is modified, and so is it after the undo.
    EXPECT_TRUE(f.doc.IsModified());
    f.doc.Modify(false);
    f.view.OnEditUndo();
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_EQ(f.Order(), "BCA");
    ASSERT_EQ(f.doc.m_relations.size(), 1u);
    EXPECT_EQ(f.doc.m_relations.front(), line);
    EXPECT_EQ(line->m_pUnitA, a);
    EXPECT_EQ(b->m_relations.size(), 1u);
}

TEST(TreeViewUndo, AnUndoneAdditionLeavesTheTreeAndEveryPointerToIt) {
    ViewFixture f;
    Box* a = f.Add('A', 0, -100);
    auto* added = new CZZPerson(&f.doc, 300, -100);
    added->UnitId = 77;
    f.doc.m_units.push_back(added);
    auto* line = new CZZRelation(&f.doc, a, added, CZZRelation::FATHER);
    f.doc.m_relations.push_back(line);
    auto* record = new CUndoItem(CUndoItem::ADDED);
    record->AddItem(added);
    record->AddItem(line);
    f.doc.AddUndo(record);
    f.view.m_pContextItem = added;
    f.view.m_pDropPerson = added;
    f.view.OnEditUndo();
    EXPECT_EQ(f.Order(), "A");
    EXPECT_TRUE(f.doc.m_relations.empty());
    EXPECT_TRUE(a->m_relations.empty());
    EXPECT_EQ(f.view.m_pContextItem, nullptr);
    EXPECT_EQ(f.view.m_pDropPerson, nullptr);
}

// F5: the unit under a right click is deleted and held by its undo record; a command on the context item
// afterwards must not put it back into the tree (the record and the tree would both delete it).
TEST(TreeViewUndo, ACommandAfterDeletingTheContextItemLeavesTheRecordAlone) {
    ViewFixture f;
    Box* a = f.Add('A', 0, -100);
    f.Add('B', 300, -100);
    f.view.OnRButtonUp(f.Device({50, -150}));
    ASSERT_EQ(f.view.m_pContextItem, a);
    f.view.OnDeleteItems();
    EXPECT_EQ(f.view.m_pContextItem, nullptr);
    f.view.OnBringToFront();
    f.view.OnSendToBack();
    f.view.OnRestoreProperties();
    EXPECT_EQ(f.Order(), "B");
    // Undone, the unit is the tree's again, and trimming old records deletes nothing the tree holds.
    f.view.OnEditUndo();
    EXPECT_EQ(f.Order(), "BA");
    for (int i = 0; i < 11; ++i) {
        f.Move(a, 10, 0);
        f.view.UpdateEditUndo();
    }
    EXPECT_EQ(f.doc.m_units.size(), 2u);
}

TEST(TreeViewUndo, ADeletedTreeAsksToBeSavedOnClosing) {
    ui::ScriptedUserInterfaceScope script;
    ViewFixture f;
    f.Add('A', 0, -100);
    f.Select("A");
    f.doc.Modify(false);
    f.view.OnDeleteItems();
    script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("Vill du spara"));
    EXPECT_TRUE(f.doc.OnSaveModified());
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST(TreeFrameZoom, StepsLockAndEnds) {
    int zoom = 100, printer = 100;
    std::vector<int> out;
    while (ZoomOutStep(zoom, printer, false))
        out.push_back(zoom);
    EXPECT_EQ(out, (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20, 10}));
    zoom = 100;
    std::vector<int> in;
    while (ZoomInStep(zoom, printer, false))
        in.push_back(zoom);
    EXPECT_EQ(in, (std::vector<int>{120, 140, 160, 180, 200, 220, 240, 260, 280, 300}));
    EXPECT_EQ(printer, 100);
    zoom = 90;
    ZoomInStep(zoom, printer, false);
    EXPECT_EQ(zoom, 100);

    zoom = printer = 130;
    ZoomOutStep(zoom, printer, true);
    EXPECT_EQ(zoom, 110);
    EXPECT_EQ(printer, 110);

    int locked = 0;
    zoom = 70;
    printer = 100;
    TogglePageLock(locked, zoom, printer);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(printer, 70);
    TogglePageLock(locked, 50, printer);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(printer, 70);
}

TEST(TreeFramePlace, StoredPlaceFitsAndCascades) {
    int cascade = 0;
    EXPECT_FALSE(StoredTreePlace(wxRect(10, 10, 40, 300), wxSize(1000, 800), true, cascade));
    EXPECT_FALSE(StoredTreePlace(wxRect(10, 600, 300, 300), wxSize(1000, 800), false, cascade));
    // x + width is not tested.
    EXPECT_TRUE(StoredTreePlace(wxRect(900, 10, 300, 300), wxSize(1000, 800), true, cascade));
    EXPECT_EQ(cascade, 0);
    std::vector<int> offsets;
    for (int i = 0; i < 6; ++i)
        offsets.push_back(StoredTreePlace(wxRect(10, 10, 300, 300), wxSize(1000, 800), false, cascade)->x -
                          10);
    EXPECT_EQ(offsets, (std::vector<int>{0, 5, 10, 15, 20, 25}));
    cascade = 105;
    EXPECT_EQ(StoredTreePlace(wxRect(10, 10, 300, 300), wxSize(1000, 800), false, cascade)->x, 10);
}

TEST(TreeViewPages, GridCellsAndHeaderTexts) {
    const wxSize page(1000, 2000);
    const PageGrid grid = PageGridOf(pf::Rect{-1500, 100, 2500, -300}, page);
    EXPECT_EQ(grid.left, -2);
    EXPECT_EQ(grid.right, 3);
    EXPECT_EQ(grid.top, 1);
    EXPECT_EQ(grid.bottom, -1);
    EXPECT_EQ(grid.Count(), 10);

    const PageGrid g{-1, 2, 2, 0};
    EXPECT_EQ(PageHeaderText(5, g, true, true), " 5 (0,1)");
    EXPECT_EQ(PageHeaderText(5, g, false, true), "(0,1)");
    EXPECT_EQ(PageHeaderText(5, g, true, false), " 5");
    const pf::Rect cell = PageCellOfPage(5, g, page);
    EXPECT_EQ(cell, (pf::Rect{0, 2000, 1000, 0}));

    // A point on a border belongs to the cell farther from zero.
    EXPECT_EQ(PageCellAt(1000, -2000, page), (pf::Rect{1000, -2000, 2000, -4000}));
    EXPECT_EQ(PageCellAt(-1, 1, page), (pf::Rect{-1000, 2000, 0, 0}));
    EXPECT_EQ(PageCellAt(1, -1, page), (pf::Rect{0, 0, 1000, -2000}));

    // The database name's offset below the page follows the zoom only while the page is locked.
    EXPECT_EQ(DatabaseNameTop(0, 2000, 300, 40, 50, false), -2340);
    EXPECT_EQ(DatabaseNameTop(0, 2000, 300, 40, 50, true), -2680);
    EXPECT_EQ(OriginText(wxPoint(-1500, 100), page), "Origo in (-2,1)");
}

TEST(TreeViewScrolling, EndsHomeAndAGrowingExtent) {
    ui::ScriptedUserInterfaceScope script;
    ViewFixture f;
    f.doc.SetPrintableArea(wxSize(1400, 2500));  // pages of 1000 × 2000 inside the margins
    f.doc.SetExtent(-3000, 2000, 5000, -9000);
    f.view.UpdateScrollSizes();
    const int vx = f.view.m_sizeView.GetWidth(), vy = f.view.m_sizeView.GetHeight();
    f.view.OnScroll(wxHORIZONTAL, ScrollRequest::Top);
    EXPECT_EQ(f.view.m_ptOrigin.x, -3000);
    f.view.OnScroll(wxHORIZONTAL, ScrollRequest::Bottom);
    EXPECT_EQ(f.view.m_ptOrigin.x, 5000 - vx);
    f.view.OnScroll(wxVERTICAL, ScrollRequest::Bottom);
    EXPECT_EQ(f.view.m_ptOrigin.y, -9000 + vy);
    f.view.OnScroll(wxVERTICAL, ScrollRequest::LineUp);
    EXPECT_EQ(f.view.m_ptOrigin.y, -9000 + vy + vy / 10);
    EXPECT_TRUE(f.view.OnKeyDown(WXK_HOME));
    EXPECT_EQ(f.view.m_ptOrigin, wxPoint(-3000, 2000));
    EXPECT_FALSE(f.view.OnKeyDown('A'));
    EXPECT_EQ(script->StatusTexts().back(), "Origo in (-3,1)");

    // A view larger than the extent widens it to the right and downward only.
    f.doc.SetExtent(0, 0, 100, -100);
    f.view.m_ptOrigin = wxPoint(0, 0);
    f.view.UpdateScrollSizes();
    EXPECT_EQ(f.doc.GetExtent(),
              (pf::Rect{0, 0, f.view.m_sizeView.GetWidth(), -f.view.m_sizeView.GetHeight()}));
}

// A zoom step changes the shown area's size; the point in its middle stays in the middle.
TEST(TreeViewScrolling, AZoomKeepsTheMiddleOfTheWindowInPlace) {
    ui::ScriptedUserInterfaceScope script;
    ViewFixture f;
    f.doc.SetExtent(-3000, 2000, 9000, -9000);
    f.view.m_ptOrigin = wxPoint(1000, -2000);
    f.view.UpdateScrollSizes();
    const wxPoint centre = f.view.GetViewCentre();
    EXPECT_EQ(centre, f.view.m_ptOrigin +
                          wxPoint(f.view.m_sizeView.GetWidth() / 2, -f.view.m_sizeView.GetHeight() / 2));
    // A window half the size shows what a zoom of 200 would.
    f.view.m_sizeClient = wxSize(400, 300);
    f.view.UpdateScrollSizes();
    f.view.CentreOn(centre);
    EXPECT_NEAR(f.view.GetViewCentre().x, centre.x, 1);
    EXPECT_NEAR(f.view.GetViewCentre().y, centre.y, 1);
    // Near the extent's corner the scroll bars stop it there.
    f.view.CentreOn(wxPoint(-3000, 2000));
    EXPECT_EQ(f.view.m_ptOrigin, wxPoint(-3000, 2000));
}

TEST(TreeViewCopy, TheBitmapHasThePrinterScaleUpToItsLimit) {
    // 0.1 mm units at 96 dots per inch and printer zoom 100: 254 units are 96 pixels.
    const CopyPlan small = PlanCopySize(pf::Rect{0, 0, 458, -204}, 100, 96);
    EXPECT_EQ(small.logical, wxSize(508, 254));
    EXPECT_EQ(small.pixels, wxSize(192, 96));
    EXPECT_EQ(PlanCopySize(pf::Rect{0, 0, 458, -204}, 200, 96).pixels, wxSize(384, 192));

    const CopyPlan huge = PlanCopySize(pf::Rect{0, 0, 200000, -100000}, 100, 96);
    const long long pixels = static_cast<long long>(huge.pixels.x) * huge.pixels.y;
    EXPECT_LE(pixels, 20000000);
    EXPECT_GT(pixels, 19000000);
    EXPECT_LT(huge.scale, 100);
}

namespace {

// A clipboard that fails at one step and counts how often it was opened and closed.
struct RefusingClipboard : BitmapClipboard {
    explicit RefusingClipboard(int failingStep, int& opened, int& closed)
        : m_failingStep(failingStep), m_opened(opened), m_closed(closed) {}
    bool Open() override { return m_failingStep != 0 && ++m_opened; }
    bool Empty() override { return m_failingStep != 1; }
    bool SetBitmap(const wxBitmap&) override { return m_failingStep != 2; }
    void Close() override { ++m_closed; }
    int m_failingStep;
    int& m_opened;
    int& m_closed;
};

}  // namespace

TEST(TreeViewCopy, ClipboardFailuresAreNamedAndTheClipboardIsClosed) {
    const char* messages[] = {"Cannot open the Clipboard", "Cannot empty the Clipboard",
                              "Unable to set Clipboard data"};
    for (int step = 0; step < 3; ++step) {
        ui::ScriptedUserInterfaceScope script;
        int opened = 0, closed = 0;
        std::unique_ptr<BitmapClipboard> previous =
            InstallBitmapClipboard(std::make_unique<RefusingClipboard>(step, opened, closed));
        EXPECT_FALSE(PutBitmapOnClipboard(wxBitmap()));
        InstallBitmapClipboard(std::move(previous));
        ASSERT_EQ(script->Messages().size(), 1u);
        EXPECT_EQ(script->Messages()[0].text, messages[step]);
        EXPECT_EQ(opened, closed) << messages[step];
    }
}

TEST(TreeViewDrop, TheGridIsTheSmallestSquareThatHoldsThem) {
    const int widths[][2] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {9, 3}, {10, 4}};
    for (const auto& [n, k] : widths)
        EXPECT_EQ(DropGridWidth(n), k) << n;
}
