// A family table and an ancestor page in both layouts, drawn on a memory bitmap and on a cairo surface (the
// PDF print path) and saved as PNGs: the table's stub reaches right of its frame, and the turned boxes of the
// partly vertical layout read from bottom to top from their lower-left corner while the others stay level.
#include <gtest/gtest.h>

#include "core/TypeTable.h"
#include "tests/common/CanvasSurfaces.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DefAncPage.h"
#include "tree/ZUnitView.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZTable.h"

namespace {

using Surface = wxImage (*)(wxSize, const std::function<void(pf::Canvas&)>&);
// Pairs a name, used in file names and failure traces, with the function that runs a drawing
// callback on that surface and returns the result as an image. Both tests loop over the table, so
// the two surfaces have to meet the same expectations.
const struct {
    const char* name;
    Surface draw;
} kSurfaces[] = {{"memory", testing_support::OnMemoryDc}, {"cairo", testing_support::OnCairoSurface}};

// The PNG handler must be registered before this runs, which both tests do at their start. A
// failed save is an EXPECT, so the ink checks after it still run.
void Save(const wxImage& image, const wxString& name) {
    const wxString png = wxString::FromUTF8(::testing::TempDir()) + name + ".png";
    EXPECT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG)) << png;
}

// The device rectangle of a logical one on the surfaces (96 dots per inch, zoom 100, origin at 0, 0).
wxRect Device(const pf::Rect& r) {
    // The 4 x 4 bitmap only gives the memory DC something to select; nothing is drawn on it, as
    // the canvas is used for its coordinate mapping alone.
    wxBitmap bitmap(4, 4, 24);
    wxMemoryDC dc(bitmap);
    pf::WxCanvas canvas(dc, pf::CanvasMapping{});
    const pf::Rect y = r.YUp();
    // wxRect built from two points includes both corners, so the width and height are one more
    // than the differences between them.
    return wxRect(canvas.ToDevice(wxPoint(y.left, y.top)), canvas.ToDevice(wxPoint(y.right, y.bottom)));
}

// The vector owns the row through its unique_ptr, so the returned reference stays valid when later
// calls make the vector grow: the pointers move, the rows do not. Callers use it to set what the
// parameters do not cover.
CZZTableItem& AddRow(std::vector<std::unique_ptr<CZZTableItem>>& rows, int id, const char* given,
                     const char* surname, const char* first, const char* last) {
    auto row = std::make_unique<CZZTableItem>();
    row->UnitId = id;
    row->GivenName = wxString::FromUTF8(given);
    row->Surname = wxString::FromUTF8(surname);
    row->FirstTag = "BIRT";
    row->FirstDate = first;
    row->FirstPlace = wxString::FromUTF8("Borgå");
    row->LastTag = "DEAT";
    // An empty string leaves a DEAT tag without a date, as for Eva and Karl.
    row->LastDate = last;
    rows.push_back(std::move(row));
    return *rows.back();
}

TEST(TableAndPageRendering, AFamilyTable) {
    testing_support::EnsureWxStarted();
    tree_test::EnsurePngHandler();
    tree_test::StyleStore store(true);
    store.app.m_strDialogFont = "Sans";
    store.Set(0, "pict", 1);
    store.Set(0, "picWidth", 120);
    store.Set(0, "picHeight", 100);
    store.Set(0, "place", 1);
    CPelloraniaDoc doc;
    doc.m_strMediaFolder = store.home.Path();
    // The picture must be on disk before LoadRowPhoto is called below. The row names it by its
    // bare file name, and the document's media folder is set to the folder it lies in.
    tree_test::WriteImage(store.home.File("per.png"), 96, 128);

    auto* table = new CZZTable(&doc, "M", 40, -40);
    doc.m_units.push_back(table);
    table->m_nGeneration = 2;
    table->m_nTableNumber = 12;
    CZZTableItem& per = AddRow(table->m_spouseRows, 1, "Per Johan*", "Ek", "18200304", "18901111");
    per.Occupation = "Bonde";
    per.MediaFilename = "per.png";
    table->LoadRowPhoto(per);
    AddRow(table->m_spouseRows, 2, "Anna", "Lind", "18250101", "18600202").m_bEnded = 1;
    AddRow(table->m_spouseRows, 3, "Eva", "Holm", "18300505", "");
    CZZTableItem& karl = AddRow(table->m_childRows, 4, "Karl", "Ek", "18450101", "");
    karl.FirstTag = "CHR";
    karl.m_nSpouseIndex = 0;
    // Karl is the one child row with a table number of his own; the stub looked for right of the
    // frame is his.
    karl.m_nTableNumber = 14;
    AddRow(table->m_childRows, 5, "Lisa", "Ek", "18480808", "19200101").m_nSpouseIndex = 0;
    CZZTableItem& olle = AddRow(table->m_childRows, 6, "Olle", "Ek", "18620303", "");
    // Olle keeps his date but loses the tag AddRow gave him, so one row has an event date with no
    // tag before it.
    olle.FirstTag = "";
    olle.m_nSpouseIndex = 1;
    AddRow(table->m_childRows, 9, "Stina", "Berg", "18650404", "").m_bChildSpouse = 1;

    const wxSize size(480, 320);
    for (const auto& surface : kSurfaces) {
        SCOPED_TRACE(surface.name);
        const wxImage image = surface.draw(size, [&](pf::Canvas& dc) { table->Draw(dc, &doc); });
        Save(image, wxString("family_table_") + surface.name);
        // The canvas that draws exists only inside the callback, so the table is measured again on
        // a canvas of its own. The same measure serves for both images.
        wxBitmap bitmap(4, 4, 24);
        wxMemoryDC memory(bitmap);
        pf::WxCanvas canvas(memory, pf::CanvasMapping{});
        const pf::Rect bounds = table->GetBoundsDC(canvas, 0);
        const wxRect frame = Device(bounds);
        // An ASSERT, because the checks below read pixels around this frame: its right edge must
        // stay under 460 of the 480 pixels, which leaves room for what is drawn beside it.
        ASSERT_LT(frame.GetRight(), size.x - 20);
        ASSERT_LT(frame.GetBottom(), size.y);
        // The frame, 5 wide, on the left edge; text inside.
        EXPECT_TRUE(testing_support::Dark(image, frame.GetLeft() + 1, frame.GetTop() + frame.height / 2));
        // The frame's own line would count as ink, so 4 pixels are taken off each side before
        // looking.
        EXPECT_FALSE(testing_support::InkIn(image, wxRect(frame).Deflate(4)).IsEmpty());
        // Karl's stub right of the frame at his first line's foot, and nothing beyond its 30 units.
        const wxRect stubArea =
            Device(pf::Rect{bounds.right + 2, bounds.top, bounds.right + 28, bounds.bottom});
        // The strip runs from 2 to 28 units right of the bounds: it starts clear of the frame's
        // line and ends just short of the stub's full length.
        EXPECT_FALSE(testing_support::InkIn(image, stubArea).IsEmpty());
        const wxRect beyond =
            Device(pf::Rect{bounds.right + 80, bounds.top, bounds.right + 200, bounds.bottom});
        EXPECT_TRUE(testing_support::InkIn(image, beyond).IsEmpty());
    }
}

// An ancestor page of 31 persons on a 1600 x 2360 page.
struct PageScene {
    // Fills the settings first, then ties definition, document and page together. The definition
    // is handed to the document's list as a plain pointer; the scene keeps a second pointer to it
    // only to switch layouts.
    PageScene() {
        LoadTypesFile({store.app.m_tagDefinitions, store.app.m_reportTexts, store.app.m_languages},
                      store.app.m_strLanguage, testing_support::BuildDataDir() + "/Types.txt");
        store.app.m_strDialogFont = "Sans";
        doc.m_sizePage = wxSize(1600, 2360);
        definition = new CDefAncPage(CDefAncPage::kDialogId);
        doc.m_ancPageDefinitions.push_back(definition);
        page.m_pDocument = &doc;
        page.m_nPageColumn = 1;
        const char* const given[] = {"Per Johan*", "Anders", "Maria", "Erik", "Kajsa", "Nils", "Brita"};
        for (int i = 0; i < 31; ++i) {
            auto person = std::make_unique<CZZAncPerson>();
            person->UnitId = i + 1;
            person->m_nAncestorNumber = i + 1;
            // Seven names go round the 31 persons, so index 7 is Per Johan* again.
            person->GivenName = given[i % 7];
            person->Surname = i % 2 ? "Ek" : wxString::FromUTF8("Björkman");
            person->FirstTag = "BIRT";
            // Each comparison adds 0 or 1, which gives a birth year per generation: 1900 for index
            // 0, 1875 for 1 and 2, 1850 for 3 to 6, and 1825 from 7 on.
            person->FirstDate = wxString::Format("%d0312", 1900 - 25 * (i > 0) - 25 * (i > 2) - 25 * (i > 6));
            person->FirstPlace = wxString::FromUTF8("Borgå");
            person->LastTag = "DEAT";
            // One step fewer than the births: 1960, 1935, then 1910 from index 3 on.
            person->LastDate = wxString::Format("%d1105", 1960 - 25 * (i > 0) - 25 * (i > 2));
            person->LastPlace = "Helsinge";
            // Odd indexes are the even ancestor numbers, since the number is the index plus one;
            // these persons alone carry a marriage.
            if (i % 2 == 1) {
                person->m_strMarriageDate = "18750605";
                person->m_strMarriagePlace = wxString::FromUTF8("Borgå");
            }
            page.m_slots[i] = std::move(person);
        }
        page.SetSlotMark(17, 2);
    }

    // Members are destroyed in reverse order, so the page goes before the document it points to,
    // and both go before the store with the settings.
    tree_test::StyleStore store;
    CPelloraniaDoc doc;
    CDefAncPage* definition;
    CZZAncPage page;
};

TEST(TableAndPageRendering, AnAncestorPageInBothLayouts) {
    testing_support::EnsureWxStarted();
    tree_test::EnsurePngHandler();
    PageScene scene;
    const wxSize size(620, 900);
    for (const int layout : {CDefAncPage::HORIZONTAL, CDefAncPage::PARTLY_VERTICAL}) {
        // The scene is shared by both passes and only the shape changes, so the grid has to be
        // measured anew for each layout.
        scene.definition->m_nShape = layout;
        wxBitmap bitmap(4, 4, 24);
        wxMemoryDC memory(bitmap);
        pf::WxCanvas canvas(memory, pf::CanvasMapping{});
        // The font must be set before anything is measured, as the text extent below depends on
        // it.
        canvas.SetFont(scene.definition->MakeTreeFont());
        pf::Rect grid = scene.page.GetBoundsDC(canvas, 0);
        // Coordinates grow upwards here, so subtracting one line's height moves the top edge down
        // before the boxes are laid out in the grid.
        grid.top -= canvas.GetTextExtent("XX").y;
        for (const auto& surface : kSurfaces) {
            SCOPED_TRACE(wxString::Format("%s, layout %d", surface.name, layout).utf8_string());
            const wxImage image =
                surface.draw(size, [&](pf::Canvas& dc) { scene.page.Draw(dc, &scene.doc); });
            Save(image, wxString::Format("ancestor_page_%d_%s", layout, surface.name));
            // The first box of each generation: 31 boxes are 1 + 2 + 4 + 8 + 16, so the
            // generations start at 0, 1, 3, 7 and 15.
            for (const int box : {0, 1, 3, 7, 15}) {
                const pf::Rect r = scene.definition->GetBoxRect(grid, box);
                const wxRect ink = testing_support::InkIn(image, wxRect(Device(r)).Deflate(4));
                ASSERT_FALSE(ink.IsEmpty()) << box;
                const bool turned = layout == CDefAncPage::PARTLY_VERTICAL && box <= 6;
                // A turned text leaves ink that is taller than it is wide. In the partly vertical
                // layout this must hold for boxes 0, 1 and 3 and fail for 7 and 15; in the
                // horizontal one it must fail for all five.
                EXPECT_EQ(ink.height > ink.width, turned) << box;
            }
            if (layout != CDefAncPage::PARTLY_VERTICAL)
                continue;
            // Box 0's first line, the role, reads upward from 10 above the box's lower edge.
            const pf::Rect r = scene.definition->GetBoxRect(grid, 0);
            // A strip 36 units wide along the box's left side, kept 4 units inside its edges so
            // that the border does not count as ink.
            const wxRect role = testing_support::InkIn(
                image, Device(pf::Rect{r.left + 4, r.top - 4, r.left + 40, r.bottom + 4}));
            ASSERT_FALSE(role.IsEmpty());
            const wxRect bottom = Device(pf::Rect{r.left, r.bottom + 10, r.right, r.bottom});
            // The rectangle above begins 10 units over the box's lower edge, so its device top is
            // where the upward text should start, give or take 3 pixels.
            EXPECT_NEAR(role.GetBottom(), bottom.GetTop(), 3);
            // For a turned line the height is the length of the text; a level line would not be
            // over 40 pixels tall.
            EXPECT_GT(role.height, 40);
        }
    }
}

}  // namespace
