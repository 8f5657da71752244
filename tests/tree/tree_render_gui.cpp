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
    // The child's style shows a photo area 120 wide and 100 high; the photo, twice as wide as high and dark
    // in its upper half, fills the area's width and stands on its bottom.
    store.Set(0, "pict", 1);
    store.Set(0, "picWidth", 120);
    store.Set(0, "picHeight", 100);
    CPelloraniaDoc doc;
    doc.m_strMediaFolder = store.home.Path();
    tree_test::WriteImage(store.home.File("anna.png"), 192, 96);
    SmallTree tree(doc);
    tree.child->MediaFilename = "anna.png";
    tree.child->LoadPhoto();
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

}  // namespace
