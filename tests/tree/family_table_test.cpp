// Family tables: their rows, the row under a point, the references to other tables, their records (schema 2
// and the older schema 1, and what a damaged file may hold), and their drawing on the recording canvas
// (every character half the font height wide, a line the font height high: 16 and 33 for the size 100).
#include <gtest/gtest.h>
#include <functional>

#include "platform/canvas/Picture.h"
#include "platform/canvas/RecordingCanvas.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/TreeArchive.h"
#include "tree/ZUnitView.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

using tree_test::StyleStore;

const int kLine = 33;
const int kChar = 16;
const wxString kInfinity(wxUniChar(0x221E));

using Rows = std::vector<std::unique_ptr<CZZTableItem>>;

CZZTableItem& AddRow(Rows& rows, int unitId, const char* given, const char* surname = "Ek") {
    auto row = std::make_unique<CZZTableItem>();
    row->UnitId = unitId;
    row->GivenName = wxString::FromUTF8(given);
    row->Surname = wxString::FromUTF8(surname);
    rows.push_back(std::move(row));
    return *rows.back();
}

// A table on the document's unit list, which owns it.
CZZTable* AddTable(CPelloraniaDoc& doc, int number, int x = 0, int y = 0) {
    auto* table = new CZZTable(&doc, "M", x, y);
    table->m_nTableNumber = number;
    doc.m_units.push_back(table);
    return table;
}

// Per (subject 1, Anna 2, Eva 3; Karl 4 and Lisa 5 of Anna, Olle 6 of Eva) unless the spouses and children
// are given.
CZZTable* PerWithTwoWives(CPelloraniaDoc& doc, int number = 12) {
    CZZTable* table = AddTable(doc, number);
    table->m_nSubjectId = 1;
    AddRow(table->m_spouseRows, 1, "Per").Sex = "M";
    AddRow(table->m_spouseRows, 2, "Anna").Sex = "F";
    AddRow(table->m_spouseRows, 3, "Eva").Sex = "F";
    AddRow(table->m_childRows, 4, "Karl").m_nSpouseIndex = 0;
    AddRow(table->m_childRows, 5, "Lisa").m_nSpouseIndex = 0;
    AddRow(table->m_childRows, 6, "Olle").m_nSpouseIndex = 1;
    return table;
}

std::vector<pf::CanvasOp> Drawn(CZZUnit* unit, CPelloraniaDoc& doc, pf::CanvasOp::Kind kind) {
    pf::RecordingCanvas dc;
    unit->Draw(dc, &doc);
    return dc.OpsOf(kind);
}

std::vector<wxString> TextsOf(const std::vector<pf::CanvasOp>& ops) {
    std::vector<wxString> texts;
    for (const pf::CanvasOp& op : ops)
        texts.push_back(op.text);
    return texts;
}

bool Has(const std::vector<wxString>& texts, const wxString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(FamilyTable, RowsCountAcrossSpousesThenChildren) {
    RegisterProgramStrings();
    StyleStore store;
    CPelloraniaDoc doc;
    CZZTable* table = PerWithTwoWives(doc);
    EXPECT_EQ(table->GetRowCount(), 6);
    EXPECT_EQ(table->GetRow(0)->UnitId, 1);
    EXPECT_EQ(table->GetRow(2)->UnitId, 3);
    EXPECT_EQ(table->GetRow(3)->UnitId, 4);  // the first child
    EXPECT_EQ(table->GetRow(5)->UnitId, 6);
    EXPECT_EQ(table->GetRow(6), nullptr);
    EXPECT_EQ(table->GetRow(-1), nullptr);
    EXPECT_EQ(table->GetId(1), 1);
    EXPECT_EQ(table->GetId(2), 12);
    EXPECT_EQ(table->GetId(3), 12);
    EXPECT_EQ(table->GetId(0), -1);
    EXPECT_EQ(table->IsPerson(), 2);
    EXPECT_TRUE(table->ContainsPerson(6));
    EXPECT_FALSE(table->ContainsPerson(7));
    EXPECT_EQ(table->GetSelectionTitle(), "Alla valda Man tabeller");
    table->m_strKind = "F";
    EXPECT_EQ(table->GetSelectionTitle(), "Alla valda Kvinna tabeller");

    CZZTable empty;
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.GetRow(0), nullptr);
    EXPECT_EQ(empty.GetRowAt(100), nullptr);
}

TEST(FamilyTable, TheRowAtADistanceFromTheTopEdge) {
    StyleStore store;
    store.Set(0, "pict", 0);
    CPelloraniaDoc doc;
    CZZTable* table = PerWithTwoWives(doc);
    pf::RecordingCanvas dc;
    table->GetBoundsDC(dc, 0);
    // Frame 1 and margin 10 above the header line (33) and a quarter frame width (1): the subject's row
    // starts 45 below the top edge and each one-line row is 33 high; the children start 3 lower
    // (two quarter widths and the line between them).
    EXPECT_EQ(table->m_ptRowOrigin, wxPoint(11, -11));
    EXPECT_EQ(table->m_spouseRows[0]->m_ptRow, wxPoint(0, -34));
    EXPECT_EQ(table->m_childRows[0]->m_ptRow, wxPoint(0, -136));
    const struct {
        int distance;
        int unitId;  // 0: no row
    } cases[] = {{0, 0},   {45, 0},  {46, 1},  {77, 1},  {78, 2},  {110, 2},
                 {145, 3}, {147, 4}, {180, 5}, {213, 6}, {5000, 6}};
    for (const auto& c : cases) {
        const CZZTableItem* row = table->GetRowAt(c.distance);
        EXPECT_EQ(row ? row->UnitId : 0, c.unitId) << c.distance;
    }

    // With a photo of a parent, the band of parents' photos (300 + a line + the frame) holds no row either;
    // below it the subject's row begins.
    store.Set(0, "pict", 1);
    ++store.app.m_nStyleRevision;
    table->m_spouseRows[0]->MediaFilename = "per.png";
    table->GetBoundsDC(dc, 0);
    EXPECT_EQ(table->m_nHeadHeight, 300 + kLine + 1);
    EXPECT_EQ(table->GetRowAt(333), nullptr);
    EXPECT_EQ(table->GetRowAt(334)->UnitId, 1);
}

TEST(FamilyTable, ReferencesToOtherTablesOnThePage) {
    StyleStore store;
    CPelloraniaDoc doc;
    CZZTable* per = PerWithTwoWives(doc, 3);
    per->m_childRows[0]->m_nTableNumber = 7;  // Karl has a table of his own, which stands on the page
    CZZTable* karl = AddTable(doc, 7);
    AddRow(karl->m_spouseRows, 4, "Karl");
    AddRow(karl->m_childRows, 6, "Olle");  // Olle, without a table of his own, is left alone
    EXPECT_EQ(per->FindTableOf(4), 7);
    EXPECT_EQ(per->FindTableOf(1), 0);  // only this table lists Per
    EXPECT_EQ(karl->FindTableOf(6), 3);

    EXPECT_EQ(per->UpdateTableReferences(), 1);
    EXPECT_EQ(per->m_childRows[0]->m_nReferenceTable, 7);
    EXPECT_EQ(per->m_childRows[2]->m_nReferenceTable, 0);
    // It counts the rows it finds, whether or not they had the number already.
    EXPECT_EQ(per->UpdateTableReferences(), 1);
    // Karl's own row is a spouse-list row and so always looked up: Per's table lists him.
    EXPECT_EQ(karl->UpdateTableReferences(), 1);
    EXPECT_EQ(karl->m_spouseRows[0]->m_nReferenceTable, 3);
}

// A table with a photo file in the media folder, read back into another document.
class TableRecords : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_strMediaFolder = store.home.File("media");
        tree_test::WriteImage(store.home.File("media/foto/anna.png"), 192, 96);
    }

    std::unique_ptr<CZZTable> Read(const std::string& bytes) {
        reloaded.m_strMediaFolder = doc.m_strMediaFolder;
        store.app.m_pLoadingDoc = &reloaded;
        pf::ArchiveReader r(bytes, &TreeArchiveClasses());
        std::unique_ptr<CZZTable> table;
        try {
            table = r.ReadOwnedObject<CZZTable>();
        } catch (...) {
            store.app.m_pLoadingDoc = nullptr;
            throw;
        }
        store.app.m_pLoadingDoc = nullptr;
        EXPECT_TRUE(r.AtEnd());
        return table;
    }

    StyleStore store;
    CPelloraniaDoc doc;
    CPelloraniaDoc reloaded;
};

TEST_F(TableRecords, ASchema2TableReadsBackByteForByteWithItsPhotos) {
    CZZTable* table = PerWithTwoWives(doc);
    table->SetPosition(120, -340);
    table->m_nStyle = 2;
    table->m_nGeneration = 3;
    CZZTableItem& anna = *table->m_spouseRows[1];
    anna.MediaFilename = "foto\\anna.png";
    table->LoadRowPhoto(anna);
    doc.WaitForPictures();
    ASSERT_NE(anna.m_pPhoto, nullptr);
    anna.m_bEnded = 1;
    CZZTableItem& olle = *table->m_childRows[2];
    olle.m_nTableNumber = 14;
    olle.m_nReferenceTable = 14;
    olle.m_nOtherParentId = 3;
    olle.m_nParentTable = 12;
    olle.m_strParentKind = "M";
    olle.m_nNoticeRows = 4;
    AddRow(table->m_childRows, 9, "Stina").m_bChildSpouse = 1;
    table->m_viewNames.Add("Släkt");
    table->m_strGroupName = "Grupp";
    pf::RecordingCanvas dc;
    table->GetBoundsDC(dc, 0);

    pf::ArchiveWriter w;
    w.WriteObject(table);
    const std::unique_ptr<CZZTable> back = Read(w.Bytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pDocument, &reloaded);
    EXPECT_EQ(back->GetPosition(), wxPoint(120, -340));
    EXPECT_EQ(back->m_strKind, "M");
    EXPECT_EQ(back->GetRowCount(), 7);
    EXPECT_EQ(back->m_childRows[2]->m_nOtherParentId, 3);
    EXPECT_EQ(back->m_childRows[3]->m_bChildSpouse, 1);
    // The photo is read again from the picture folder.
    reloaded.WaitForPictures();
    EXPECT_NE(back->m_spouseRows[1]->m_pPhoto, nullptr);
    EXPECT_EQ(back->m_spouseRows[1]->m_sizePhotoPixels, wxSize(192, 96));
    // Not stored: the person sets, the group, the layout of the bands, the ended marriage.
    EXPECT_TRUE(back->m_viewNames.empty());
    EXPECT_TRUE(back->m_strGroupName.empty());
    EXPECT_EQ(back->m_nHeadHeight, 0);
    EXPECT_EQ(back->m_spouseRows[1]->m_bEnded, 0);
    pf::ArchiveWriter again;
    again.WriteObject(back.get());
    EXPECT_EQ(tree_test::Hex(again.Bytes()), tree_test::Hex(w.Bytes()));
}

// The class's first record, as the class name, schema and record, written field by field.
void WriteClass(pf::ArchiveWriter& w, const std::string& name, uint16_t schema) {
    w.WriteWord(0xFFFF);
    w.WriteWord(schema);
    w.WriteWord(static_cast<uint16_t>(name.size()));
    for (const char c : name)
        w.WriteByte(static_cast<uint8_t>(c));
}

TEST_F(TableRecords, ASchema1TableLoadsItsRowsWithoutPhotos) {
    CDataPerson anna;
    anna.UnitId = 7;
    anna.GivenName = "Anna";
    anna.MediaFilename = "foto\\anna.png";  // the file is there
    pf::ArchiveWriter w;
    WriteClass(w, "CZZTable", 1);
    w.WriteInt(100);  // the unit: position, no label, kind F
    w.WriteInt(-200);
    w.WriteString("");
    w.WriteString("F");
    for (const int value : {0, 2, 5, 7, 1})  // style, generation, table number, subject; one spouse-list row
        w.WriteInt(value);
    WriteClass(w, "CZZTableItem", 1);
    anna.Serialize(w);
    for (const int value :
         {0, -34, 0, 5, 3, 0, -1, 0, 0})  // offset, reference, number, notices, other parent,
        w.WriteInt(value);                // spouse index, parent table, child's spouse
    for (const char* text : {"", "", "U"})
        w.WriteString(text);
    w.WriteInt(0);  // no children

    const std::unique_ptr<CZZTable> table = Read(w.Bytes());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->m_nTableNumber, 5);
    EXPECT_EQ(table->m_nSubjectId, 7);
    ASSERT_EQ(table->GetRowCount(), 1);
    const CZZTableItem& row = *table->GetRow(0);
    EXPECT_EQ(row.GivenName, "Anna");
    EXPECT_EQ(row.m_nTableNumber, 5);
    EXPECT_EQ(row.m_nNoticeRows, 3);
    EXPECT_TRUE(row.MediaFilename.empty());
    EXPECT_EQ(row.m_pPhoto, nullptr);
    EXPECT_EQ(row.m_sizePhotoHimetric, wxSize(0, 0));
}

TEST_F(TableRecords, DamagedRowListsAreRefused) {
    CZZTableItem row;
    CZZAncPerson stranger;
    const struct {
        const char* name;
        int count;
        std::function<void(pf::ArchiveWriter&)> rows;
    } cases[] = {
        {"a count beyond the record", 1000, [](pf::ArchiveWriter&) {}},
        {"a negative count", -1, [](pf::ArchiveWriter&) {}},
        {"a row of another class", 1, [&](pf::ArchiveWriter& w) { w.WriteObject(&stranger); }},
        {"one row twice", 2,
         [&](pf::ArchiveWriter& w) {
             w.WriteObject(&row);
             w.WriteObject(&row);
         }},
    };
    for (const auto& c : cases) {
        pf::ArchiveWriter w;
        WriteClass(w, "CZZTable", 2);
        for (const int value : {0, 0})
            w.WriteInt(value);
        w.WriteString("");
        w.WriteString("M");
        for (const int value : {0, 0, 0, 0, c.count})
            w.WriteInt(value);
        c.rows(w);
        w.WriteInt(0);
        EXPECT_THROW(Read(w.Bytes()), pf::ArchiveError) << c.name;
    }
}

// The texts drawn for a table, and the recording canvas's figures of its layout.
struct DrawnTable {
    DrawnTable(CZZTable* table, CPelloraniaDoc& doc) {
        pf::RecordingCanvas dc;
        table->Draw(dc, &doc);
        ops = dc.Ops();
        texts = TextsOf(dc.OpsOf(pf::CanvasOp::Text));
        right = table->GetBoundsDC(dc, 0).right;
        origin = table->GetPosition() + table->m_ptRowOrigin;
    }
    // Where a row's texts start.
    wxPoint RowAt(const CZZTableItem& row) const { return wxPoint(origin.x, origin.y + row.m_ptRow.y); }
    bool HasAt(const wxString& text, wxPoint at) const {
        for (const pf::CanvasOp& op : ops)
            if (op.kind == pf::CanvasOp::Text && op.text == text && op.points[0] == at)
                return true;
        return false;
    }

    std::vector<pf::CanvasOp> ops;
    std::vector<wxString> texts;
    int right = 0;
    wxPoint origin;
};

// The line between the parents and the children is as wide as the frame's line pen; a frame of 5 put it
// through the top of the first child's row.
TEST(FamilyTableDrawing, TheSeparatorStandsClearOfTheParentsAndTheChildren) {
    for (const int frame : {1, 5, 12}) {
        for (const int figure : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", figure " << figure);
            StyleStore store;
            store.Set(0, "pict", 0);
            store.Set(0, "borderWidth", frame);
            store.Set(0, "borderStyle", figure);
            CPelloraniaDoc doc;
            CZZTable* table = PerWithTwoWives(doc);
            const DrawnTable d(table, doc);
            // The separator is the lowest line across the table; the header's line is above it.
            const pf::CanvasOp* separator = nullptr;
            for (const pf::CanvasOp& op : d.ops)
                if (op.kind == pf::CanvasOp::Line && op.points[0].y == op.points[1].y &&
                    op.points[1].x > op.points[0].x + 100 &&
                    (!separator || op.points[0].y < separator->points[0].y))
                    separator = &op;
            ASSERT_NE(separator, nullptr);
            const int y = separator->points[0].y, half = (separator->pen.width + 1) / 2;
            // The rows' tops, where their names are written.
            const auto top = [&d](const wxString& name) {
                for (const pf::CanvasOp& op : d.ops)
                    if (op.kind == pf::CanvasOp::Text && op.text == name)
                        return op.points[0].y;
                ADD_FAILURE() << name;
                return 0;
            };
            EXPECT_GE(top("Eva Ek") - kLine, y + half);
            EXPECT_LE(top("Karl Ek"), y - half);
            // The last child's row still ends inside the frame.
            pf::RecordingCanvas dc;
            const pf::Rect bounds = table->GetBoundsDC(dc, 0).YUp();
            EXPECT_GE(d.RowAt(*table->m_childRows[2]).y - kLine, bounds.bottom + frame);
        }
    }
}

TEST(FamilyTableDrawing, MarksNumbersStubsAndPhotos) {
    const wxString ended(wxUniChar(0x221D));
    const struct {
        const char* name;
        int pict;
        std::function<void(CZZTable&)> change;
        std::function<void(const DrawnTable&, CZZTable&)> check;
    } cases[] = {
        {"a couple whose children are all theirs: no numbers, the spouse row only the mark", 0,
         [](CZZTable& t) {
             t.m_spouseRows.pop_back();
             t.m_childRows.pop_back();
         },
         [&](const DrawnTable& d, CZZTable& t) {
             EXPECT_TRUE(d.HasAt("  " + kInfinity, d.RowAt(*t.m_spouseRows[1])));
             EXPECT_FALSE(Has(d.texts, "1"));
             EXPECT_FALSE(Has(d.texts, "1 " + kInfinity + " "));
         }},
        {"two spouses: numbered marks, and each child the number of its parents' marriage", 0,
         [](CZZTable&) {},
         [&](const DrawnTable& d, CZZTable& t) {
             EXPECT_TRUE(d.HasAt("1 " + kInfinity + " ", d.RowAt(*t.m_spouseRows[1])));
             EXPECT_TRUE(d.HasAt("2 " + kInfinity + " ", d.RowAt(*t.m_spouseRows[2])));
             EXPECT_TRUE(d.HasAt("1", d.RowAt(*t.m_childRows[0])));
             EXPECT_TRUE(d.HasAt("1", d.RowAt(*t.m_childRows[1])));
             EXPECT_TRUE(d.HasAt("2", d.RowAt(*t.m_childRows[2])));
         }},
        {"a couple with a child of only one of them is numbered", 0,
         [](CZZTable& t) {
             t.m_spouseRows.pop_back();
             t.m_childRows[2]->m_nSpouseIndex = -1;
         },
         [&](const DrawnTable& d, CZZTable& t) {
             EXPECT_TRUE(d.HasAt("1 " + kInfinity + " ", d.RowAt(*t.m_spouseRows[1])));
             EXPECT_TRUE(d.HasAt("1", d.RowAt(*t.m_childRows[0])));
         }},
        {"an ended marriage", 0, [](CZZTable& t) { t.m_spouseRows[1]->m_bEnded = 1; },
         [&](const DrawnTable& d, CZZTable& t) {
             EXPECT_TRUE(d.HasAt("1 " + ended + " ", d.RowAt(*t.m_spouseRows[1])));
             EXPECT_TRUE(d.HasAt("2 " + kInfinity + " ", d.RowAt(*t.m_spouseRows[2])));
         }},
        {"a child's spouse is marked and not numbered", 0,
         [](CZZTable& t) {
             CZZTableItem& stina = AddRow(t.m_childRows, 9, "Stina");
             stina.m_bChildSpouse = 1;
         },
         [&](const DrawnTable& d, CZZTable& t) {
             EXPECT_TRUE(d.HasAt("  " + kInfinity, d.RowAt(*t.m_childRows[3])));
         }},
        {"a child with a table of its own: a 30-unit stub right of the table with its number", 0,
         [](CZZTable& t) { t.m_childRows[1]->m_nTableNumber = 12; },
         [&](const DrawnTable& d, CZZTable& t) {
             const wxPoint row = d.RowAt(*t.m_childRows[1]);
             EXPECT_TRUE(d.HasAt("12", wxPoint(d.right, row.y)));
             bool stub = false;
             for (const pf::CanvasOp& op : d.ops)
                 stub = stub || (op.kind == pf::CanvasOp::Line &&
                                 op.points == std::vector<wxPoint>{wxPoint(d.right, row.y - kLine),
                                                                   wxPoint(d.right + 30, row.y - kLine)});
             EXPECT_TRUE(stub);
             EXPECT_EQ(t.m_pRenderer->m_nContinuationWidth, 2 * kChar + 30);
         }},
        {"photos off: no photo numbers", 0,
         [](CZZTable& t) {
             t.m_spouseRows[0]->MediaFilename = "per.png";
             t.m_childRows[0]->MediaFilename = "karl.png";
         },
         [&](const DrawnTable& d, CZZTable&) {
             EXPECT_TRUE(Has(d.texts, "Per Ek"));
             for (const wxString& text : d.texts)
                 EXPECT_EQ(text.Find('['), wxNOT_FOUND) << text;
         }},
        {"photos on: numbered per band, none for a child with a table of its own", 1,
         [](CZZTable& t) {
             t.m_spouseRows[0]->MediaFilename = "per.png";
             t.m_spouseRows[2]->MediaFilename = "eva.png";
             t.m_childRows[0]->MediaFilename = "karl.png";
             t.m_childRows[0]->m_nTableNumber = 20;
             t.m_childRows[1]->MediaFilename = "lisa.png";
         },
         [&](const DrawnTable& d, CZZTable& t) {
             EXPECT_TRUE(Has(d.texts, "Per Ek [1]"));
             EXPECT_TRUE(Has(d.texts, "Eva Ek [2]"));
             EXPECT_TRUE(Has(d.texts, "Karl Ek"));
             EXPECT_TRUE(Has(d.texts, "Lisa Ek [1]"));
             EXPECT_EQ(t.m_nParentPhotos, 2);
             EXPECT_EQ(t.m_nChildPhotos, 1);
             EXPECT_EQ(t.m_nGapHeight, 300 + kLine + 1);
         }},
        {"the header: the generation in Roman numerals and the table number", 0,
         [](CZZTable& t) { t.m_nGeneration = 3; },
         [&](const DrawnTable& d, CZZTable&) {
             EXPECT_TRUE(d.HasAt("III", d.origin));
             EXPECT_TRUE(d.HasAt("12", d.origin + wxPoint(6 * kChar, 0)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StyleStore store;
        store.Set(0, "pict", c.pict);
        CPelloraniaDoc doc;
        CZZTable* table = PerWithTwoWives(doc);
        c.change(*table);
        c.check(DrawnTable(table, doc), *table);
    }
}

TEST(FamilyTableDrawing, FirstEventsAreMarkedUnlikeInABox) {
    const struct {
        const char* tag;
        const char* table;
        const char* box;
    } cases[] = {{"BIRT", "* 02.01.1850", "* 02.01.1850"},
                 {"CHR", "o 02.01.1850", "o 02.01.1850"},
                 {"", "o 02.01.1850", "* 02.01.1850"}};
    for (const auto& c : cases) {
        StyleStore store;
        CPelloraniaDoc doc;
        CZZTable* table = AddTable(doc, 1);
        CZZTableItem& per = AddRow(table->m_spouseRows, 1, "Per");
        per.FirstTag = c.tag;
        per.FirstDate = "18500102";
        per.LastTag = "DEAT";
        per.LastDate = "19100305";
        auto* box = new CZZPerson(&doc, 0, -1000);
        doc.m_units.push_back(box);
        box->GivenName = "Per";
        box->FirstTag = c.tag;
        box->FirstDate = "18500102";
        const DrawnTable drawn(table, doc);
        EXPECT_TRUE(Has(drawn.texts, c.table)) << c.tag;
        // The death in the date column of the second line.
        EXPECT_TRUE(drawn.HasAt(wxString(wxUniChar(0x2020)) + " 05.03.1910",
                                drawn.RowAt(per) + wxPoint(7 * kChar, -kLine)))
            << c.tag;
        EXPECT_TRUE(Has(TextsOf(Drawn(box, doc, pf::CanvasOp::Text)), c.box)) << c.tag;
    }
}

TEST(FamilyTableDrawing, ColumnsAndTheBoxAroundThem) {
    StyleStore store;
    store.Set(0, "place", 1);
    CPelloraniaDoc doc;
    CZZTable* table = AddTable(doc, 1, 100, -200);
    CZZTableItem& per = AddRow(table->m_spouseRows, 1, "Per");
    per.FirstTag = "BIRT";
    per.FirstDate = "18500102";
    per.FirstPlace = "Borgå";
    CZZTableItem& anna = AddRow(table->m_spouseRows, 2, "Anna");
    anna.Occupation = "Lärarinna";
    pf::RecordingCanvas dc;
    // Names "Per Ek " and "00WAnna Ek " (11 characters), other text "00W- Lärarinna" (14): the name column
    // is the wider; then "* 00.00.0000 " (13) and the place "Borgå" (5).
    const int width = (14 + 13 + 5) * kChar;
    // Header, two one-line rows and Anna's second line, a quarter frame width below the header.
    const int height = 4 * kLine + 1;
    EXPECT_EQ(table->GetBoundsDC(dc, 0), (pf::Rect{100, -200, 100 + width + 22, -200 - height - 22}));
    EXPECT_EQ(table->GetBoundsDC(dc, 1),
              (pf::Rect{90, -190, 100 + width + 22 + 80 + 10, -200 - height - 32}));
    EXPECT_EQ(table->m_pRenderer->m_nNameColumn, 14 * kChar);
    EXPECT_EQ(table->m_pRenderer->m_nDateColumn, 13 * kChar);
    const DrawnTable drawn(table, doc);
    const wxPoint perAt = drawn.RowAt(per);
    EXPECT_TRUE(drawn.HasAt("* 02.01.1850", perAt + wxPoint(14 * kChar, 0)));
    EXPECT_TRUE(drawn.HasAt(wxString::FromUTF8("Borgå"), perAt + wxPoint(27 * kChar, 0)));
    EXPECT_TRUE(
        drawn.HasAt(wxString::FromUTF8("- Lärarinna"), drawn.RowAt(anna) + wxPoint(3 * kChar, -kLine)));
}

}  // namespace
