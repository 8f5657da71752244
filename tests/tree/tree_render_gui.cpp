// A small tree (father, mother, child with a photo, and their lines, in the three start-up styles) drawn on a
// memory bitmap and on a cairo surface, the PDF print path: saved as a PNG, it shows the boxes' text and the
// photo upright.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "platform/canvas/Picture.h"
#include "platform/canvas/WxCanvas.h"
#include "tree/ZUnitView.h"
#include "tests/common/CanvasSurfaces.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

const int kWidth = 420, kHeight = 300;

struct SmallTree {
    explicit SmallTree(CPelloraniaDoc& doc) {
        // "Tg" names the father, so the ink of his name tells which way up the text stands.
        father = Add(doc, 40, -40, "Tg", "", "M", 1);
        mother = Add(doc, 700, -40, "Maria", "Ek", "F", 2);
        child = Add(doc, 380, -480, "Anna", "Ek", "F", 0);
        child->FirstTag = "BIRT";
        child->FirstDate = "18500102";
        child->Occupation = wxString::FromUTF8("Lärare");
        child->m_nHasParents = 1;
        for (const auto& [a, b, type] :
             {std::tuple{father, child, CZZRelation::FATHER}, std::tuple{mother, child, CZZRelation::MOTHER},
              std::tuple{father, mother, CZZRelation::MARRIAGE}})
            doc.m_relations.push_back(new CZZRelation(&doc, a, b, type));
    }
    static CZZPerson* Add(CPelloraniaDoc& doc, int x, int y, const char* given, const char* surname,
                          const char* sex, int style) {
        auto* box = new CZZPerson(&doc, x, y);
        box->GivenName = given;
        box->Surname = surname;
        box->Sex = sex;
        box->m_strKind = sex;
        box->m_nStyle = style;
        doc.m_units.push_back(box);
        return box;
    }
    void Draw(pf::Canvas& canvas, CPelloraniaDoc& doc) {
        for (CZZRelation* line : doc.m_relations)
            line->Draw(canvas, &doc);
        for (CZZUnit* unit : doc.m_units)
            unit->Draw(canvas, &doc);
    }

    CZZPerson* father;
    CZZPerson* mother;
    CZZPerson* child;
};

bool Dark(const wxColour& c) {
    return c.Red() < 128 && c.Green() < 128 && c.Blue() < 128;
}

wxColour At(const wxImage& image, wxPoint p) {
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

TEST(TreeRendering, ASmallTreeShowsUprightTextInThePng) {
    testing_support::EnsureWxStarted();
    tree_test::EnsurePngHandler();
    tree_test::StyleStore store(true);
    store.app.m_strDialogFont = "Sans";
    // The child's style shows a photo area 240 wide and 180 high (wider than the text); the photo, twice as
    // wide as high and dark in its upper half, fills the area's width and stands on its bottom.
    store.Set(0, "pict", 1);
    store.Set(0, "picWidth", 240);
    store.Set(0, "picHeight", 180);
    CPelloraniaDoc doc;
    doc.m_strMediaFolder = store.home.Path();
    tree_test::WriteImage(store.home.File("anna.png"), 192, 96);
    SmallTree tree(doc);
    tree.child->MediaFilename = "anna.png";
    tree.child->LoadPhoto();
    doc.WaitForPictures();
    ASSERT_NE(tree.child->m_pPhoto, nullptr);
    const auto draw = [&](pf::Canvas& canvas) { tree.Draw(canvas, doc); };

    // Inside the father's frame and margin, where only his name is drawn.
    wxBitmap measuring(10, 10, 24);
    wxMemoryDC measuringDc(measuring);
    pf::WxCanvas canvas(measuringDc, pf::CanvasMapping{});
    const pf::Rect box = tree.father->GetBoundsDC(canvas, 0);
    const wxPoint topLeft = canvas.ToDevice(wxPoint(box.left + 12, box.top - 12));
    const wxPoint bottomRight = canvas.ToDevice(wxPoint(box.right - 7, box.bottom + 12));
    const wxRect nameArea(topLeft, bottomRight);
    const pf::Rect childBox = tree.child->GetBoundsDC(canvas, 0);
    ZUnitView& childRenderer = *tree.child->m_pRenderer;
    const wxPoint areaCorner = childRenderer.GetPictureOffset();
    const int areaWidth = childRenderer.GetBoxSize().x - 30;
    const int photoLeft = childBox.left + areaCorner.x, photoBottom = childBox.bottom + areaCorner.y;
    const wxPoint photoUpper =
        canvas.ToDevice(wxPoint(photoLeft + areaWidth / 2, photoBottom + areaWidth * 3 / 8));
    const wxPoint photoLower =
        canvas.ToDevice(wxPoint(photoLeft + areaWidth / 2, photoBottom + areaWidth / 8));
    const wxPoint abovePhoto =
        canvas.ToDevice(wxPoint(photoLeft + areaWidth / 2, photoBottom + areaWidth * 5 / 8));

    const wxSize size(kWidth, kHeight);
    const struct {
        const char* name;
        wxImage image;
    } surfaces[] = {{"memory DC", testing_support::OnMemoryDc(size, draw)},
                    {"wxGCDC over cairo", testing_support::OnCairoSurface(size, draw)}};
    for (const auto& s : surfaces) {
        const wxImage& image = s.image;
        const wxString png = wxString::FromUTF8(::testing::TempDir()) + "tree_render_" +
                             wxString(s.name).BeforeFirst(' ') + ".png";
        ASSERT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG)) << png;
        wxImage saved;
        ASSERT_TRUE(saved.LoadFile(png, wxBITMAP_TYPE_PNG));
        testing_support::ExpectUprightTg(saved, nameArea, s.name);
        EXPECT_TRUE(Dark(At(image, photoUpper))) << s.name;
        EXPECT_FALSE(Dark(At(image, photoLower))) << s.name;
        EXPECT_FALSE(Dark(At(image, abovePhoto))) << s.name;

        // The men's style frames the father in blue, the women's the mother in red.
        const wxPoint fatherEdge = canvas.ToDevice(wxPoint(box.left + 2, (box.top + box.bottom) / 2));
        const wxColour blue = At(image, fatherEdge);
        EXPECT_TRUE(blue.Blue() > 200 && blue.Red() < 80) << s.name;
        const pf::Rect motherBox = tree.mother->GetBoundsDC(canvas, 0);
        const wxPoint motherEdge =
            canvas.ToDevice(wxPoint(motherBox.left + 2, (motherBox.top + motherBox.bottom) / 2));
        const wxColour red = At(image, motherEdge);
        EXPECT_TRUE(red.Red() > 200 && red.Blue() < 80) << s.name;
    }
}

// A box is laid out in logical units: the same size at every zoom, on a bitmap and on the printer's
// surface, and at every zoom its text keeps the margin from the frame on both sides.
TEST(TreeRendering, ABoxIsTheSameSizeAtEveryZoomAndItsTextKeepsItsMargin) {
    testing_support::EnsureWxStarted();
    tree_test::StyleStore store(true);
    store.app.m_strDialogFont = "Sans";
    store.Set(0, "pict", 0);
    // A plain frame one unit wide, the text a margin of 10 units inside it.
    store.Set(0, "borderStyle", 0);
    store.Set(0, "borderWidth", 1);
    store.Set(0, "marginWidth", 10);
    CPelloraniaDoc doc;
    CZZPerson* box = SmallTree::Add(doc, 0, 0, "Anna Maria Lovisa", "", "F", 0);
    box->Surname = wxString::FromUTF8("Silfverschiöld");
    box->FirstTag = "BIRT";
    box->FirstDate = "18500102";
    box->Occupation = wxString::FromUTF8("Folkskollärarinna");
    const auto draw = [&](pf::Canvas& canvas) { box->Draw(canvas, &doc); };

    std::vector<pf::Rect> sizes;
    for (const int zoom : {50, 100, 120, 140, 200}) {
        SCOPED_TRACE(zoom);
        // Twenty units of white round the box.
        const pf::CanvasMapping mapping{96.0, 96.0, zoom, wxPoint(-20, 20)};
        wxBitmap measuring(10, 10, 24);
        wxMemoryDC measuringDc(measuring);
        pf::WxCanvas canvas(measuringDc, mapping);
        const pf::Rect bounds = box->GetBoundsDC(canvas, 0);
        sizes.push_back(bounds);
        const wxPoint bottomRight = canvas.ToDevice(wxPoint(bounds.right, bounds.bottom));
        const wxSize size(bottomRight.x + 10, bottomRight.y + 10);
        for (const wxImage& image : {testing_support::OnMemoryDc(size, draw, mapping),
                                     testing_support::OnCairoSurface(size, draw, mapping)}) {
            // Three pixels inside the frame (its line and the blur of its edges): only text is drawn there.
            const wxPoint topLeft = canvas.ToDevice(wxPoint(bounds.left, bounds.top));
            const wxRect inner(topLeft + wxPoint(3, 3), bottomRight - wxPoint(3, 3));
            const wxRect ink = testing_support::InkIn(image, inner);
            ASSERT_FALSE(ink.IsEmpty());
            // Half the margin of 10 stays clear on both sides, give or take the pixel an edge blurs into.
            EXPECT_GE(ink.GetLeft(), canvas.ToDevice(wxPoint(bounds.left + 1 + 5, 0)).x - 1);
            EXPECT_LE(ink.GetRight(), canvas.ToDevice(wxPoint(bounds.right - 1 - 5, 0)).x + 1);
        }
    }
    for (const pf::Rect& r : sizes)
        EXPECT_EQ(r, sizes.front());

    // The printer's surface (a cairo context of its own) measures the same box.
    testing_support::OnCairoSurface(
        wxSize(10, 10), [&](pf::Canvas& printer) { EXPECT_EQ(box->GetBoundsDC(printer, 0), sizes.front()); });
}

}  // namespace
