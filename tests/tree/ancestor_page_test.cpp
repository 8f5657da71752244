// Ancestor pages: the boxes of both layouts, the drawing of a page on the recording canvas (every character
// half the font height wide, a line the font height high: 16 and 33 for the size 100), the build of a page
// from the boxes and lines of a tree, and the page's record.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>

#include "core/TypeTable.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DefAncPage.h"
#include "tree/TreeArchive.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

// Checks how ancestor pages are laid out, built, drawn and stored. Box, Line and Parents put
// persons and lines on the fixture's document, FirstPage builds a page from them, and SlotIds
// reads it back as a list of ids. For the drawing, DrawnPage sorts the texts of a hand-filled page
// by slot, so a case can ask for a text and its place. PageRecord writes archive bytes by hand,
// for good and for damaged input. Slots are numbered as in a binary tree: the father of slot s is
// in 2s + 1, the mother in 2s + 2.
const int kLine = 33;
const int kChar = 16;
const wxString kInfinity(wxUniChar(0x221E));
const wxString kDagger(wxUniChar(0x2020));

// Slots 0 to 30 hold five generations of 1, 2, 4, 8 and 16 boxes. In layout 1 the second to fourth
// divide the height evenly: 5600 / 2 = 2800 for box 2, 5600 / 4 = 1400 for box 3 and 5600 / 8 =
// 700 for box 7, while box 0 takes the middle half, from -1400 to -4200. Index 31 gives a
// rectangle without height, 32 and -1 an empty one.
TEST(AncestorPageBoxes, BothLayouts) {
    CDefAncPage d(CDefAncPage::kDialogId);
    // Y grows upward, so a page hangs below zero and a box's top is larger than its bottom.
    const pf::Rect page{0, 0, 3500, -5600};
    const struct {
        int layout;
        int box;
        pf::Rect rect;
    } cases[] = {
        {0, 0, {0, -2500, 1000, -3200}},
        {0, 1, {150, -1000, 1150, -1700}},
        {0, 15, {2300, 0, 3300, -400}},
        {0, 30, {2300, -5300, 3300, -5600}},
        {0, 31, {0, 0, 1000, 0}},
        {0, 32, {}},
        {0, -1, {}},
        {1, 0, {0, -1400, 300, -4200}},
        {1, 2, {300, -2800, 600, -5600}},
        {1, 3, {600, 0, 1300, -1400}},
        {1, 7, {1300, 0, 2300, -700}},
        {1, 31, {0, 0, 1000, 0}},
    };
    for (const auto& c : cases) {
        d.m_nShape = c.layout;
        EXPECT_EQ(d.GetBoxRect(page, c.box), c.rect) << c.layout << " " << c.box;
    }
}

TEST(AncestorPageDefinition, PageFormRecordAndSample) {
    CPelloraniaApp app;
    CDefAncPage d(CDefAncPage::kDialogId);
    EXPECT_EQ(d.m_crFill, pf::Rgb(255, 255, 255));
    EXPECT_EQ(d.m_nNameFormat, 2);
    EXPECT_EQ(d.m_nDateFormat, 2);
    EXPECT_EQ(d.m_nHeight, 10);
    EXPECT_EQ(d.m_nWidth, 0);
    EXPECT_EQ(d.m_nShape, 0);
    d.m_nShape = 1;
    d.m_crLine = pf::Rgb(1, 2, 3);

    // Exactly the CDefUnit record, under its own class name.
    pf::ArchiveWriter own;
    d.Serialize(own);
    pf::ArchiveWriter unit;
    // The qualified call skips the virtual one and writes only the base part of the same object;
    // equal bytes mean that the class adds no field of its own to the record.
    static_cast<const CDefUnit&>(d).CDefUnit::Serialize(unit);
    EXPECT_EQ(own.Bytes(), unit.Bytes());
    pf::ArchiveWriter w;
    w.WriteObject(&d);
    pf::ArchiveReader r(w.Bytes(), &TreeArchiveClasses());
    const std::unique_ptr<CDefAncPage> back = r.ReadOwnedObject<CDefAncPage>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nShape, 1);
    EXPECT_EQ(back->m_crLine, pf::Rgb(1, 2, 3));
    EXPECT_EQ(back->GetDialogId(), CDefAncPage::kDialogId);

    // The sample is a rectangle in the partly vertical layout too.
    pf::RecordingCanvas dc;
    d.DrawSample(dc, wxSize(200, 90));
    ASSERT_EQ(dc.OpsOf(pf::CanvasOp::Rectangle).size(), 2u);  // the white ground, then the shape
    // Inset 20 at the sides and at the bottom, 10 at the top: in 200 x 90 that leaves 20 to 180
    // across and -10 to -70 down.
    EXPECT_EQ(dc.OpsOf(pf::CanvasOp::Rectangle)[1].rect, (pf::Rect{20, -10, 180, -70}));
    EXPECT_TRUE(dc.OpsOf(pf::CanvasOp::RoundedRectangle).empty());
}

// A tree document with the report texts, a 1600 x 2360 page and one ancestor-page definition.
class AncestorPages : public ::testing::Test {
protected:
    AncestorPages() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
        // The definitions a new tree gets, as the program makes them.
        doc.OnNewDocument();
        // Set after OnNewDocument, so that this size holds whatever a new document starts with;
        // the rectangles and positions expected below are worked out from it.
        doc.m_sizePage = wxSize(1600, 2360);
    }

    // The document's first definition, the one its pages draw by. A change made through this
    // reference lasts for the rest of the test, so a case that makes one has to put the old value
    // back.
    CDefAncPage& Definition() { return *doc.m_ancPageDefinitions[0]; }

    // A person box on the document's unit list, which owns it.
    CZZPerson* Box(int unitId, const char* sex) {
        auto* box = new CZZPerson(&doc, 100 * unitId, -1000);
        box->UnitId = unitId;
        box->Sex = sex;
        box->m_strKind = sex;
        box->GivenName = wxString::Format("P%d", unitId);
        doc.m_units.push_back(box);
        return box;
    }
    // The order of the ends counts: a is end A, which on a father or mother line is the parent,
    // and b is the child.
    void Line(CZZUnit* a, CZZUnit* b, int type) {
        doc.m_relations.push_back(new CZZRelation(&doc, a, b, type));
    }
    // Adds one line for each parent given; null leaves that parent out. The father's line comes
    // before the mother's in the relation list.
    void Parents(CZZUnit* child, CZZUnit* father, CZZUnit* mother) {
        if (father)
            Line(father, child, CZZRelation::FATHER);
        if (mother)
            Line(mother, child, CZZRelation::MOTHER);
    }
    // The first page of a tree, for a box.
    CZZAncPage* FirstPage(const CZZPerson* subject, int column = 1) {
        // The page's constructor climbs the lines and fills the slots, starting from this copy of
        // the subject with number 1. The copy ends with the method, while slot 0 is read later, so
        // the page cannot depend on it.
        CZZAncPerson first;
        first.CopyFrom(*subject);
        first.m_nAncestorNumber = 1;
        auto* page = new CZZAncPage(&doc, &first, column);
        doc.m_units.push_back(page);
        return page;
    }
    // Zero stands for an empty slot, which is why the persons here have ids from 1 up.
    static std::vector<int> SlotIds(const CZZAncPage& page) {
        std::vector<int> ids;
        for (int i = 0; i < CZZAncPage::kSlots; ++i)
            ids.push_back(page.GetSlotPerson(i) ? page.GetSlotPerson(i)->UnitId : 0);
        return ids;
    }

    // Members are destroyed in reverse order of declaration, so the document goes while the
    // application object and the temporary home still exist.
    testing_support::TempHome home;
    CPelloraniaApp app;
    CPelloraniaDoc doc;
};

// The page's rectangle (column 1 of a 1600 x 2360 page) and its grid, which leaves the top line free.
const pf::Rect kPage{2, -2, 1598, -2358};
const pf::Rect kGrid{2, -2 - kLine, 1598, -2358};

// What a drawn page wrote: per slot the texts written inside its box (while the box was the clip), and
// under -1 those written on the page.
struct DrawnPage {
    // Draws the page and then replays the recorded operations, keeping track of the clip in force.
    // The clip of the whole page selects -1, that of a box its slot, and a text is filed under
    // whatever is selected when it is written.
    DrawnPage(CZZAncPage& page, CPelloraniaDoc& doc, const CDefAncPage& definition) {
        pf::RecordingCanvas dc;
        page.Draw(dc, &doc);
        const pf::Rect grid = page.GetBoundsDC(dc, 0).YUp();
        std::map<std::pair<int, int>, int> slotOfClip;
        for (int j = 0; j < CZZAncPage::kSlots; ++j) {
            // The boxes as the definition lays them out for this page (narrowed for wide references).
            const pf::Rect r = const_cast<CDefAncPage&>(definition).GetSlotRect(dc, page, j);
            // Boxes are told apart by their top-left corner alone; right and bottom are not looked
            // at.
            slotOfClip[{r.left, r.top}] = j;
        }
        int slot = -2;
        // A clip that is neither the page nor a known box makes at() throw, so text clipped to a
        // wrong rectangle fails the test instead of being filed under some slot.
        for (const pf::CanvasOp& op : dc.Ops()) {
            if (op.kind == pf::CanvasOp::Clip)
                slot = op.rect == grid ? -1 : slotOfClip.at({op.rect.left, op.rect.top});
            else if (op.kind == pf::CanvasOp::ResetClip)
                slot = -2;
            else if (op.kind == pf::CanvasOp::Text)
                texts[slot].push_back(op);
        }
    }
    std::vector<wxString> Of(int slot) const {
        std::vector<wxString> out;
        if (texts.count(slot))
            for (const pf::CanvasOp& op : texts.at(slot))
                out.push_back(op.text);
        return out;
    }
    bool Has(int slot, const wxString& text) const {
        const std::vector<wxString> all = Of(slot);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // The first match, or null. The pointer leads into texts and is good only as long as this
    // DrawnPage.
    const pf::CanvasOp* Find(int slot, const wxString& text) const {
        if (texts.count(slot))
            for (const pf::CanvasOp& op : texts.at(slot))
                if (op.text == text)
                    return &op;
        return nullptr;
    }

    std::map<int, std::vector<pf::CanvasOp>> texts;  // -2: written without a clip
};

// The id is the number plus 100, so an id cannot be mistaken for an ancestor number or a slot:
// number 9 has id 109.
std::unique_ptr<CZZAncPerson> Person(int number, const char* given, const char* surname = "Ek") {
    auto person = std::make_unique<CZZAncPerson>();
    person->UnitId = 100 + number;
    person->m_nAncestorNumber = number;
    person->GivenName = given;
    person->Surname = surname;
    return person;
}

// Each case gets a page of its own with slots 0 to 30 filled; change alters it, the page is drawn,
// and check looks at the texts. The document's definition and the application's settings outlive a
// case, so a check whose case altered them resets them in its last line. EXPECT lets the lambda
// run on to that line after a failure.
TEST_F(AncestorPages, DrawingAPage) {
    const struct {
        const char* name;
        std::function<void(CZZAncPage&)> change;
        std::function<void(const DrawnPage&, CZZAncPage&)> check;
    } cases[] = {
        {"a first page names box 0 the subject and its numbers per page", [](CZZAncPage&) {},
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(0, "Huvudperson"));
             EXPECT_TRUE(d.Has(1, "Far"));
             EXPECT_TRUE(d.Has(6, "Mormor"));
             EXPECT_TRUE(d.Has(15, "16"));
             EXPECT_TRUE(d.Has(-1, "Antavla 1"));
             EXPECT_TRUE(d.Has(-1, "Tavla 1"));
             // The table line on the page's top line, the header below it at the left edge.
             EXPECT_EQ(d.Find(-1, "Tavla 1")->points[0], wxPoint(kPage.left + 10, kPage.top));
             EXPECT_EQ(d.Find(-1, "Antavla 1")->points[0], wxPoint(kPage.left, kPage.top - kLine));
             // The generation numerals centred over boxes 3, 7 and 15, a line above them.
             const pf::Rect box15 = Definition().GetBoxRect(kGrid, 15);
             // Two characters of 16 make the 32 taken off before halving, which centres the
             // numeral; starting one line above the box's top, it ends just where the box begins.
             EXPECT_EQ(d.Find(-1, "IV")->points[0],
                       wxPoint((box15.left + box15.right - 2 * kChar) / 2, box15.top + kLine));
             EXPECT_TRUE(d.Has(-1, "II"));
             EXPECT_TRUE(d.Has(-1, "III"));
         }},
        {"a continuation page names box 0 an ancestor",
         [](CZZAncPage& page) {
             // Column 2 names the page, the page it comes from is counted from 0 (0 is printed as
             // 1), and the offset of 4 moves the numerals on: II becomes VI.
             page.m_nPageColumn = 2;
             page.SetFromPage(0);
             page.SetGenerationOffset(4);
         },
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(0, "Ana"));
             EXPECT_FALSE(d.Has(0, "Huvudperson"));
             EXPECT_TRUE(d.Has(-1, wxString::FromUTF8("Tavla 2 fortsättning från tavla 1")));
             EXPECT_TRUE(d.Has(-1, "VI"));
         }},
        {"the numbering per generation starts each generation at 1",
         [&](CZZAncPage&) { app.m_nAncestorNumbering = 1; },
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(0, "1"));
             EXPECT_TRUE(d.Has(2, "2"));    // 3 - 2 + 1
             EXPECT_TRUE(d.Has(15, "1"));   // 16 - 16 + 1
             EXPECT_TRUE(d.Has(30, "16"));  // 31 - 16 + 1
             // Placed by the width of the number itself, 5 inside the box's right edge.
             const pf::Rect box30 = Definition().GetBoxRect(kGrid, 30);
             EXPECT_EQ(d.Find(30, "16")->points[0], wxPoint(box30.right - 3 * kChar - 5, box30.top - 10));
             app.m_nAncestorNumbering = 0;
         }},
        {"a repeated ancestor shows only where it stood first",
         [](CZZAncPage& page) {
             // The slot keeps its own number 6; AncestorNumber says where the person stood first,
             // and that is what the reference prints.
             page.m_slots[5]->m_bRepeated = 1;
             page.m_slots[5]->AncestorNumber = 4;
         },
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(5, "Se nr 4"));
             for (const wxString& text : d.Of(5))
                 EXPECT_EQ(text.Find("1850"), wxNOT_FOUND) << text;
             EXPECT_TRUE(d.Has(6, "* 02.01.1850 "));
         }},
        {"the partly vertical layout turns boxes 0 to 6",
         [&](CZZAncPage&) { Definition().m_nShape = CDefAncPage::PARTLY_VERTICAL; },
         [&](const DrawnPage& d, CZZAncPage&) {
             // Tenths of a degree: 900 is a quarter turn. Every other slot, and the text written
             // on the page itself, stays level.
             for (const auto& [slot, ops] : d.texts)
                 for (const pf::CanvasOp& op : ops)
                     EXPECT_EQ(op.font.escapement, slot >= 0 && slot <= 6 ? 900 : 0)
                         << slot << " " << op.text;
             // Turned text starts at the box's lower left and reads upward: the role first, then the name
             // a line to the right.
             const pf::Rect box0 = Definition().GetBoxRect(kGrid, 0);
             EXPECT_EQ(d.Find(0, "Huvudperson")->points[0], wxPoint(box0.left + 10, box0.bottom + 10));
             EXPECT_EQ(d.Find(0, "P0")->points[0], wxPoint(box0.left + 10 + kLine, box0.bottom + 15));
             EXPECT_TRUE(d.Has(1, kInfinity + " 05.06.1875 " + wxString::FromUTF8("Borgå")));
             Definition().m_nShape = CDefAncPage::HORIZONTAL;
         }},
        {"date format 0 writes no dates and no marriage",
         [&](CZZAncPage&) { Definition().m_nDateFormat = 0; },
         [&](const DrawnPage& d, CZZAncPage&) {
             for (const auto& [slot, ops] : d.texts)
                 for (const pf::CanvasOp& op : ops) {
                     for (const char* date : {"1850", "1910", "1875"})
                         EXPECT_EQ(op.text.Find(date), wxNOT_FOUND) << slot << " " << op.text;
                     EXPECT_EQ(op.text.Find(kInfinity), wxNOT_FOUND) << slot << " " << op.text;
                 }
             Definition().m_nDateFormat = 2;
         }},
        {"years, and the marriage on the father's box's bottom line",
         [&](CZZAncPage&) { Definition().m_nDateFormat = 1; },
         [&](const DrawnPage& d, CZZAncPage&) {
             const pf::Rect box1 = Definition().GetBoxRect(kGrid, 1);
             EXPECT_EQ(d.Find(1, "* 1850 ")->points[0], wxPoint(box1.left + 10, box1.top - 10 - 2 * kLine));
             EXPECT_EQ(d.Find(1, wxString::FromUTF8("Borgå"))->points[0],
                       wxPoint(box1.left + 10 + 8 * kChar, box1.top - 10 - 2 * kLine));
             EXPECT_TRUE(d.Has(1, kDagger + " 1910"));
             // The marriage fills the last line of the box: its top is 33, one line, above the
             // bottom edge. The date follows after the three characters of the sign with its
             // blanks, 3 * 16 = 48 further right.
             EXPECT_EQ(d.Find(1, " " + kInfinity + " ")->points[0],
                       wxPoint(box1.left + 10, box1.bottom + kLine));
             EXPECT_EQ(d.Find(1, wxString::FromUTF8("1875 Borgå"))->points[0],
                       wxPoint(box1.left + 10 + 3 * kChar, box1.bottom + kLine));
             EXPECT_FALSE(d.Has(2, wxString::FromUTF8("1875 Borgå")));  // only on a father's box
             Definition().m_nDateFormat = 2;
         }},
        {"what the page's property sheet stores is what it draws",
         [&](CZZAncPage& page) {
             const std::unique_ptr<CDefItem> sheet = page.CreatePropertyPage(page.GetDefinition());
             ASSERT_NE(sheet, nullptr);
             EXPECT_EQ(static_cast<CDefAncPage*>(sheet.get())->m_nNameFormat, 2);
             EXPECT_EQ(sheet->m_nDateFormat, 2);
             sheet->m_nDateFormat = 1;
             // The sheet ends with this lambda, before the page is drawn, so its values must have
             // been taken over here. They go to the document's definition, which is why the check
             // resets it.
             page.ResetDefinition(sheet.get());
         },
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(1, "* 1850 "));
             EXPECT_TRUE(d.Has(1, kDagger + " 1910"));
             Definition().m_nDateFormat = 2;
         }},
        {"a low box writes both dates in full on one line", [](CZZAncPage&) {},
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(16, wxString::FromUTF8("* 02.01.1850 Borgå, ") + kDagger + " 05.03.1910"));
             EXPECT_TRUE(d.Has(15, "* 02.01.1850 "));
             EXPECT_TRUE(d.Has(15, kDagger + " 05.03.1910"));
         }},
        {"a low box with years writes both years on one line",
         [&](CZZAncPage&) { Definition().m_nDateFormat = 1; },
         [&](const DrawnPage& d, CZZAncPage&) {
             EXPECT_TRUE(d.Has(16, wxString::FromUTF8("* 1850 Borgå, ") + kDagger + " 1910"));
             for (const auto& [slot, ops] : d.texts)
                 for (const pf::CanvasOp& op : ops)
                     EXPECT_EQ(op.text.Find("02.01.1850"), wxNOT_FOUND) << slot << " " << op.text;
             Definition().m_nDateFormat = 2;
         }},
        {"a name too long for its box breaks once",
         [](CZZAncPage& page) {
             page.m_slots[20]->GivenName = "Anna Maria Kristina Elisabet Charlotta Lovisa Sofia Augusta";
         },
         [&](const DrawnPage& d, CZZAncPage&) {
             // Gathers the heights at which the first given name and the surname stand. Two
             // heights mean one break between them, and the x test says that Anna begins a line at
             // the left while Ek does not.
             std::set<int> lines;
             const pf::Rect box20 = Definition().GetBoxRect(kGrid, 20);
             for (const pf::CanvasOp& op : d.texts.at(20))
                 if (op.text == "Anna" || op.text == "Ek") {
                     lines.insert(op.points[0].y);
                     EXPECT_EQ(op.text == "Anna", op.points[0].x == box20.left + 15) << op.text;
                 }
             EXPECT_EQ(lines, (std::set<int>{box20.top - 10, box20.top - 10 - kLine}));
         }},
        {"continuation pages are named right of their boxes, whole inside the page",
         [](CZZAncPage& page) { page.SetSlotMark(17, 3); },
         [&](const DrawnPage& d, CZZAncPage& page) {
             pf::RecordingCanvas dc;
             // The marks count pages from 0, so 3 is printed as Tavla 4. GetSlotRect measures on a
             // canvas because the box gives up width for its reference: the 7 characters, 7 * 16 =
             // 112, have to fit between the box and the page's edge.
             const pf::Rect box17 = Definition().GetSlotRect(dc, page, 17);
             ASSERT_NE(d.Find(-1, "Tavla 4"), nullptr);
             EXPECT_EQ(d.Find(-1, "Tavla 4")->points[0], wxPoint(box17.right, box17.top));
             EXPECT_LE(box17.right + 7 * kChar, kPage.right);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZZAncPage page;
        page.m_pDocument = &doc;
        page.m_nPageColumn = 1;
        for (int i = 0; i < 31; ++i) {
            page.m_slots[i] = Person(i + 1, i == 0 ? "P0" : "Anna");
            CZZAncPerson& p = *page.m_slots[i];
            p.FirstTag = "BIRT";
            p.FirstDate = "18500102";
            p.FirstPlace = "Borgå";
            p.LastTag = "DEAT";
            p.LastDate = "19100305";
            // Odd slots are the fathers. The marriage of a couple is kept with the father, so slot
            // 1 holds that of slots 1 and 2.
            if (i % 2 == 1) {
                p.m_strMarriageDate = "18750605";
                p.m_strMarriagePlace = "Borgå";
            }
        }
        c.change(page);
        c.check(DrawnPage(page, doc, Definition()), page);
    }
}

TEST_F(AncestorPages, ASubjectWithoutParentBoxes) {
    CZZPerson* subject = Box(1, "M");
    CZZAncPage* page = FirstPage(subject);
    std::vector<int> expected(CZZAncPage::kSlots, 0);
    expected[0] = 1;
    EXPECT_EQ(SlotIds(*page), expected);
    for (int i = 0; i < CZZAncPage::kSlots; ++i)
        EXPECT_EQ(page->GetSlotMark(i), 0) << i;
    EXPECT_EQ(page->GetPosition(), wxPoint(20, -20));
    EXPECT_EQ(page->GetFromPage(), -1);
    EXPECT_EQ(page->m_nFirstPersonId, 1);
    EXPECT_EQ(subject->AncestorNumber, 1);

    // Column 3 sits on the third page of the row.
    CZZAncPage* third = FirstPage(Box(2, "F"), 3);
    EXPECT_EQ(third->GetPosition(), wxPoint(2 * 1600 + 20, -20));
    EXPECT_EQ(third->m_nPageColumn, 3);
}

TEST_F(AncestorPages, ParentsGrandparentsAndTheMarriageBetweenThem) {
    CZZPerson* subject = Box(1, "F");
    CZZPerson* father = Box(2, "M");
    CZZPerson* mother = Box(3, "F");
    CZZPerson* grandfather = Box(4, "M");
    CZZPerson* grandmother = Box(5, "F");
    // The father's first father line is his own to his daughter: he is its end A, and no father of his.
    Parents(subject, father, mother);
    Parents(father, grandfather, grandmother);
    Line(father, mother, CZZRelation::MARRIAGE);
    doc.m_relations.back()->m_strDate = "18750605";
    doc.m_relations.back()->m_strPlace = "Borgå";
    // Runs the same build twice, without and with the person index, and expects the same page.
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        // The first round leaves its numbers on the boxes; cleared, they let the second round
        // start from the same state and set them itself. The cast holds because only person boxes
        // are on the list.
        for (CZZUnit* unit : doc.m_units)
            static_cast<CZZPerson*>(unit)->AncestorNumber = 0;
        if (indexed)
            doc.BuildPersonIndex();
        CZZAncPerson first;
        first.CopyFrom(*subject);
        first.m_nAncestorNumber = 1;
        // A local page and not FirstPage, which would put it on the unit list, where the cast
        // above would take it for a CZZPerson in the second round.
        CZZAncPage page(&doc, &first, 1);
        doc.DropPersonIndex();
        std::vector<int> expected(CZZAncPage::kSlots, 0);
        expected[0] = 1;
        expected[1] = 2;
        expected[2] = 3;
        expected[3] = 4;
        expected[4] = 5;
        EXPECT_EQ(SlotIds(page), expected);
        for (int i = 0; i <= 4; ++i) {
            EXPECT_EQ(page.GetSlotPerson(i)->m_nAncestorNumber, i + 1) << i;
            EXPECT_EQ(page.GetSlotPerson(i)->m_bRepeated, 0) << i;
        }
        // -1 marks a person whose parents are on the tree, even when they stand on this same page;
        // the mother has none there and keeps 0.
        EXPECT_EQ(page.GetSlotMark(0), -1);
        EXPECT_EQ(page.GetSlotMark(1), -1);
        EXPECT_EQ(page.GetSlotMark(2), 0);
        EXPECT_EQ(page.GetSlotPerson(1)->m_strMarriageDate, "18750605");
        EXPECT_EQ(page.GetSlotPerson(1)->m_strMarriagePlace, wxString::FromUTF8("Borgå"));
        EXPECT_TRUE(page.GetSlotPerson(3)->m_strMarriageDate.empty());
        EXPECT_EQ(grandmother->AncestorNumber, 5);
    }
}

TEST_F(AncestorPages, TheFifthGenerationGetsAMarkButNoParents) {
    // Fathers up from the subject: slots 0, 1, 3, 7 and 15, and one more generation on the tree.
    CZZPerson* child = Box(1, "M");
    // Each round hangs a father above the last one; by 2s + 1 the sixth person would need slot 2 *
    // 15 + 1 = 31, beyond the fifth generation.
    for (int id = 2; id <= 6; ++id) {
        CZZPerson* father = Box(id, "M");
        Parents(child, father, nullptr);
        child = father;
    }
    // The subject was the first box on the list; child by now points to the topmost ancestor.
    CZZAncPage* page = FirstPage(static_cast<CZZPerson*>(doc.m_units.front()));
    EXPECT_EQ(page->GetSlotPerson(15)->UnitId, 5);
    EXPECT_EQ(page->GetSlotPerson(15)->m_nAncestorNumber, 16);
    // The mark tells that there is more above, although the page has no room for it.
    EXPECT_EQ(page->GetSlotMark(15), -1);
    EXPECT_EQ(page->GetSlotPerson(31), nullptr);
    int filled = 0;
    for (int i = 0; i < CZZAncPage::kSlots; ++i)
        filled += page->GetSlotPerson(i) ? 1 : 0;
    EXPECT_EQ(filled, 5);
}

TEST_F(AncestorPages, APersonReachedTwiceIsARepeatWithoutAncestors) {
    // The father's father is also the mother's father; his own father is on the tree as well.
    CZZPerson* subject = Box(1, "M");
    CZZPerson* father = Box(2, "M");
    CZZPerson* mother = Box(3, "F");
    CZZPerson* shared = Box(4, "M");
    CZZPerson* greatGrandfather = Box(6, "M");
    Parents(subject, father, mother);
    Parents(father, shared, nullptr);
    Parents(mother, shared, nullptr);
    Parents(shared, greatGrandfather, nullptr);
    CZZAncPage* page = FirstPage(subject);
    const CZZAncPerson* first = page->GetSlotPerson(3);
    const CZZAncPerson* again = page->GetSlotPerson(5);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->m_bRepeated, 0);
    EXPECT_EQ(first->m_nAncestorNumber, 4);
    EXPECT_EQ(again->UnitId, 4);
    EXPECT_EQ(again->m_bRepeated, 1);
    // His place here is slot 5, the father of slot 2, hence 5 + 1 = 6.
    EXPECT_EQ(again->m_nAncestorNumber, 6);
    EXPECT_EQ(again->AncestorNumber, 4);  // where he stood first
    EXPECT_EQ(page->GetSlotPerson(7)->UnitId, 6);
    // Slot 11, 2 * 5 + 1, is where his father would stand; he is shown only in slot 7, above the
    // first place.
    EXPECT_EQ(page->GetSlotPerson(11), nullptr);
    // 0 although his father is on the tree: a repeat is not marked for continuing.
    EXPECT_EQ(page->GetSlotMark(5), 0);
    EXPECT_EQ(shared->AncestorNumber, 4);
}

TEST_F(AncestorPages, SlotsAccessorsBoundsAndDefinitions) {
    CZZAncPage* page = FirstPage(Box(1, "M"), 2);
    EXPECT_EQ(page->GetSlotPerson(32), nullptr);
    EXPECT_EQ(page->GetSlotPerson(-1), nullptr);
    EXPECT_EQ(page->GetSlotMark(32), 0);
    page->SetSlotMark(40, 5);
    page->SetSlotMark(-1, 5);
    page->SetSlotMark(20, 7);
    EXPECT_EQ(page->GetSlotMark(20), 7);
    // Column 2 of a 1600 x 2360 page printed at zoom 100, 2 inside the page's edges.
    EXPECT_EQ(page->GetBoundsView(nullptr, 0), (pf::Rect{1602, -2, 3198, -2358}));
    pf::RecordingCanvas dc;
    EXPECT_EQ(page->GetBoundsDC(dc, 1), (pf::Rect{1602, -2, 3198, -2358}));
    EXPECT_EQ(page->IsPerson(), 0);
    EXPECT_EQ(page->GetId(3), page->m_nItemNumber);
    // Its property sheet's tab is named as the definitions sheet names the page.
    RegisterProgramStrings();
    EXPECT_EQ(page->GetSelectionTitle(), wxString::FromUTF8("Förfäder"));

    // It draws by the document's current definition, and what its property sheet stores goes there.
    EXPECT_EQ(page->GetDefinition(), &Definition());
    CDefAncPage other(CDefAncPage::kDialogId);
    other.m_nShape = 1;
    // Stores a copy in two places: the page's m_pDefinition and the document's definition, which
    // stays the one that GetDefinition returns.
    page->ResetDefinition(&other);
    ASSERT_NE(page->m_pDefinition, nullptr);
    EXPECT_EQ(static_cast<CDefAncPage*>(page->m_pDefinition.get())->m_nShape, 1);
    EXPECT_EQ(page->GetDefinition(), &Definition());
    EXPECT_EQ(Definition().m_nShape, 1);
    page->ResetDefinition(nullptr);
    EXPECT_EQ(page->m_pDefinition, nullptr);
    const std::unique_ptr<CDefItem> propertyPage = page->CreatePropertyPage(&other);
    ASSERT_NE(dynamic_cast<CDefAncPage*>(propertyPage.get()), nullptr);
    EXPECT_EQ(static_cast<CDefAncPage*>(propertyPage.get())->m_nShape, 1);
}

// A page record written field by field: the unit at (20, -20), then the slots as given.
std::string PageRecord(const std::function<void(pf::ArchiveWriter&, int)>& slot) {
    pf::ArchiveWriter w;
    w.WriteWord(0xFFFF);
    w.WriteWord(0);
    w.WriteWord(10);
    for (const char c : std::string("CZZAncPage"))
        w.WriteByte(static_cast<uint8_t>(c));
    w.WriteInt(20);
    w.WriteInt(-20);
    w.WriteString("");
    w.WriteString("");
    // The callback writes everything a slot holds: a number, the person if there is one, and the
    // mark.
    for (int i = 0; i < CZZAncPage::kSlots; ++i)
        slot(w, i);
    for (const int value : {2, 4, 5, 101})  // from page, generation offset, column, first person
        w.WriteInt(value);
    return w.Bytes();
}

TEST_F(AncestorPages, TheRecordPutsPersonsByTheirPlaceInIt) {
    const std::unique_ptr<CZZAncPerson> person = Person(9, "Nils");
    person->m_bRepeated = 1;
    const std::string bytes = PageRecord([&](pf::ArchiveWriter& w, int i) {
        if (i == 3) {
            w.WriteInt(7);  // the value is no index: the person stands in slot 3
            w.WriteObject(person.get());
        } else {
            // -5 is read like -1: no person follows.
            w.WriteInt(i == 4 ? -5 : -1);
        }
        w.WriteInt(i == 3 ? -1 : i == 20 ? 6 : 0);
    });
    // The page being read takes its document from here, as the record holds none; it is reset
    // after the read so that nothing loaded later picks it up.
    app.m_pLoadingDoc = &doc;
    pf::ArchiveReader r(bytes, &TreeArchiveClasses());
    const std::unique_ptr<CZZAncPage> page = r.ReadOwnedObject<CZZAncPage>();
    app.m_pLoadingDoc = nullptr;
    ASSERT_TRUE(page);
    EXPECT_TRUE(r.AtEnd());
    std::vector<int> expected(CZZAncPage::kSlots, 0);
    expected[3] = 109;
    EXPECT_EQ(SlotIds(*page), expected);
    EXPECT_EQ(page->GetSlotPerson(3)->m_nAncestorNumber, 9);
    EXPECT_EQ(page->GetSlotPerson(3)->m_bRepeated, 1);
    EXPECT_EQ(page->GetSlotMark(3), -1);
    EXPECT_EQ(page->GetSlotMark(20), 6);
    EXPECT_EQ(page->GetFromPage(), 2);
    EXPECT_EQ(page->GetGenerationOffset(), 4);
    EXPECT_EQ(page->m_nPageColumn, 5);
    EXPECT_EQ(page->m_nFirstPersonId, 101);
    EXPECT_EQ(page->m_pDocument, &doc);

    // Written again, slot 3 stores its own index.
    pf::ArchiveWriter w;
    w.WriteObject(page.get());
    // The -5 read for slot 4 is written as -1 as well, so a record that is read and saved comes
    // out in one form.
    const std::string fixed = PageRecord([&](pf::ArchiveWriter& out, int i) {
        if (i == 3) {
            out.WriteInt(3);
            out.WriteObject(person.get());
        } else {
            out.WriteInt(-1);
        }
        out.WriteInt(i == 3 ? -1 : i == 20 ? 6 : 0);
    });
    EXPECT_EQ(tree_test::Hex(w.Bytes()), tree_test::Hex(fixed));
}

TEST_F(AncestorPages, DamagedSlotsAreRefused) {
    CZZAncPerson person;
    CZZTableItem stranger;
    // Adds the mark 0 after each slot, so a case writes only the number and the person.
    const auto slots = [](const std::function<void(pf::ArchiveWriter&, int)>& person) {
        return PageRecord([&](pf::ArchiveWriter& w, int i) {
            person(w, i);
            w.WriteInt(0);
        });
    };
    std::string cut = slots([](pf::ArchiveWriter& w, int) { w.WriteInt(-1); });
    cut.resize(cut.size() / 2);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a slot of another class", slots([&](pf::ArchiveWriter& w, int i) {
             // The number says that a person follows in slot 2, but the object is a CZZTableItem.
             w.WriteInt(i == 2 ? 2 : -1);
             if (i == 2)
                 w.WriteObject(&stranger);
         })},
        {"one person in two slots", slots([&](pf::ArchiveWriter& w, int i) {
             // The same object is written for slots 1 and 2. A slot owns its person, so one shared
             // by two would be deleted twice.
             const bool filled = i == 1 || i == 2;
             w.WriteInt(filled ? i : -1);
             if (filled)
                 w.WriteObject(&person);
         })},
        {"a record that ends among the slots", cut},
    };
    for (const auto& c : cases) {
        pf::ArchiveReader r(c.bytes, &TreeArchiveClasses());
        EXPECT_THROW(r.ReadOwnedObject<CZZAncPage>(), pf::ArchiveError) << c.name;
    }
}

}  // namespace
