// Relation lines: which lines a pair of boxes may have, where a line meets its boxes, its bounds, its
// record, and how a loaded line finds its boxes again.
#include <gtest/gtest.h>

#include "core/PelloraniaApp.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/TreeArchive.h"
#include "tree/UnitIndex.h"
#include "tree/ZZRelation.h"

namespace {

using tree_test::AddBox;
using tree_test::Box;

struct Tree {
    CPelloraniaApp app;
    CPelloraniaDoc doc;

    // A line kept by the document, as the growing routines keep the lines that were not rejected.
    CZZRelation* Line(CZZUnit* a, CZZUnit* b, int type) {
        auto* line = new CZZRelation(&doc, a, b, type);
        doc.m_relations.push_back(line);
        return line;
    }
};

TEST(RelationLines, WhichLinesAreMade) {
    Tree t;
    Box* father = AddBox(t.doc, 0, 2000, "M", 1);
    Box* mother = AddBox(t.doc, 400, 2000, "F", 2);
    Box* child = AddBox(t.doc, 200, 1000, "U", 3);

    CZZRelation femaleFather(&t.doc, mother, child, CZZRelation::FATHER);
    EXPECT_EQ(femaleFather.m_nType, CZZRelation::REJECTED);
    CZZRelation maleMother(&t.doc, father, child, CZZRelation::MOTHER);
    EXPECT_EQ(maleMother.m_nType, CZZRelation::REJECTED);
    EXPECT_TRUE(child->m_relations.empty());
    EXPECT_TRUE(father->m_relations.empty());
    EXPECT_EQ(femaleFather.m_pUnitA, nullptr);

    CZZRelation* fatherLine = t.Line(father, child, CZZRelation::FATHER);
    CZZRelation* motherLine = t.Line(mother, child, CZZRelation::MOTHER);
    EXPECT_EQ(fatherLine->m_nType, CZZRelation::FATHER);
    EXPECT_EQ(child->m_relations, (std::list<CZZRelation*>{fatherLine, motherLine}));

    // A second mother line is rejected; the first keeps working.
    Box* stepMother = AddBox(t.doc, 800, 2000, "F", 4);
    CZZRelation second(&t.doc, stepMother, child, CZZRelation::MOTHER);
    EXPECT_EQ(second.m_nType, CZZRelation::REJECTED);
    EXPECT_TRUE(stepMother->m_relations.empty());
    EXPECT_EQ(child->FindRelation(CZZRelation::MOTHER), motherLine);
    EXPECT_EQ(child->GetParentUnit(CZZRelation::MOTHER), mother);
    EXPECT_EQ(child->GetParentUnit(CZZRelation::FATHER), father);
    EXPECT_EQ(father->GetParentUnit(CZZRelation::FATHER), nullptr);

    // A marriage made wife first has the husband at end A; the stored ends keep the given order.
    CZZRelation* marriage = t.Line(mother, father, CZZRelation::MARRIAGE);
    EXPECT_EQ(marriage->m_pUnitA, father);
    EXPECT_EQ(marriage->m_pUnitB, mother);
    EXPECT_EQ(marriage->m_nIdA, 2);
    EXPECT_EQ(marriage->m_nIdB, 1);
    EXPECT_EQ(t.doc.FindRelation(father, mother, CZZRelation::MARRIAGE), marriage);
    EXPECT_EQ(t.doc.FindRelation(mother, father, CZZRelation::MARRIAGE), marriage);
}

TEST(RelationLines, SelectedOnlyWhileBothEndsAre) {
    Tree t;
    Box* father = AddBox(t.doc, 0, 2000, "M", 1);
    Box* child = AddBox(t.doc, 0, 1000, "F", 3);
    CZZRelation* line = t.Line(father, child, CZZRelation::FATHER);
    const struct {
        bool a, b, selected;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        father->SetSelection(c.a ? CZZItem::Selected() : nullptr);
        child->SetSelection(c.b ? CZZItem::Selected() : nullptr);
        EXPECT_EQ(line->GetSelection() != nullptr, c.selected) << c.a << c.b;
    }
    line->UnlinkRelation();
    EXPECT_EQ(line->GetSelection(), nullptr);
    delete line;
}

TEST(RelationLines, AnchorPoints) {
    Tree t;
    Box* box = AddBox(t.doc, 400, 1100, "M", 1);  // (400, 1100) to (600, 1000)
    pf::RecordingCanvas dc;
    const struct {
        int kind, refX;
        wxPoint anchor;
    } cases[] = {
        {1, 0, {500, 1000}},   {2, 0, {500, 1000}},   {3, 0, {500, 1100}},
        {4, 900, {600, 1050}}, {4, 400, {400, 1050}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box->GetAnchorPoint(dc, c.refX, 0, c.kind), c.anchor) << c.kind << " " << c.refX;
}

TEST(RelationLines, BoundsOfLines) {
    Tree t;
    // Father box with its lower edge at 1000 over a child box with its upper edge at 800, both centred on
    // 500.
    Box* father = AddBox(t.doc, 400, 1100, "M", 1);
    Box* child = AddBox(t.doc, 400, 800, "F", 3);
    Box* wife = AddBox(t.doc, 1000, 1100, "F", 2);
    Box* other = AddBox(t.doc, 2000, 1100, "F", 5);
    pf::RecordingCanvas dc;

    CZZRelation* fatherLine = t.Line(father, child, CZZRelation::FATHER);
    EXPECT_EQ(fatherLine->GetBoundsDC(dc, 0), (pf::Rect{500, 1000, 500, 800}));

    // Husband on the left: his anchor is his right edge, the elbow 25 to its left.
    CZZRelation* marriage = t.Line(father, wife, CZZRelation::MARRIAGE);
    EXPECT_EQ(marriage->GetBoundsDC(dc, 0), (pf::Rect{575, 1050, 1000, 1050}));

    // A second mother line is rejected but keeps both ends: it spans their positions.
    t.Line(wife, child, CZZRelation::MOTHER);
    CZZRelation rejected(&t.doc, other, child, CZZRelation::MOTHER);
    ASSERT_EQ(rejected.m_nType, CZZRelation::REJECTED);
    EXPECT_EQ(rejected.GetBoundsDC(dc, 0), (pf::Rect{400, 1100, 2000, 800}));

    CZZRelation loose;
    EXPECT_EQ(loose.GetBoundsDC(dc, 0), pf::Rect{});
    EXPECT_EQ(loose.GetBoundsView(nullptr, 1), pf::Rect{});

    // The unit with its lines: its own bounds widened by 10, joined with the lines' bounds.
    EXPECT_EQ(child->GetBoundsWithRelations(nullptr), (pf::Rect{390, 1000, 1100, 690}));
}

TEST(RelationLines, DrawingFollowsTheEnds) {
    Tree t;
    Box* father = AddBox(t.doc, 400, 1100, "M", 1);
    Box* child = AddBox(t.doc, 400, 800, "F", 3);
    Box* wife = AddBox(t.doc, 1000, 1100, "F", 2);
    CZZRelation* fatherLine = t.Line(father, child, CZZRelation::FATHER);
    CZZRelation* marriage = t.Line(wife, father, CZZRelation::MARRIAGE);
    marriage->m_bEnded = 1;

    pf::RecordingCanvas dc;
    fatherLine->DrawInView(dc, nullptr);
    marriage->Draw(dc, &t.doc);
    const auto lines = dc.OpsOf(pf::CanvasOp::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<wxPoint>{{500, 1000}, {500, 975}, {500, 825}, {500, 800}}));
    EXPECT_EQ(lines[0].pen.style, pf::PenStyle::Solid);
    EXPECT_EQ(lines[0].pen.width, 1);  // a style without a frame width draws 1 wide
    EXPECT_EQ(lines[1].points, (std::vector<wxPoint>{{600, 1050}, {625, 1050}, {975, 1050}, {1000, 1050}}));
    EXPECT_EQ(lines[1].pen.style, pf::PenStyle::Dot);
    EXPECT_TRUE(dc.OpsOf(pf::CanvasOp::Rectangle).empty());  // lines get no selection marks

    // A line lacking an end draws nothing.
    dc.Clear();
    fatherLine->UnlinkRelation();
    fatherLine->Draw(dc, &t.doc);
    EXPECT_TRUE(dc.Ops().empty());
    delete fatherLine;
}

TEST(RelationLines, UnlinkLeavesRejectedLinesAlone) {
    Tree t;
    Box* father = AddBox(t.doc, 0, 2000, "M", 1);
    Box* child = AddBox(t.doc, 0, 1000, "F", 3);
    Box* other = AddBox(t.doc, 400, 2000, "M", 4);
    CZZRelation* line = t.Line(father, child, CZZRelation::FATHER);
    CZZRelation* rejected = t.Line(other, child, CZZRelation::FATHER);
    ASSERT_EQ(rejected->m_nType, CZZRelation::REJECTED);

    rejected->UnlinkRelation();
    EXPECT_EQ(rejected->m_pUnitA, other);
    EXPECT_EQ(t.doc.m_relations.size(), 2u);

    line->UnlinkRelation();
    EXPECT_TRUE(father->m_relations.empty());
    EXPECT_TRUE(child->m_relations.empty());
    EXPECT_EQ(t.doc.m_relations, (std::list<CZZRelation*>{rejected}));
    EXPECT_EQ(line->m_pUnitA, nullptr);
    EXPECT_EQ(rejected->RelinkRelation(), 0);
    EXPECT_TRUE(other->m_relations.empty());
    delete line;
}

// The record of a line of schema 1 as an older program wrote it: no ended flag.
const std::string kSchema1 =
    "FFFF 0100 0B00 435A5A52656C6174696F6E"  // new class CZZRelation, schema 1
    "0A000000 14000000 FFFEFF00"             // position (10, 20), no label
    "01000000 07000000 01000000 08000000"    // kind 1 id 7, kind 1 id 8
    "04000000"                               // marriage
    "FFFEFF04 31003800 38003000 FFFEFF00";   // date "1880", no place

TEST(RelationLines, Schema1RecordsLoadWithoutTheEndedFlag) {
    Tree t;
    Box* wife = AddBox(t.doc, 0, 0, "F", 7);
    Box* husband = AddBox(t.doc, 1000, 0, "M", 8);
    const std::string bytes = tree_test::Unhex(kSchema1);
    t.app.m_pLoadingDoc = &t.doc;
    pf::ArchiveReader r(bytes, &TreeArchiveClasses());
    std::unique_ptr<CZZRelation> line = r.ReadOwnedObject<CZZRelation>();
    ASSERT_TRUE(line);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(line->m_bEnded, 0);
    EXPECT_EQ(line->m_strDate, "1880");
    EXPECT_EQ(line->GetPosition(), wxPoint(10, 20));
    EXPECT_EQ(line->m_pUnitA, husband);
    EXPECT_EQ(line->m_pUnitB, wife);
    line->UnlinkRelation();
}

TEST(RelationLines, Schema2RecordsRoundTripByteForByte) {
    Tree t;
    Box* husband = AddBox(t.doc, 0, 0, "M", 8);
    Box* wife = AddBox(t.doc, 1000, 0, "F", 7);
    CZZRelation* marriage = t.Line(wife, husband, CZZRelation::MARRIAGE);
    marriage->m_strDate = "18800101";
    marriage->m_strPlace = wxString::FromUTF8("Åbo");
    marriage->m_bEnded = 1;
    marriage->m_strLabel = "x";
    CZZRelation* rejected = t.Line(AddBox(t.doc, 0, 0, "F", 9), wife, CZZRelation::FATHER);

    pf::ArchiveWriter first;
    first.WriteCount(2);
    first.WriteObject(marriage);
    first.WriteObject(rejected);

    CPelloraniaDoc reloaded;
    for (Box* box : {husband, wife})
        AddBox(reloaded, box->GetPosition().x, box->GetPosition().y, box->m_strKind.utf8_str(),
               box->m_nUnitId);
    t.app.m_pLoadingDoc = &reloaded;
    pf::ArchiveReader r(first.Bytes(), &TreeArchiveClasses());
    const uint32_t count = r.ReadCount(2);
    std::vector<CZZRelation*> lines;
    for (uint32_t i = 0; i < count; ++i) {
        lines.push_back(r.ReadOwnedObject<CZZRelation>().release());
        reloaded.m_relations.push_back(lines.back());
    }
    t.app.m_pLoadingDoc = nullptr;
    EXPECT_TRUE(r.AtEnd());

    pf::ArchiveWriter second;
    second.WriteCount(2);
    for (CZZRelation* line : lines)
        second.WriteObject(line);
    EXPECT_EQ(tree_test::Hex(second.Bytes()), tree_test::Hex(first.Bytes()));

    // After the reload the husband is end A again, so the marriage is found husband first; the rejected
    // line stays unattached.
    CZZUnit* newHusband = reloaded.m_units.front();
    CZZUnit* newWife = reloaded.m_units.back();
    EXPECT_EQ(lines[0]->m_pUnitA, newHusband);
    EXPECT_EQ(reloaded.FindRelation(newHusband, newWife, CZZRelation::MARRIAGE), lines[0]);
    EXPECT_EQ(lines[0]->m_bEnded, 1);
    EXPECT_EQ(lines[1]->m_nType, CZZRelation::REJECTED);
    EXPECT_EQ(lines[1]->m_pUnitA, nullptr);
    EXPECT_EQ(newWife->m_relations, (std::list<CZZRelation*>{lines[0]}));
}

TEST(RelationLines, RelinkMatchesKindAndIdAndAttachesEachEndOnce) {
    for (const bool indexed : {false, true}) {
        Tree t;
        // A plain unit whose item number equals the UnitId the line names, before the box in the list.
        auto* text = new CZZUnit(&t.doc, 0, 0);
        t.doc.m_units.push_back(text);
        Box* father = AddBox(t.doc, 0, 2000, "M", text->m_nItemNumber);
        Box* twin = AddBox(t.doc, 500, 2000, "M", text->m_nItemNumber);  // the same UnitId again
        Box* child = AddBox(t.doc, 0, 1000, "F", 3);

        CZZRelation line;
        line.m_pDocument = &t.doc;
        line.m_nType = CZZRelation::FATHER;
        line.m_nKindA = 1;
        line.m_nIdA = text->m_nItemNumber;
        line.m_nKindB = 1;
        line.m_nIdB = 3;
        if (indexed)
            t.doc.BuildUnitIndex();
        EXPECT_EQ(line.RelinkRelation(), 2) << indexed;
        t.doc.DropUnitIndex();
        EXPECT_EQ(line.m_pUnitA, father) << indexed;
        EXPECT_EQ(line.m_pUnitB, child) << indexed;
        EXPECT_TRUE(text->m_relations.empty()) << indexed;
        EXPECT_TRUE(twin->m_relations.empty()) << indexed;
        EXPECT_EQ(father->m_relations.size(), 1u);
        line.UnlinkRelation();
    }
}

}  // namespace
