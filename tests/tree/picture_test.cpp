// Picture items: sizes at a fixed 96 dots per inch, bounds, unreadable files, the picture made without a
// document for the reports, and the parish-map marks.
#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "platform/archive/Archive.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/MapEntry.h"
#include "tree/TreeArchive.h"
#include "tree/TreeServices.h"
#include "tree/ZZPicture.h"

namespace {

TEST(PictureItems, SizesDoNotDependOnTheScreen) {
    const struct {
        int pixels, himetric;
    } cases[] = {{192, 5080}, {96, 2540}, {100, 2645}, {1, 26}, {0, 0}, {4000, 105833}};
    for (const auto& c : cases) {
        // HIMETRIC counts 2540 to the inch and the screen is taken as 96 dots, so 100 pixels give
        // 100 * 2540 / 96 = 2645.8, cut to 2645.
        EXPECT_EQ(HimetricOfPixels(c.pixels), c.himetric) << c.pixels;
        // The way back must not cut as well: 2645 * 96 / 2540 is 99.97 and has to come out as 100,
        // or a picture would lose a pixel on each conversion.
        EXPECT_EQ(PixelsOfHimetric(c.himetric), c.pixels) << c.pixels;
    }
}

// The members are destroyed in reverse order, so the document goes first, while the application
// object, the scripted interface and the temporary home still exist. Keep the document last when
// adding members.
struct PictureTree {
    PictureTree() { RegisterProgramStrings(); }
    // This body runs before the members are destroyed, so a message shown during the test without
    // having been announced to the script still fails it here.
    ~PictureTree() { EXPECT_TRUE(script->Unexpected().empty()); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaDoc doc;
};

TEST(PictureItems, ALoadedPictureLiesBelowAndRightOfItsPosition) {
    PictureTree t;
    const wxString path = t.home.File("map.png");
    tree_test::WriteImage(path, 100, 50);
    // Clears the flag so that the check after the constructor proves that making a picture marks
    // its document modified.
    t.doc.Modify(false);
    CZZPicture picture(&t.doc, 1000, 2000, path);
    EXPECT_TRUE(t.doc.IsModified());
    EXPECT_TRUE(picture.HasPicture());
    EXPECT_EQ(picture.m_sizePixels, wxSize(100, 50));
    EXPECT_EQ(picture.m_sizeHimetric, wxSize(2645, 1322));
    pf::RecordingCanvas dc;
    // Y grows upwards, so the bottom lies below 2000. The size is the HIMETRIC size in tenths,
    // cut: 2645 gives 264 and 1322 gives 132, hence 1000 + 264 and 2000 - 132.
    EXPECT_EQ(picture.GetBoundsDC(dc, 0), (pf::Rect{1000, 2000, 1264, 1868}));
    // The view bounds here are the drawn bounds widened by 10 units on each side.
    EXPECT_EQ(picture.GetBoundsView(nullptr, 1), (pf::Rect{990, 2010, 1274, 1858}));
    EXPECT_EQ(picture.GetSelectionTitle(), "None");
    EXPECT_EQ(picture.IsPerson(), 0);
    // A picture has no unit id, so its item number stands in where a person box answers with its
    // unit.
    EXPECT_EQ(picture.GetId(3), picture.m_nItemNumber);

    picture.Draw(dc, &t.doc);
    const auto drawn = dc.OpsOf(pf::CanvasOp::Picture);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, (pf::Rect{1000, 2000, 1264, 1868}));
    EXPECT_EQ(drawn[0].pictureSize, wxSize(100, 50));
    EXPECT_TRUE(t.script->Messages().empty());
}

// The message comes while the picture is being constructed, so it is announced to the script
// before the constructor runs. An empty path means no picture was asked for and is passed over in
// silence.
TEST(PictureItems, UnreadableFilesAreToldAndLeaveNoPicture) {
    PictureTree t;
    wxFFile(t.home.File("damaged.jpg"), "wb").Write(wxString("not a picture"));
    wxFFile(t.home.File("old.wmf"), "wb").Write(wxString("a Windows metafile"));
    const struct {
        wxString path;
        bool told;
    } cases[] = {
        {"", false},
        {t.home.File("damaged.jpg"), true},
        {t.home.File("old.wmf"), true},
        {t.home.File("missing.png"), true},
    };
    for (const auto& c : cases) {
        if (c.told)
            t.script->ExpectMessage(ui::Answer::Ok);
        CZZPicture picture(&t.doc, 0, 0, c.path);
        EXPECT_FALSE(picture.HasPicture()) << c.path;
        EXPECT_EQ(picture.m_sizePixels, wxSize(0, 0)) << c.path;
        // With no size the bounds shrink to the picture's own position, here (0, 0).
        EXPECT_EQ(picture.GetBoundsDC(*std::make_unique<pf::RecordingCanvas>(), 0), (pf::Rect{0, 0, 0, 0}));
    }
    const auto shown = t.script->Messages();
    // Four cases but three messages, in the order of the table, which is why the first one names
    // damaged.jpg.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, wxString::FromUTF8("Bildfil ") + t.home.File("damaged.jpg") +
                                 wxString::FromUTF8(" är felaktig"));
    EXPECT_EQ(shown[0].buttons, ui::Buttons::Ok);
}

TEST(PictureItems, APictureForItsSizeAloneHasNoDocument) {
    PictureTree t;
    const wxString path = t.home.File("portrait.png");
    tree_test::WriteImage(path, 30, 40);
    // Even while a tree is being read, the picture belongs to none.
    t.app.m_pLoadingDoc = &t.doc;
    // Cleared before the inner block, so the check after it covers the picture's construction,
    // both draw calls and its destruction.
    t.doc.Modify(false);
    {
        CZZPicture picture(path);
        EXPECT_EQ(picture.m_pDocument, nullptr);
        EXPECT_EQ(picture.m_sizePixels, wxSize(30, 40));
        pf::RecordingCanvas dc;
        // The file was read and its size is known, yet without a document neither call puts
        // anything on the canvas.
        picture.Draw(dc, nullptr);
        picture.DrawInView(dc, nullptr);
        EXPECT_TRUE(dc.Ops().empty());
    }
    EXPECT_FALSE(t.doc.IsModified());
    t.app.m_pLoadingDoc = nullptr;

    // Having no document does not silence the error: an unreadable file is still told to the user.
    t.script->ExpectMessage(ui::Answer::Ok, "felaktig");
    CZZPicture damaged(t.home.File("missing.gif"));
    EXPECT_FALSE(damaged.HasPicture());
}

// Reports a fixed count and keeps a tally of living entries in the test's own variable, which must
// therefore outlive the picture that owns them.
class CountedEntry : public CMapEntry {
public:
    CountedEntry(int x, int y, unsigned count, int* alive) : m_nCount(count), m_pAlive(alive) {
        m_nX = x;
        m_nY = y;
        ++*m_pAlive;
    }
    // The picture holds its entries through the base class; the tally falls again because the base
    // destructor is virtual.
    ~CountedEntry() override { --*m_pAlive; }
    unsigned GetFirstCount() const override { return m_nCount; }

private:
    unsigned m_nCount;
    int* m_pAlive;
};

TEST(PictureItems, MapEntriesAreMarkedAndOwned) {
    PictureTree t;
    const wxString path = t.home.File("suomi.png");
    tree_test::WriteImage(path, 100, 50);
    int alive = 0;
    {
        CZZPicture picture(&t.doc, 1000, 2000, path);
        // The middle of the 220 x 325 map frame, and a small count near its top-left corner.
        picture.m_mapItems.push_back(std::make_unique<CountedEntry>(110, 162, 50, &alive));
        picture.m_mapItems.push_back(std::make_unique<CountedEntry>(20, 10, 12, &alive));
        pf::RecordingCanvas dc;
        picture.DrawInView(dc, nullptr);
        // The picture must come first, or it would cover the two marks.
        ASSERT_EQ(dc.Ops().size(), 3u);
        EXPECT_EQ(dc.Ops()[0].kind, pf::CanvasOp::Picture);
        const auto marks = dc.OpsOf(pf::CanvasOp::Ellipse);
        ASSERT_EQ(marks.size(), 2u);
        // The picture is 264 x 132: the middle mark at (1132, 1935), its radius cut to 30.
        EXPECT_EQ(marks[0].rect, (pf::Rect{1102, 1965, 1162, 1905}));
        // Frame coordinates are scaled to the picture and cut: 20 * 264 / 220 = 24 to the right,
        // 10 * 132 / 325 = 4 down, giving (1024, 1996). The count 12 is below the limit of 30 and
        // is the radius itself.
        EXPECT_EQ(marks[1].rect, (pf::Rect{1024 - 12, 1996 + 12, 1024 + 12, 1996 - 12}));
        EXPECT_TRUE(marks[0].brush.hollow);
        EXPECT_EQ(alive, 2);
    }
    // Destroying the picture destroyed both entries.
    EXPECT_EQ(alive, 0);
}

// Hands a new entry to the picture and returns a borrowed pointer to it, valid as long as the
// picture keeps the entry. Tags and counts are parallel lists, so both grow together.
CMapPlaceEntry* AddPlace(CZZPicture& picture, const char* place, const char* parish, int x, int y,
                         std::vector<std::pair<const char*, uint32_t>> lines) {
    auto entry = std::make_unique<CMapPlaceEntry>();
    entry->m_strPlace = wxString::FromUTF8(place);
    entry->m_strParish = wxString::FromUTF8(parish);
    entry->m_nX = x;
    entry->m_nY = y;
    for (const auto& [tag, count] : lines) {
        entry->m_lines.Add(tag);
        entry->m_counts.push_back(count);
    }
    picture.m_mapItems.push_back(std::move(entry));
    // The local pointer was emptied by the move, so the entry is fetched back from the list.
    return static_cast<CMapPlaceEntry*>(picture.m_mapItems.back().get());
}

std::unique_ptr<CZZPicture> ReadPicture(const std::string& bytes, CPelloraniaDoc& doc) {
    // The document is set as the loading one just for this read, and the scope ends also when the
    // reader throws, as it does for a damaged count.
    LoadingTreeDocumentScope loading(&doc);
    pf::ArchiveReader reader(bytes, &TreeArchiveClasses());
    return reader.ReadOwnedObject<CZZPicture>();
}

TEST(PictureItems, AMapKeepsItsPlaceEntriesInTheTreeFile) {
    PictureTree t;
    const wxString path = t.home.File("suomi.png");
    tree_test::WriteImage(path, 100, 50);
    CZZPicture picture(&t.doc, 1000, 2000, path);
    AddPlace(picture, "Borgå", "Porvoo", 110, 162, {{"BIRT", 7}, {"NOTE", 2}});
    // An entry without lines is the edge case: it must survive the file, report a first count of 0
    // and still get its mark.
    AddPlace(picture, "Pälkäne 2", "Pälkäne", 20, 10, {});
    pf::ArchiveWriter writer;
    writer.WriteObject(&picture);

    const std::unique_ptr<CZZPicture> read = ReadPicture(writer.Bytes(), t.doc);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->IsUnreadable());
    // The image is loaded again from its path and may not be ready when the read returns, so wait
    // before asking for it.
    t.doc.WaitForPictures();
    EXPECT_TRUE(read->HasPicture());
    ASSERT_EQ(read->m_mapItems.size(), 2u);
    const auto* first = dynamic_cast<const CMapPlaceEntry*>(read->m_mapItems[0].get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_strPlace, wxString::FromUTF8("Borgå"));
    EXPECT_EQ(first->m_strParish, "Porvoo");
    EXPECT_EQ(first->m_nX, 110);
    EXPECT_EQ(first->m_nY, 162);
    ASSERT_EQ(first->m_lines.size(), 2u);
    EXPECT_EQ(first->m_lines[0], "BIRT");
    EXPECT_EQ(first->m_lines[1], "NOTE");
    EXPECT_EQ(first->m_counts, (std::vector<uint32_t>{7, 2}));
    EXPECT_EQ(read->m_mapItems[1]->GetFirstCount(), 0u);
    // Drawn as before it was saved: the picture and one mark per entry.
    pf::RecordingCanvas dc;
    read->DrawInView(dc, nullptr);
    EXPECT_EQ(dc.OpsOf(pf::CanvasOp::Ellipse).size(), 2u);
}

TEST(PictureItems, AnOlderRecordHasNoEntriesAndADamagedCountIsRefused) {
    PictureTree t;
    const wxString path = t.home.File("karta.png");
    tree_test::WriteImage(path, 10, 10);
    CZZPicture picture(&t.doc, 0, 0, path);
    const CMapPlaceEntry* entry = AddPlace(picture, "Ekenäs", "Tammisaari", 5, 6, {{"BIRT", 1}});
    pf::ArchiveWriter writer, entryAlone;
    writer.WriteObject(&picture);
    // Written alone to learn the entry's length, from which the place of the count in the whole
    // record is worked out backwards.
    entry->Write(entryAlone);
    const std::string bytes = writer.Bytes();

    // The record ends with the path, then the entry count (a 16-bit 1) and the entry.
    const size_t count = bytes.size() - entryAlone.Bytes().size() - 2;
    ASSERT_EQ(bytes.substr(count, 2), std::string("\x01\x00", 2));
    // Schema 1, the record before entries were kept: the class word's schema and the record up to the path.
    std::string older = bytes.substr(0, count);
    // The class name follows a 16-bit schema and a 16-bit name length, so the schema starts four
    // bytes before it.
    const size_t schema = older.find("CZZPicture") - 4;
    ASSERT_EQ(older.substr(schema, 2), std::string("\x02\x00", 2));
    // The low byte comes first, so changing this one byte turns schema 2 into 1. The count and
    // entry were cut off above, since a reader of schema 1 must not look for them.
    older[schema] = '\x01';
    std::unique_ptr<CZZPicture> read = ReadPicture(older, t.doc);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->IsUnreadable());
    t.doc.WaitForPictures();
    EXPECT_TRUE(read->HasPicture());
    EXPECT_TRUE(read->m_mapItems.empty());

    // A count of 0xFFFE entries where one short entry follows.
    std::string damaged = bytes;
    damaged[count] = '\xFE';
    damaged[count + 1] = '\xFF';
    // The reader must end with an archive error when the entries run out, not return a partly
    // filled picture.
    EXPECT_THROW(ReadPicture(damaged, t.doc), pf::ArchiveError);
}

}  // namespace
